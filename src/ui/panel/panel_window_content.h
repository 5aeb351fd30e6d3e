#pragma once

namespace zembo {

// The content of the panel's window, told directly by the window when it
// opens and closes, so nothing inside the content has to watch the window.
// The window keeps the open/closed state (PanelWindowActivity): one
// panelWindowDidOpen per opening and one panelWindowDidClose per closing.
class PanelWindowContent {
public:
    // The window is about to come on screen; the content is still hidden,
    // and the window takes the size the content has after this call.
    virtual void panelWindowWillOpen() = 0;
    // After the window came on screen / after it left it (or went while open).
    virtual void panelWindowDidOpen() = 0;
    virtual void panelWindowDidClose() = 0;

protected:
    ~PanelWindowContent() = default;
};

}  // namespace zembo
