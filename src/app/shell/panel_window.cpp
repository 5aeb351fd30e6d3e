#include "app/shell/panel_window.h"

#include "app/panel_placement.h"
#include "ui/kit/window_shape.h"
#include "ui/panel/panel_page.h"
#include "ui/panel/panel_window_content.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace zembo {

PanelWindow::PanelWindow(ContentFactory makeContent)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      makeContent_(std::move(makeContent)),
      activity_([this] { windowOpened(); }, [this] { windowClosed(); }) {
    setAttribute(Qt::WA_TranslucentBackground);
    // A click on the tray icon closes the open panel and stops there.
    setAttribute(Qt::WA_NoMouseReplay);
    setObjectName(QStringLiteral("ZemboPanelWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Every page is a card with these corners filling the window.
    keepRoundedCorners(this, PanelPage::kCornerRadius);
    activity_.attach(this, false);
}

// Going while open closes the content first; it is still there.
PanelWindow::~PanelWindow() { activity_.detach(); }

void PanelWindow::toggle(const QRect& iconGeometry, const QPoint& cursor) {
    if (isOpen()) {
        hide();
    } else {
        open(iconGeometry, cursor);
    }
}

void PanelWindow::open(const QRect& iconGeometry, const QPoint& cursor) {
    iconGeometry_ = iconGeometry;
    cursor_ = cursor;
    if (!content_ && makeContent_) {
        std::unique_ptr<QWidget> made = makeContent_();
        content_ = made.release();
        layout()->addWidget(content_);
        listener_ = dynamic_cast<PanelWindowContent*>(content_);
    }
    // Before the size is read: the content may change it as it catches up.
    if (listener_ && !isOpen()) listener_->panelWindowWillOpen();
    layout()->activate();
    place();
    show();
    raise();
    activateWindow();
}

bool PanelWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The content asked for another size (a view switch): keep the anchor.
    if (event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return handled;
}

// The desktop never activates a popup (it only grabs the pointer and the
// keyboard), so the window's own showing and hiding are its opening and
// closing; a repeated one changes nothing.
void PanelWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    activity_.becameKey();
}

void PanelWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    activity_.resignedKey();
}

void PanelWindow::windowOpened() {
    if (listener_) listener_->panelWindowDidOpen();
    emit opened();
}

void PanelWindow::windowClosed() {
    if (listener_) listener_->panelWindowDidClose();
    emit closed();
}

void PanelWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A click outside the popup (on the tray icon too) closes it. Qt would
// close() the window, which destroys its native window: each opening then
// made a new one, and what Qt had tied to the old one (a connection per
// activation) stayed behind. Hiding keeps it, as Escape does; a real close
// (the application quitting) still goes through.
void PanelWindow::mousePressEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint())) {
        event->accept();
        hide();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PanelWindow::place() {
    const QRect anchor = iconGeometry_.isEmpty() ? QRect(cursor_, QSize(1, 1)) : iconGeometry_;
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size());
    move(panelPosition(iconGeometry_, cursor_, size(), area));
}

}  // namespace zembo

#include "moc_panel_window.cpp"
