/*
 * Keeps a clamped sideways offset for content wider than its viewport. Every method leaves the
 * offset between 0 and the overhang, and wheel reports whether it moved, so callers can pass
 * unused events on.
 */
#include "ui/kit/side_scroll.h"

#include <QWheelEvent>
#include <algorithm>

namespace zembo {

void SideScroll::setOverhang(double overhang) {
    // A negative overhang counts as none; the offset is clamped again so that shrinking content
    // never leaves it past the end.
    overhang_ = std::max(0.0, overhang);
    offset_ = std::clamp(offset_, 0.0, overhang_);
}

bool SideScroll::wheel(const QWheelEvent& event) {
    if (overhang_ <= 0) {
        return false;
    }
    // Pixels where the device gives them, else 40 px per wheel notch.
    QPointF delta = event.pixelDelta();
    if (delta.isNull()) {
        // One notch, an angle delta of 120, gives 40 px.
        delta = QPointF(event.angleDelta()) / 120.0 * 40.0;
    }
    // Horizontal movement wins; when there is none, a vertical wheel scrolls sideways too.
    const double d = delta.x() != 0 ? delta.x() : delta.y();
    // Subtracted, so a positive delta moves the content right, toward offset 0.
    const double next = std::clamp(offset_ - d, 0.0, overhang_);
    // An event that cannot move the content, because it is already at an end, is reported as
    // unused.
    if (next == offset_) {
        return false;
    }
    offset_ = next;
    return true;
}

void SideScroll::moveTo(double offset) { offset_ = std::clamp(offset, 0.0, overhang_); }

void SideScroll::reveal(double left, double right, double viewportWidth) {
    double next = offset_;
    // With offset 0, width 100 and span 150..180, next becomes 80; for a span wider than the
    // viewport, the left check that follows wins.
    if (right > next + viewportWidth) next = right - viewportWidth;
    if (left < next) next = left;
    offset_ = std::clamp(next, 0.0, overhang_);
}

}  // namespace zembo
