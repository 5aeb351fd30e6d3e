#include "app/shell/tray_status_icon.h"

#include "app/shell/status_icon_image.h"
#include "app/status_icon_layout.h"
#include "ui/kit/motion.h"
#include "ui/kit/rolling_number_line.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QVariantAnimation>
#include <QWidget>

namespace zembo {

namespace {

// Sizes offered when the tray does not say how large it draws the icon.
constexpr int kSquareSizes[] = {16, 22, 24, 32, 48, 64};

// The window Qt docks into an X11 tray (XEmbed); the tray resizes it to the
// room it gives the icon.
const QLatin1String kEmbeddedTrayWindow("QSystemTrayIconSys");

// The X11 platform's object, which tells when a tray starts or ends; none
// on another platform.
QObject* x11Platform() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return dynamic_cast<QObject*>(x11);
}

}  // namespace

TrayStatusIcon::TrayStatusIcon(QObject* parent, std::function<QRect()> iconGeometry)
    : QObject(parent), iconGeometry_(std::move(iconGeometry)) {
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Unknown) emit clicked();
    });
    // Qt makes the window it docks the icon in when the icon is shown, and
    // anew whenever a tray starts: once the platform's news of the tray has
    // gone round (Qt acts on it first), the icon watches the new window.
    QObject* platform = x11Platform();
    if (platform && platform->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0) {
        connect(platform, SIGNAL(systemTrayWindowChanged(QScreen*)), this, SLOT(watchTrayWindows()),
                Qt::QueuedConnection);
    }
    render();
}

TrayStatusIcon::~TrayStatusIcon() = default;

void TrayStatusIcon::setStatus(const TrayStatus& status) {
    // Every published value comes here; most leave the figure as it was.
    if (status == status_) return;
    // A new symbol, or a figure beside it (the new one, or the one it
    // replaces), is drawn for the room the tray gives now; a figure that
    // lives in the tooltip alone needs no asking, even where the icon would
    // have room for a shorter one.
    const bool redraws = status.symbol != status_.symbol || statusIconLayout(status_, slot_).labelRect ||
                         statusIconLayout(status, slot_).labelRect;
    status_ = status;
    const QSize before = slot_;
    if (redraws) askSlot();
    // A new room made the figure anew, at rest.
    if (slot_ == before) updateFigure(true);
    render();
}

void TrayStatusIcon::show() {
    icon_.show();
    watchTrayWindows();
    render();
}

bool TrayStatusIcon::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) followSlot();
    return QObject::eventFilter(watched, event);
}

void TrayStatusIcon::watchTrayWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == kEmbeddedTrayWindow) window->installEventFilter(this);
    }
    // The tray may have given the window its room already.
    followSlot();
}

void TrayStatusIcon::followSlot() {
    const QSize before = slot_;
    askSlot();
    if (slot_ != before) render();
}

void TrayStatusIcon::askSlot() {
    const QSize slot = geometry().size();
    if (slot == slot_) return;
    slot_ = slot;
    updateFigure(false);
}

void TrayStatusIcon::updateFigure(bool rolls) {
    const std::optional<QRectF> box = statusIconLayout(status_, slot_).labelRect;
    if (!box) {
        stopRoll();
        figure_.reset();
        return;
    }
    // A figure that shows again starts at rest, as it shows.
    if (!figure_ || !rolls) {
        stopRoll();
        figure_ = makeStatusFigure(status_, slot_, trayTint());
        return;
    }
    if (figure_->setText(status_.label, status_.transitionValue, QString()) != RollingNumberLine::Change::roll) return;
    stopRoll();
    // Each frame of the roll draws the icon's picture anew, up to its last.
    roll_ = motion::animate(this, Timing::spring(kRollingResponse, kRollingDamping),
                            [this, size = box->size().toSize()](double progress) {
                                if (!figure_) return;
                                const RollingNumberLine::Frame frame = figure_->rollTo(progress, size);
                                if (frame.ends) stopRoll();
                                if (!frame.changed.isEmpty()) render();
                            });
}

void TrayStatusIcon::stopRoll() {
    if (roll_) roll_->stop();
}

void TrayStatusIcon::render() {
    const QColor tint = trayTint();
    const double ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    if (icon_.toolTip() != status_.label) icon_.setToolTip(status_.label);
    // The figure shows beside the symbol only where the icon has room; a
    // rolling figure draws a new picture every frame, up to its last.
    Picture picture{status_.symbol, std::nullopt, slot_, ratio, tint};
    if (statusIconLayout(status_, slot_).labelRect) picture.figure = status_.label;
    const bool rolling = picture.figure && figure_ && figure_->progress() < 1.0;
    if (!rolling && !shownRolling_ && shown_ == picture) return;
    shown_ = picture;
    shownRolling_ = rolling;
    QIcon icon;
    if (!slot_.isEmpty()) {
        // The tray told us its room: one picture of exactly that size.
        icon.addPixmap(QPixmap::fromImage(statusIconImage(status_, slot_, ratio, tint, figure_.get())));
    } else {
        for (const int size : kSquareSizes) {
            icon.addPixmap(QPixmap::fromImage(statusIconImage(status_, QSize(size, size), ratio, tint)));
        }
    }
    icon_.setIcon(icon);
}

}  // namespace zembo

#include "moc_tray_status_icon.cpp"
