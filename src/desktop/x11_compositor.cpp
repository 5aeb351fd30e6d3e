/*
 * Asks the X server whether a compositing manager owns the selection _NET_WM_CM_S<n> for the
 * screen a window is on. It finds that screen by matching the window's root against the roots
 * listed in the connection setup.
 */
#include "desktop/x11_compositor.h"

#include <QByteArray>
#include <QWidget>

namespace zembo {

namespace {

// The number of the X screen whose root window is given; -1 when none is.
int screenNumberOfRoot(xcb_connection_t* connection, xcb_window_t root) {
    // Screens are numbered from 0 in setup order, so the root of the second screen gives 1.
    int number = 0;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it), ++number) {
        if (it.data->root == root) return number;
    }
    return -1;
}

}  // namespace

bool x11WindowIsComposited(xcb_connection_t* connection, QWidget* window) {
    const xcb_window_t id = x11WindowOf(window);
    // Each point where the answer cannot be learnt returns true: no X window yet, no geometry
    // reply, a root that matches no screen, or no atom.
    if (id == XCB_NONE) return true;
    const auto geometry = owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry) return true;
    const int screen = screenNumberOfRoot(connection, geometry->root);
    if (screen < 0) return true;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const auto atom = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    if (!atom) return true;
    const auto owner =
        owned(xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    // Unlike the cases above, a missing owner reply answers false.
    return owner && owner->owner != XCB_NONE;
}

}  // namespace zembo
