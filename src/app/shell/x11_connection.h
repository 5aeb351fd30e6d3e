#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace zembo {

// The X connection Qt opened; none off X11.
xcb_connection_t* x11Connection();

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
