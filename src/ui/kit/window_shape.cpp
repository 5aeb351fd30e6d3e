/*
 * Cuts translucent windows to their outline where their screen has no compositor and lifts the cut
 * where it has one. keepOutline attaches an OutlineKeeper as the window's child; it watches the
 * widget's Show and Resize events and the native QWindow's Expose events, and asks the desktop for
 * a cut at device pixels, falling back to a widget mask. coveredDevicePixels turns the outline
 * into a region of wholly covered pixels. setWindowGeometry finds the keeper among the window's
 * children, so a natively cut window moves and is recut in one step.
 */
#include "ui/kit/window_shape.h"

#include "desktop/desktop_integration.h"
#include "ui/kit/drawing.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <cmath>
#include <vector>

namespace zembo {

namespace {

// The runs of whole pixels of one row, as [left, right) pairs.
std::vector<std::pair<int, int>> coveredRuns(const QImage& image, int y) {
    // Only alpha 255 counts as covered, so antialiased edge pixels are left out; rows are read as
    // QRgb, which fits the 32-bit image coveredDevicePixels fills.
    std::vector<std::pair<int, int>> runs;
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int start = -1;
    // Going one past the last pixel, where covered is false, closes a run that reaches the right
    // edge: a full row of width 8 gives {0, 8}.
    for (int x = 0; x <= image.width(); ++x) {
        const bool covered = x < image.width() && qAlpha(row[x]) == 255;
        if (covered && start < 0) start = x;
        if (!covered && start >= 0) {
            runs.emplace_back(start, x);
            start = -1;
        }
    }
    return runs;
}

// Parented to the window, it is destroyed with it; setWindowGeometry relies on that parenthood to
// find it.
class OutlineKeeper final : public QObject {
public:
    OutlineKeeper(QWidget* window, DesktopIntegration& desktop, WindowOutline outline, WindowFace face)
        : QObject(window), window_(window), desktop_(desktop), outline_(std::move(outline)), face_(std::move(face)) {
        window->installEventFilter(this);
    }

    void setGeometry(const QRect& geometry) {
        // The platform takes the place and the cut first; Qt's own move to
        // the same place then changes nothing on screen.
        if (cutNatively_ && window_->isVisible() && geometry != window_->geometry()) {
            desktop_.shapeWindow(window_, {cutAt(geometry.size()), face(), geometry});
        }
        window_->setGeometry(geometry);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            // The native window may exist only once shown, so it is looked up here before the cut
            // is redone at the current size.
            if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && window_->isVisible()) {
                watchNativeWindow();
                apply();
            }
        } else if (event->type() == QEvent::Expose && window_->isVisible() && nativeWindowChanged()) {
            // Made anew since the cut (as Qt does for a tool tip at its first
            // showing): the new one is cut before it draws.
            apply();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchNativeWindow() {
        QWindow* handle = window_->windowHandle();
        // An already watched handle is kept, so repeated shows and resizes install the filter
        // once.
        if (!handle || handle == watched_) return;
        if (watched_) watched_->removeEventFilter(this);
        watched_ = handle;
        handle->installEventFilter(this);
    }

    bool nativeWindowChanged() const { return watched_ && watched_->handle() && watched_->winId() != cutWindow_; }

    void apply() {
        // Records the native window this cut belongs to, so a later Expose from a remade one
        // triggers a new cut.
        cutWindow_ = watched_ && watched_->handle() ? watched_->winId() : 0;
        if (!desktop_.windowIsComposited(window_)) {
            // The native cut is in device pixels; if the desktop declines it, the widget mask
            // below is in logical pixels, hence ratio 1.0.
            if (desktop_.shapeWindow(window_, {cutAt(window_->size()), face(), QRect()})) {
                cutNatively_ = true;
                return;
            }
            window_->setMask(coveredDevicePixels(outline_(QSizeF(window_->size())), window_->size(), 1.0));
            return;
        }
        // With a compositor, a native cut and any mask are undone so the window's translucent
        // corners show through.
        if (cutNatively_) desktop_.shapeWindow(window_, {});
        cutNatively_ = false;
        if (!window_->mask().isEmpty()) window_->clearMask();
    }

    QRegion cutAt(QSize size) const {
        return coveredDevicePixels(outline_(QSizeF(size)), size, window_->devicePixelRatioF());
    }
    QColor face() const { return face_ ? face_() : QColor(); }

    QWidget* window_;
    DesktopIntegration& desktop_;
    WindowOutline outline_;
    WindowFace face_;
    QPointer<QWindow> watched_;
    WId cutWindow_ = 0;
    bool cutNatively_ = false;
};

}  // namespace

QRegion coveredDevicePixels(const QPainterPath& outline, QSize logicalSize, double devicePixelRatio) {
    const QSize pixels(static_cast<int>(std::ceil(logicalSize.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(logicalSize.height() * devicePixelRatio)));
    // A zero or negative size yields an empty region; otherwise 100×50 at ratio 1.5 gives a 150×75
    // image.
    if (pixels.isEmpty()) return {};
    QImage coverage(pixels, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is in logical units; scaling fills it at device resolution.
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.fillPath(outline, Qt::black);
    }
    // Rows with the same runs make one band of rectangles.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> bandRuns;
    int bandTop = 0;
    auto closeBand = [&](int bottom) {
        for (const auto& [left, right] : bandRuns) rects.emplace_back(left, bandTop, right - left, bottom - bandTop);
    };
    for (int y = 0; y < pixels.height(); ++y) {
        std::vector<std::pair<int, int>> runs = coveredRuns(coverage, y);
        // Identical consecutive rows extend the current band: a card whose rows 8 to 91 all cover
        // [0, 200) yields one rectangle, not 84. The first band, empty at row 0, emits nothing.
        if (runs == bandRuns) continue;
        closeBand(y);
        bandRuns = std::move(runs);
        bandTop = y;
    }
    closeBand(pixels.height());
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

void keepOutline(QWidget* window, DesktopIntegration& desktop, WindowOutline outline, WindowFace face) {
    // The keeper is owned by the window, so it lives exactly as long as the window; a null window
    // is ignored.
    if (window) new OutlineKeeper(window, desktop, std::move(outline), std::move(face));
}

void setWindowGeometry(QWidget* window, const QRect& geometry) {
    if (!window) return;
    for (QObject* child : window->children()) {
        // Only the first keeper takes the geometry; a window without one is moved by Qt alone.
        if (auto* keeper = dynamic_cast<OutlineKeeper*>(child)) {
            keeper->setGeometry(geometry);
            return;
        }
    }
    window->setGeometry(geometry);
}

void keepRoundedCorners(QWidget* window, DesktopIntegration& desktop, double cornerRadius) {
    keepOutline(window, desktop, [cornerRadius](QSizeF size) {
        return drawing::roundedRect(QRectF(QPointF(0, 0), size), cornerRadius);
    });
}

}  // namespace zembo
