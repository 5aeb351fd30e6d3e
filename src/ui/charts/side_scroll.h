#pragma once

class QWheelEvent;

namespace zembo {

// The speed charts' sideways scrolling: content wider than the plot area
// moves only under the user's own scrolling (a horizontal wheel or swipe, or
// a plain wheel while nothing else uses it). offset is how far the content
// is moved left, 0 to the content's overhang; the charts report it as the
// content's left edge, -offset.
class SideScroll {
public:
    double offset() const { return offset_; }
    double contentLeft() const { return -offset_; }
    // Keeps the offset within the new overhang.
    void setOverhang(double overhang);
    // Returns whether the event moved the content (and so was used).
    bool wheel(const QWheelEvent& event);

private:
    double offset_ = 0;
    double overhang_ = 0;
};

}  // namespace zembo
