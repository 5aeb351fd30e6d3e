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
// opened from (the panel) holds the pointer. It acts only while the window
// is shown over the popup that was open when it came on screen, so a menu
// opened later keeps its own clicks. It watches the two windows alone,
// before Qt hands their events on: the popup's, where the desktop sends the
// pointer while the popup grabs it, and its own.
//
// The one place in the program that sends copies of input events, and why
// it must with Qt 6: while a popup is open, Qt itself (QWidgetWindow's
// popup mode) hands every mouse event that reaches any window to the
// popup's widget under the pointer, and drops the wheel events of every
// other window, whatever window the desktop delivered them to; and it
// starts a help tag only for a move the platform delivered. So no routing
// by window reaches the floating window's widgets: this takes back the
// popup's events over the window (and, after a press on it, until the
// buttons are released), sends each on to the window's widget under the
// pointer in that widget's coordinates, and asks for the help tags the
// popup would otherwise show for its own widgets. The test
// "WhileThePanelPopupIsOpenQtGivesItTheFloatingWindowsPointerEvents" holds
// Qt to that; should it ever route these events by window, it fails, and
// the copies can go.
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
