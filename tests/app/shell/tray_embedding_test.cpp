// The tray icon docked in a tray on a real X server (the program's private
// Xvfb): the icon draws its picture for the room the tray gives it, and
// again when a new tray takes it. Skipped without Xvfb.
#include "app/shell/tray_status_icon.h"

#include "x11_test_server.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace zembo {
namespace {

// A tray host of the freedesktop system tray protocol on a connection of
// its own: it owns the screen's tray selection, says so to the clients,
// takes each icon window that asks to dock and gives it the room it was
// told. Its connection closing is the tray ending; the server then hands
// the icons back to the root window, as it does when a real tray ends.
class FakeTray {
public:
    explicit FakeTray(QSize room) : room_(room), connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 200, 30, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        opcode_ = atom("_NET_SYSTEM_TRAY_OPCODE");
        embed_ = atom("_XEMBED");
        const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S0");
        xcb_set_selection_owner(connection_, window_, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = screen->root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = window_;
        xcb_send_event(connection_, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        xcb_flush(connection_);
        // Its own connection's events are read between Qt's.
        serving_.callOnTimeout([this] { serve(); });
        serving_.start(5);
    }
    ~FakeTray() { xcb_disconnect(connection_); }
    FakeTray(const FakeTray&) = delete;
    FakeTray& operator=(const FakeTray&) = delete;

    // How many docking requests it took; a new tray may take the same icon twice.
    int docked() const { return docked_; }

private:
    xcb_atom_t atom(const char* name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    void serve() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            constexpr uint32_t kRequestDock = 0;
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == opcode_ &&
                message->data.data32[1] == kRequestDock) {
                dock(message->data.data32[2]);
            }
            std::free(event);
        }
    }

    void dock(xcb_window_t icon) {
        xcb_change_save_set(connection_, XCB_SET_MODE_INSERT, icon);
        xcb_reparent_window(connection_, icon, window_, 0, 0);
        const uint32_t size[] = {static_cast<uint32_t>(room_.width()), static_cast<uint32_t>(room_.height())};
        xcb_configure_window(connection_, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        constexpr uint32_t kEmbeddedNotify = 0;
        xcb_client_message_event_t embedded{};
        embedded.response_type = XCB_CLIENT_MESSAGE;
        embedded.format = 32;
        embedded.window = icon;
        embedded.type = embed_;
        embedded.data.data32[0] = XCB_CURRENT_TIME;
        embedded.data.data32[1] = kEmbeddedNotify;
        embedded.data.data32[3] = window_;
        xcb_send_event(connection_, 0, icon, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&embedded));
        xcb_flush(connection_);
        ++docked_;
    }

    QSize room_;
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    xcb_atom_t opcode_ = XCB_ATOM_NONE;
    xcb_atom_t embed_ = XCB_ATOM_NONE;
    QTimer serving_;
    int docked_ = 0;
};

// Whether the icon holds one picture, of the size given, within a while.
bool drawsOnePicture(TrayStatusIcon& icon, QSize size) {
    return QTest::qWaitFor([&] { return icon.systemTrayIcon().icon().availableSizes() == QList<QSize>{size}; }, 20000);
}

// The sizes of the icon's pictures, for a failure's message.
std::string pictureSizes(TrayStatusIcon& icon) {
    std::string sizes;
    for (const QSize size : icon.systemTrayIcon().icon().availableSizes()) {
        sizes += std::to_string(size.width()) + "x" + std::to_string(size.height()) + " ";
    }
    return sizes;
}

TEST(TrayEmbeddingTest, TheIconDrawsForTheRoomEachTrayGivesIt) {
    if (!testing::onPrivateXServer()) GTEST_SKIP() << "Xvfb is not installed";
    // A figure that fits beside the symbol in a wide room.
    const TrayStatus status{QStringLiteral("arrow.down.circle.fill"), QStringLiteral("0 KB"), 0};
    auto tray = std::make_unique<FakeTray>(QSize(64, 24));
    TrayStatusIcon icon;
    icon.setStatus(status);
    icon.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->docked() > 0; }, 20000));
    EXPECT_TRUE(drawsOnePicture(icon, QSize(64, 24))) << pictureSizes(icon);

    // The tray ends and another starts: it docks the icon in a new window
    // of Qt's, which the new tray gives other room.
    tray.reset();
    tray = std::make_unique<FakeTray>(QSize(80, 24));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->docked() > 0; }, 20000));
    EXPECT_TRUE(drawsOnePicture(icon, QSize(80, 24))) << pictureSizes(icon);
}

}  // namespace
}  // namespace zembo
