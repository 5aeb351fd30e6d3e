#include "ui/panel/panel_window_activity.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zembo {
namespace {

using State = PanelWindowActivity::State;

// Fake windows are just identities.
const int windowA = 0;
const int windowB = 0;

TEST(PanelWindowActivity, StateTable) {
    struct Case {
        const char* what;
        std::function<void(PanelWindowActivity&)> setup;
        std::function<void(PanelWindowActivity&)> event;
        State after;
        const char* calls;  // o = onOpen, c = onClose, in order
    };
    const void* a = &windowA;
    const void* b = &windowB;
    auto closedOnA = [a](PanelWindowActivity& m) { m.attach(a, false); };
    auto openOnA = [a](PanelWindowActivity& m) { m.attach(a, true); };
    const Case cases[] = {
        {"detached, attach a key window", [](auto&) {}, [a](auto& m) { m.attach(a, true); }, State::open, "o"},
        {"detached, attach a window not key", [](auto&) {}, [a](auto& m) { m.attach(a, false); }, State::closed, ""},
        {"detached, attach none", [](auto&) {}, [](auto& m) { m.attach(nullptr, false); }, State::detached, ""},
        {"detached, key notifications", [](auto&) {}, [](auto& m) { m.becameKey(); }, State::detached, ""},
        {"closed, becomes key", closedOnA, [](auto& m) { m.becameKey(); }, State::open, "o"},
        {"open, resigns key", openOnA, [](auto& m) { m.resignedKey(); }, State::closed, "c"},
        {"open, becomes key again", openOnA, [](auto& m) { m.becameKey(); }, State::open, ""},
        {"closed, resigns key", closedOnA, [](auto& m) { m.resignedKey(); }, State::closed, ""},
        {"open, another key window", openOnA, [b](auto& m) { m.attach(b, true); }, State::open, "co"},
        {"open, another window not key", openOnA, [b](auto& m) { m.attach(b, false); }, State::closed, "c"},
        {"open, the same window", openOnA, [a](auto& m) { m.attach(a, false); }, State::open, ""},
        {"closed, the same window now key", closedOnA, [a](auto& m) { m.attach(a, true); }, State::closed, ""},
        {"open, attach none", openOnA, [](auto& m) { m.attach(nullptr, false); }, State::detached, "c"},
        {"open, detach", openOnA, [](auto& m) { m.detach(); }, State::detached, "c"},
        {"closed, detach", closedOnA, [](auto& m) { m.detach(); }, State::detached, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string calls;
        PanelWindowActivity monitor([&] { calls += 'o'; }, [&] { calls += 'c'; });
        c.setup(monitor);
        calls.clear();
        c.event(monitor);
        EXPECT_EQ(monitor.state(), c.after);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(PanelWindowActivity, TheFlagChangesBeforeTheCallbackAndNewCallbacksAreUsed) {
    PanelWindowActivity* self = nullptr;
    bool openSeenInCallback = false;
    PanelWindowActivity monitor([&] { openSeenInCallback = self->isOpen(); }, [] {});
    self = &monitor;
    monitor.attach(&windowA, true);
    EXPECT_TRUE(openSeenInCallback);
    int newCloses = 0;
    monitor.setCallbacks([] {}, [&] { ++newCloses; });
    monitor.resignedKey();
    EXPECT_EQ(newCloses, 1);
}

}  // namespace
}  // namespace zembo
