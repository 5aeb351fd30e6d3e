#pragma once

#include <QImage>
#include <QRect>

namespace zembo {

// A view that changes one small strip of its window many times a second
// (a name that scrolls) can show those frames on a surface of their own,
// laid over the window at the strip: a frame is then one small image handed
// to the display server, instead of a repaint of the window through Qt.
// The surface takes no input; the window beneath gets the pointer as before.
class StripSurface {
public:
    virtual ~StripSurface() = default;
    // Shows the frame (premultiplied ARGB, device pixels) over the window's
    // device pixels at the rectangle, moving the surface there if need be;
    // false where it cannot, and the view paints through Qt instead.
    virtual bool show(const QRect& devicePixels, const QImage& frame) = 0;
    // Hands over a frame to show `seconds` from now, at the display's first
    // refresh from then on and after the frames handed over before it, so
    // that the view need not wake for it. The frame stands where the last
    // shown one stands. False where the surface cannot just now (nothing
    // shown yet, or no timing from the display): the view then shows each
    // frame itself at its time. show() and hide() drop the frames not yet
    // shown.
    virtual bool showLater(const QRect& devicePixels, const QImage& frame, double seconds) {
        (void)devicePixels;
        (void)frame;
        (void)seconds;
        return false;
    }
    // Takes the surface away. The frame it shows stays in the window's own
    // pixels until the window draws itself there again.
    virtual void hide() = 0;
};

}  // namespace zembo
