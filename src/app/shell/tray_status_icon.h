#pragma once

#include "app/tray_status.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace zembo {

class RollingNumberLine;

// The tray icon: the status symbol, the figure in its tooltip and, where the
// tray gives the icon room, beside the symbol, where a changed figure rolls.
// Any click on it asks for the panel.
//
// Asking the tray where the icon is costs a round trip to the X server, so
// the icon asks only when what it shows changed or when the tray resized
// the icon's window, and draws its picture again only when it would look
// different.
class TrayStatusIcon final : public QObject {
    Q_OBJECT
public:
    // Where the tray shows the icon is asked of the tray, or of
    // `iconGeometry` where given (a stand-in for a tray).
    explicit TrayStatusIcon(QObject* parent = nullptr, std::function<QRect()> iconGeometry = {});
    ~TrayStatusIcon() override;

    void setStatus(const TrayStatus& status);
    const TrayStatus& status() const { return status_; }
    void show();

    // Where the tray shows the icon (asked now); empty when the tray does not say.
    QRect geometry() const { return iconGeometry_ ? iconGeometry_() : icon_.geometry(); }
    QSystemTrayIcon& systemTrayIcon() { return icon_; }

signals:
    void clicked();

protected:
    // The tray resized the window the icon is docked in.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // Watches the windows Qt docks the icon in and follows their room.
    void watchTrayWindows();

private:
    // What a picture of the icon is drawn from: two alike look alike.
    struct Picture {
        QString symbol;
        std::optional<QString> figure;  // the figure beside the symbol, when it has room
        QSize slot;
        double ratio = 1;
        QColor tint;
        bool operator==(const Picture&) const = default;
    };

    // Asks the tray for the icon's room; a new room makes the figure anew.
    void askSlot();
    // Asks again and draws for a room that changed.
    void followSlot();
    // Keeps the figure while the icon draws it, and only then: a figure the
    // icon leaves out (no room for it) would roll where nobody sees it.
    void updateFigure(bool rolls);
    void stopRoll();
    void render();

    QSystemTrayIcon icon_;
    std::function<QRect()> iconGeometry_;
    TrayStatus status_{QStringLiteral("arrow.down.circle.fill"), QString(), 0.0};
    // The icon's room as the tray last said; empty when it does not say.
    QSize slot_;
    // The picture the icon shows, and whether it caught the figure mid-roll.
    std::optional<Picture> shown_;
    bool shownRolling_ = false;
    // The figure beside the symbol, while the icon has room for it, and
    // its roll, which draws the icon anew for each of its frames.
    std::unique_ptr<RollingNumberLine> figure_;
    QPointer<QVariantAnimation> roll_;
};

}  // namespace zembo
