#pragma once

#include "ui/panel/panel_window_activity.h"

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

namespace zembo {

class DesktopIntegration;
class PanelWindowContent;

// The frameless, translucent popup that holds the panel, placed under the
// tray icon (at the cursor when the tray gives no geometry). It takes the
// size of its content, in the same step as the place for that size, and so
// stays anchored when that size changes. A
// click outside closes it, a click on the tray icon included, which then
// does not reopen it; so does Escape. The content is made on the first
// opening; when it is a PanelWindowContent, the window tells it of every
// opening and closing.
class PanelWindow final : public QWidget {
    Q_OBJECT
public:
    using ContentFactory = std::function<std::unique_ptr<QWidget>()>;

    PanelWindow(DesktopIntegration& desktop, ContentFactory makeContent);
    ~PanelWindow() override;

    // Opens at the anchor, or closes when open.
    void toggle(const QRect& iconGeometry, const QPoint& cursor);
    void open(const QRect& iconGeometry, const QPoint& cursor);
    QWidget* content() const { return content_; }

    // Whether the panel is open: the one record of it, which the content
    // and the app follow.
    bool isOpen() const { return activity_.isOpen(); }

signals:
    // After the window came on screen, and after it left it (or went while
    // open): the same changes the content hears, told after it.
    void opened();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Where content of the size goes on screen.
    QPoint positionFor(QSize contentSize) const;
    // Takes the content's size at its place, in one step.
    void place();
    // The one change of the open state, told to the content, then to the app.
    void windowOpened();
    void windowClosed();

    ContentFactory makeContent_;
    QWidget* content_ = nullptr;
    PanelWindowContent* listener_ = nullptr;
    PanelWindowActivity activity_;
    QRect iconGeometry_;
    QPoint cursor_;
};

}  // namespace zembo
