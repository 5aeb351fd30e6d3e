#pragma once

#include <QByteArray>

#include <memory>

namespace zembo {

class DesktopIntegration;

// Held while the application object opens the display. Qt reports a
// display it cannot open with lines of its own and then aborts the
// process; here those lines are held back, and a failure ends the program
// with the one line given and status 1 instead. Once the display is open
// (this object goes), the held lines are written as they would have been.
class DisplayOpening {
public:
    explicit DisplayOpening(QByteArray failureLine);
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

    static constexpr int kFailureStatus = 1;

    // The line for a program that finds no display it can use, naming the
    // display variables that are set; "program: ..." with a newline.
    static QByteArray failureLine(const char* program);
};

// Called before the application object exists. Qt hands an X window's
// repainted pixels to the server through shared memory, and before it
// paints again where it last sent pixels that way it waits for the server
// to be done with them: a round trip a frame. The panel's animations
// repaint small strips many times a second, for which that wait costs more
// than sending their few kilobytes over the connection, so the pixels go
// over the connection unless QT_XCB_NO_MITSHM is already set either way.
void sendWindowPixelsOverTheConnection();

// Called once the application object has opened the display: the desktop
// there, the X server's own where Qt speaks X11, else the desktop of Qt alone.
// The program opens one and hands it to whatever makes windows.
std::unique_ptr<DesktopIntegration> openDesktopIntegration();

}  // namespace zembo
