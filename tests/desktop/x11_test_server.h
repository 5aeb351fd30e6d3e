#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace zembo::testing {

// The X11 tests run on a server of their program's own (a private Xvfb,
// without a compositor); false where none could be started, and the tests
// skip.
bool onPrivateXServer();

// The colour of the server's bare screen, behind every window.
QColor desktopColor();

// What the screen shows now in a rectangle of its pixels, read from the
// server after every request the program has sent it.
QImage screenPixels(const QRect& area);

}  // namespace zembo::testing
