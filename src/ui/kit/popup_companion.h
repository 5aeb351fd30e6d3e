#pragma once

#include "ui/kit/companion_pointer_route.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <vector>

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
// it came on screen, so a menu opened later keeps its own clicks. It
// watches the two windows alone, before Qt hands their events to the
// popup: the popup's, where the desktop sends the pointer while the popup
// grabs it, and its own, where the pointer's events arrive without a grab.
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
    bool redirect(QEvent* event);
    void hover(QWidget* widget, QPoint globalPos);
    void showHelp();

    QWidget* window_;
    QPointer<QWidget> popup_;
    std::vector<QPointer<QWindow>> watched_;
    CompanionPointerRoute route_;
    QPointer<QWidget> pressed_;
    QPointer<QWidget> hovered_;
    QPoint hoverPos_;
    QTimer helpTimer_;
};

}  // namespace zembo
