#include "app/shell/settings_window.h"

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
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SettingsWindow::open() {
    if (!content_ && makeContent_) {
        content_ = makeContent_().release();
        layout()->addWidget(content_);
    }
    layout()->activate();
    centre();
    show();
    // Once shown, the window knows its frame: centre that.
    centre();
    raise();
    activateWindow();
}

void SettingsWindow::setShownInTaskbar(bool shown) {
    if (shown == isShownInTaskbar()) return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::Tool, !shown);
    setWindowFlag(Qt::Window, true);
    // Changing the flags hides the window.
    if (wasVisible) show();
}

void SettingsWindow::centre() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame(QPoint(0, 0), frameGeometry().size());
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

}  // namespace zembo

#include "moc_settings_window.cpp"
