// The entry point of the X11 tests: a private Xvfb, started before the
// application object opens it, its bare screen in one known colour.
#include "x11_test_server.h"

#include "desktop/x11_connection.h"
#include "ends_with_this_program.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace zembo::testing {
namespace {

bool serverRunning = false;

}  // namespace

bool onPrivateXServer() { return serverRunning; }

QColor desktopColor() { return QColor(0x3a, 0x6e, 0xa5); }

QImage screenPixels(const QRect& area) {
    xcb_connection_t* connection = x11Connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const auto reply = owned(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(area.x()),
                      static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                      static_cast<uint16_t>(area.height()), ~0U),
        nullptr));
    if (!reply || xcb_get_image_data_length(reply.get()) < area.width() * area.height() * 4) return {};
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        std::memcpy(image.scanLine(y), xcb_get_image_data(reply.get()) + y * area.width() * 4,
                    static_cast<size_t>(area.width()) * 4);
    }
    return image;
}

// The bare screen in the desktop's colour, so that black is only ever what
// a window shows undrawn.
void paintDesktop() {
    xcb_connection_t* connection = x11Connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t pixel = desktopColor().rgb() & 0xffffffU;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXEL, &pixel);
    xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
    xcb_flush(connection);
}

}  // namespace zembo::testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // A server of this program's own; it names its display on standard output.
    QProcess xvfb;
    if (!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        zembo::testing::endWithThisProgram(xvfb);
        xvfb.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray display;
        while (xvfb.waitForReadyRead(30000)) {
            display += xvfb.readAllStandardOutput();
            if (display.contains('\n')) break;
        }
        if (display.trimmed().isEmpty()) {
            std::fputs("Xvfb did not name its display\n", stderr);
            return 1;
        }
        qputenv("DISPLAY", ":" + display.trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
        zembo::testing::serverRunning = true;
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int status = 0;
    {
        QApplication application(argc, argv);
        if (zembo::testing::serverRunning) zembo::testing::paintDesktop();
        status = RUN_ALL_TESTS();
    }
    xvfb.terminate();
    xvfb.waitForFinished(10000);
    return status;
}
