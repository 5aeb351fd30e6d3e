#pragma once

#include "app/menu_bar_status.h"

#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>
#include <QTimer>
#include <memory>

namespace zembo {

class RollingNumberText;

// The tray icon: the status symbol, the figure in its tooltip and, where the
// tray gives the icon room, beside the symbol, where a changed figure rolls.
// Any click on it asks for the panel.
class TrayStatusIcon final : public QObject {
    Q_OBJECT
public:
    explicit TrayStatusIcon(QObject* parent = nullptr);
    ~TrayStatusIcon() override;

    void setStatus(const MenuBarStatus& status);
    const MenuBarStatus& status() const { return status_; }
    void show();

    // Where the tray shows the icon; empty when the tray does not say.
    QRect geometry() const { return icon_.geometry(); }
    QSystemTrayIcon& systemTrayIcon() { return icon_; }

signals:
    void clicked();

private:
    void render();

    QSystemTrayIcon icon_;
    MenuBarStatus status_{QStringLiteral("arrow.down.circle.fill"), QString(), 0.0};
    QSize renderedSlot_;
    // The figure beside the symbol, while the icon has room for it.
    std::unique_ptr<RollingNumberText> figure_;
    // Redraws the icon while the figure rolls.
    QTimer rollFrames_;
};

}  // namespace zembo
