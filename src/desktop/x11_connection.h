#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

class QWidget;

namespace zembo {

// The X connection Qt opened; none off X11.
xcb_connection_t* x11Connection();

// The X window that shows the widget's window now; XCB_NONE before it has
// one. Qt makes a tool tip's X window anew as it first shows it, and the
// widget's own winId() goes on naming the first one, which is gone.
xcb_window_t x11WindowOf(QWidget* window);

// Whether the server has the shape extension.
bool x11HasShapeExtension(xcb_connection_t* connection);

// An xcb reply, freed as xcb asks.
template <typename Reply>
using X11Reply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
X11Reply<Reply> owned(Reply* reply) {
    return X11Reply<Reply>(reply, &std::free);
}

}  // namespace zembo
