#pragma once

#include "desktop/x11_connection.h"

class QWidget;

namespace zembo {

// Whether a compositing manager runs for the window's X screen (it owns the
// screen's "_NET_WM_CM_S<n>" selection). Where the server cannot tell, the
// answer is yes.
bool x11WindowIsComposited(xcb_connection_t* connection, QWidget* window);

}  // namespace zembo
