#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QSize>

#include <functional>

namespace zembo {

// Where the panel's window puts content of a size on the screen: the
// window's top-left corner.
using PanelWindowPlacement = std::function<QPoint(QSize contentSize)>;

// The content of the panel's window, told directly by the window when it
// opens and closes, so nothing inside the content has to watch the window.
// The window keeps the open/closed state (PanelWindowActivity): one
// panelWindowDidOpen per opening and one panelWindowDidClose per closing.
// The window takes the content's size at once, placed for it.
class PanelWindowContent {
public:
    // The window is about to come on screen; the content is still hidden,
    // and the window takes the size the content has after this call.
    virtual void panelWindowWillOpen() = 0;
    // After the window came on screen / after it left it (or went while open).
    virtual void panelWindowDidOpen() = 0;
    virtual void panelWindowDidClose() = 0;

    // Told once, before the first opening: content whose size changes while
    // it is shown can keep what it shows in place on the screen.
    virtual void setPanelWindowPlacement(PanelWindowPlacement placement) = 0;
    // The outline of what the content draws, in its own coordinates: the
    // window is cut to it where no compositor draws its clear parts. It may
    // change only with the content's size.
    virtual QPainterPath panelWindowOutline() const = 0;

protected:
    ~PanelWindowContent() = default;
};

}  // namespace zembo
