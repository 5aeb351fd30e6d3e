/*
 * Carries pointer input from a popup over to the floating window shown above it. Once the window
 * is shown, this object filters the native windows of the popup that is active at that moment and
 * of the floating window itself. When the popup still holds the pointer, mouse and wheel events
 * pass through redirect: route_.take decides whether each event is taken, and taken events go as
 * copies to one of the window's widgets. Hover state drives a single-shot timer that later asks
 * the hovered widget for its help tag. Hiding the window removes the filters and clears all of
 * this state.
 */
#include "ui/kit/popup_companion.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>

namespace zembo {

PopupCompanion::PopupCompanion(QWidget* window) : QObject(window), window_(window) {
    helpTimer_.setSingleShot(true);
    connect(&helpTimer_, &QTimer::timeout, this, [this] { showHelp(); });
    window_->installEventFilter(this);
    // A window that is already visible sends no further Show event, so the object attaches here.
    if (window_->isVisible()) attachToPopup();
}

PopupCompanion::~PopupCompanion() { detachFromPopup(); }

void PopupCompanion::attachToPopup() {
    // Detaching first makes a second Show start fresh, so filters and state from an earlier popup
    // never stay behind.
    detachFromPopup();
    // This records the popup that is open right now; redirect later compares against it, so a
    // popup opened afterwards keeps its own events.
    popup_ = QApplication::activePopupWidget();
    if (!popup_) return;
    // Filters go on the native windows, which see events before their widgets do; a handle that
    // does not exist yet is skipped.
    for (QWindow* window : {popup_->windowHandle(), window_->windowHandle()}) {
        if (!window) continue;
        window->installEventFilter(this);
        watched_.emplace_back(window);
    }
}

void PopupCompanion::detachFromPopup() {
    for (const QPointer<QWindow>& window : watched_) {
        if (window) window->removeEventFilter(this);
    }
    watched_.clear();
    popup_ = nullptr;
    route_.reset();
    pressed_ = nullptr;
    // Passing a null widget stops the help timer and hides any help tag that is showing.
    hover(nullptr, {});
}

bool PopupCompanion::eventFilter(QObject* watched, QEvent* event) {
    // The window's own widget events only switch attachment on and off, and they always pass on.
    // Its native window is a different object, so its events reach the switch below.
    if (watched == window_) {
        if (event->type() == QEvent::Show)
            attachToPopup();
        else if (event->type() == QEvent::Hide)
            detachFromPopup();
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        // Returning true swallows the original event, so Qt never hands it to the popup.
        case QEvent::ContextMenu: return redirect(event);
        default: return false;
    }
}

bool PopupCompanion::redirect(QEvent* event) {
    // Only while the popup holds the pointer: otherwise each window's events
    // are its own. (The copies sent from here go to widgets, not windows.)
    if (!popup_ || QApplication::activePopupWidget() != popup_) return false;

    auto overWindow = [this](QPointF global) {
        return window_->isVisible() && window_->geometry().contains(global.toPoint());
    };
    if (event->type() == QEvent::ContextMenu) {
        // The popup's answer to a right press that the window took.
        auto* menu = static_cast<QContextMenuEvent*>(event);
        // The event is swallowed without sending a copy, so the popup opens no menu for a press
        // that belongs to the window.
        return route_.captured() || overWindow(menu->globalPos());
    }

    using Kind = CompanionPointerRoute::Kind;
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPointF global = wheel->globalPosition();
        if (!route_.take(Kind::wheel, overWindow(global), wheel->buttons() != Qt::NoButton)) return false;
        // While a press is held, the wheel goes to the pressed widget; otherwise it goes to the
        // widget under the pointer, or to the window itself.
        QWidget* receiver = pressed_ ? pressed_.data() : window_->childAt(window_->mapFromGlobal(global.toPoint()));
        if (!receiver) receiver = window_;
        QWheelEvent copy(receiver->mapFromGlobal(global), global, wheel->pixelDelta(), wheel->angleDelta(),
                         wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                         Qt::MouseEventNotSynthesized, wheel->pointingDevice());
        QCoreApplication::sendEvent(receiver, &copy);
        return true;
    }

    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF global = mouse->globalPosition();
    const bool held = mouse->buttons() != Qt::NoButton;
    Kind kind = Kind::move;
    if (event->type() == QEvent::MouseButtonPress)
        kind = Kind::press;
    else if (event->type() == QEvent::MouseButtonDblClick)
        kind = Kind::doubleClick;
    else if (event->type() == QEvent::MouseButtonRelease)
        kind = Kind::release;
    if (!route_.take(kind, overWindow(global), held)) {
        // Once the pointer leaves the window, hover is cleared so that no help tag appears later.
        if (kind == Kind::move) hover(nullptr, {});
        return false;
    }

    // A press goes to the widget under the pointer, and what follows it to
    // that same widget, as the desktop does for a pressed button.
    QWidget* receiver = nullptr;
    // A release or move with no pressed widget goes to whatever widget lies under the pointer.
    if (kind == Kind::press || kind == Kind::doubleClick || !pressed_) {
        receiver = window_->childAt(window_->mapFromGlobal(global.toPoint()));
        if (!receiver) receiver = window_;
    } else {
        receiver = pressed_;
    }
    if (kind == Kind::press || kind == Kind::doubleClick) {
        pressed_ = receiver;
        hover(nullptr, {});
    }
    QMouseEvent copy(event->type(), receiver->mapFromGlobal(global), window_->mapFromGlobal(global), global,
                     mouse->button(), mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
    QCoreApplication::sendEvent(receiver, &copy);
    // For example, a press on A, a move onto B and then a release all go to A; after the release
    // the route no longer captures, so the next move reaches B.
    if (!route_.captured()) pressed_ = nullptr;
    // Only moves with no button held count as hovering.
    if (kind == Kind::move && !held) hover(receiver, global.toPoint());
    return true;
}

void PopupCompanion::hover(QWidget* widget, QPoint globalPos) {
    // The position updates even on the same widget, so the tag appears where the pointer last was,
    // and the delay does not restart.
    hoverPos_ = globalPos;
    if (widget == hovered_) return;
    hovered_ = widget;
    helpTimer_.stop();
    QToolTip::hideText();
    if (!widget) return;
    helpTimer_.start(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
}

void PopupCompanion::showHelp() {
    // By the time the timer fires, the hovered widget may have been destroyed or hidden.
    if (!hovered_ || !hovered_->isVisible()) return;
    // Unanswered, it climbs to the parents, as the desktop's own does.
    QHelpEvent help(QEvent::ToolTip, hovered_->mapFromGlobal(hoverPos_), hoverPos_);
    QCoreApplication::sendEvent(hovered_, &help);
}

}  // namespace zembo

#include "moc_popup_companion.cpp"
