/*
 * Makes the settings window's content lazily and places the window on every opening. open() builds
 * the content from the factory only the first time, and activates the layout so its size hints are
 * current. It then places, shows and places again, because the frame only becomes known once the
 * window is shown. place() takes the difference between frame and geometry as margins, so
 * settingsWindowGeometry can fit content plus frame into the screen's available area.
 */
#include "app/shell/settings_window.h"

#include "app/settings_window_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace zembo {

SettingsWindow::SettingsWindow(ContentFactory makeContent)
    : QWidget(nullptr, Qt::Tool), makeContent_(std::move(makeContent)) {
    setWindowTitle(kTitle);
    setObjectName(QStringLiteral("ZemboSettingsWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void SettingsWindow::open() {
    if (!content_ && makeContent_) {
        content_ = makeContent_().release();
        layout()->addWidget(content_);
    }
    layout()->activate();
    place();
    show();
    // Once shown, the window knows its frame: place that.
    place();
    raise();
    activateWindow();
}

void SettingsWindow::setShownInTaskbar(bool shown) {
    // Setting window flags hides a visible window, so an unchanged state returns before touching
    // them.
    if (shown == isShownInTaskbar()) return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::Tool, !shown);
    setWindowFlag(Qt::Window, true);
    // Changing the flags hides the window.
    if (wasVisible) show();
}

void SettingsWindow::place() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all, the window keeps its current geometry.
    if (!screen) return;
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const QRect content =
        settingsWindowGeometry(layout()->sizeHint(), layout()->minimumSize(), margins, screen->availableGeometry());
    resize(content.size());
    // move() places the frame's corner.
    move(content.topLeft() - QPoint(margins.left(), margins.top()));
}

}  // namespace zembo

#include "moc_settings_window.cpp"
