#pragma once

class QWidget;

namespace zembo {

// Whether a compositing manager runs for the window's X screen (it owns the
// screen's "_NET_WM_CM_S<n>" selection). Off X11 (Wayland, offscreen) the
// answer is yes: those platforms composite themselves or draw no screen.
bool x11WindowIsComposited(QWidget* window);

}  // namespace zembo
