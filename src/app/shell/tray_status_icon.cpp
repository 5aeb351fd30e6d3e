#include "app/shell/tray_status_icon.h"

#include "app/shell/status_icon_image.h"
#include "ui/kit/rolling_number_text.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

namespace zembo {

namespace {

// Sizes offered when the tray does not say how large it draws the icon.
constexpr int kSquareSizes[] = {16, 22, 24, 32, 48, 64};

}  // namespace

TrayStatusIcon::TrayStatusIcon(QObject* parent) : QObject(parent) {
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Unknown) emit clicked();
    });
    rollFrames_.setInterval(16);
    connect(&rollFrames_, &QTimer::timeout, this, [this] {
        render();
        if (!figure_ || figure_->progress() >= 1.0) rollFrames_.stop();
    });
    render();
}

TrayStatusIcon::~TrayStatusIcon() = default;

void TrayStatusIcon::setStatus(const MenuBarStatus& status) {
    const QSize slot = icon_.geometry().size();
    if (status == status_ && slot == renderedSlot_) return;
    status_ = status;
    if (slot != renderedSlot_) {
        figure_ = makeStatusFigure(status_, slot, trayTint());
    } else if (figure_) {
        figure_->setText(status_.label, status_.transitionValue);
        if (figure_->progress() < 1.0) rollFrames_.start();
    }
    render();
}

void TrayStatusIcon::show() { icon_.show(); }

void TrayStatusIcon::render() {
    const QColor tint = trayTint();
    const double ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    renderedSlot_ = icon_.geometry().size();
    QIcon icon;
    if (!renderedSlot_.isEmpty()) {
        // The tray told us its room: one picture of exactly that size.
        icon.addPixmap(QPixmap::fromImage(statusIconImage(status_, renderedSlot_, ratio, tint, figure_.get())));
    } else {
        for (const int size : kSquareSizes) {
            icon.addPixmap(QPixmap::fromImage(statusIconImage(status_, QSize(size, size), ratio, tint)));
        }
    }
    icon_.setIcon(icon);
    icon_.setToolTip(status_.label);
}

}  // namespace zembo
