#pragma once

#include "ui/kit/companion_pointer_route.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QMouseEvent;
class QWidget;

namespace zembo {

// Gives a floating window its own pointer events while the popup it was
// opened from (the panel) holds the pointer. An open popup receives every
// pointer event and hands it to its own widget under the pointer, so a
// click on a window floating over it would reach the popup's widget behind
// that window. This takes back the popup's events over the window (and, after
// a press on it, until the buttons are released) and delivers them to the
// window's widget under the pointer, with the help tags the popup would
// otherwise show for its own widgets. Made as a child of the window; it
// acts only while the window is shown over the popup that was open when
// it came on screen, so a menu opened later keeps its own clicks.
class PopupCompanion final : public QObject {
    Q_OBJECT
public:
    explicit PopupCompanion(QWidget* window);
    ~PopupCompanion() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attachToPopup();
    void detachFromPopup();
    bool redirect(QWidget* target, QEvent* event);
    void hover(QWidget* widget, QPoint globalPos);
    void showHelp();

    QWidget* window_;
    QPointer<QWidget> popup_;
    CompanionPointerRoute route_;
    QPointer<QWidget> pressed_;
    QPointer<QWidget> hovered_;
    QPoint hoverPos_;
    QTimer helpTimer_;
};

}  // namespace zembo
