#include "app/shell/panel_window.h"

#include "app/panel_placement.h"
#include "ui/kit/drawing.h"
#include "ui/kit/theme.h"
#include "ui/kit/window_shape.h"
#include "ui/panel/panel_page.h"
#include "ui/panel/panel_window_content.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace zembo {

PanelWindow::PanelWindow(DesktopIntegration& desktop, ContentFactory makeContent)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      makeContent_(std::move(makeContent)),
      activity_([this] { windowOpened(); }, [this] { windowClosed(); }) {
    setAttribute(Qt::WA_TranslucentBackground);
    // A click on the tray icon closes the open panel and stops there.
    setAttribute(Qt::WA_NoMouseReplay);
    setObjectName(QStringLiteral("ZemboPanelWindow"));
    // Every page is a card with these corners filling the window, unless the
    // content says otherwise; where the window grows before it has drawn
    // itself, the card's colour shows.
    keepOutline(
        this, desktop,
        [this](QSizeF size) {
            return listener_ ? listener_->panelWindowOutline()
                             : drawing::roundedRect(QRectF(QPointF(0, 0), size), PanelPage::kCornerRadius);
        },
        [] { return theme::color(ThemeColor::panelCardBackground); });
}

// Going while open closes the content first; it is still there.
PanelWindow::~PanelWindow() { activity_.windowHidden(); }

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
        content_->setParent(this);
        content_->move(0, 0);
        content_->resize(content_->sizeHint());
        content_->show();
        listener_ = dynamic_cast<PanelWindowContent*>(content_);
        if (listener_) listener_->setPanelWindowPlacement([this](QSize size) { return positionFor(size); });
        // The content asks for another size (a view switch): the window
        // takes it at once, before anything is drawn at it.
        content_->installEventFilter(this);
    }
    // Before the size is read: the content may change it as it catches up.
    if (listener_ && !isOpen()) listener_->panelWindowWillOpen();
    place();
    show();
    raise();
    activateWindow();
}

bool PanelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

// The desktop never activates a popup (it only grabs the pointer and the
// keyboard), so the window's own showing and hiding are its opening and
// closing; a repeated one changes nothing.
void PanelWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    activity_.windowShown();
}

void PanelWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    activity_.windowHidden();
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

QPoint PanelWindow::positionFor(QSize contentSize) const {
    const QRect anchor = iconGeometry_.isEmpty() ? QRect(cursor_, QSize(1, 1)) : iconGeometry_;
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), contentSize);
    return panelPosition(iconGeometry_, cursor_, contentSize, area);
}

void PanelWindow::place() {
    const QSize size = content_ ? content_->size() : this->size();
    // One change of place and size: in two, the screen would show the window
    // grown at its old place, then moved.
    setWindowGeometry(this, QRect(positionFor(size), size));
}

}  // namespace zembo

#include "moc_panel_window.cpp"
