#pragma once

class QWheelEvent;

namespace zembo {

// Sideways scrolling of content wider than its viewport (the speed charts,
// the period chips): the content moves under the user's own scrolling, a
// horizontal wheel or swipe or a plain vertical wheel alike. offset is how
// far the content is moved left, 0 to the content's overhang.
class SideScroll {
public:
    double offset() const { return offset_; }
    // Keeps the offset within the new overhang.
    void setOverhang(double overhang);
    // Returns whether the event moved the content (and so was used).
    bool wheel(const QWheelEvent& event);
    // Puts the content at the offset, kept within the overhang.
    void moveTo(double offset);
    // Moves the content the least that shows the span [left, right] of it
    // whole in a viewport of the given width; a span wider than the
    // viewport shows from its left edge.
    void reveal(double left, double right, double viewportWidth);

private:
    double offset_ = 0;
    double overhang_ = 0;
};

}  // namespace zembo
