/*
 * Checks that PanelWindowActivity turns shown and hidden notices into exactly one onOpen call per
 * closed-to-open change and one onClose call per open-to-closed change. Repeated notices of the
 * same state call nothing, and isOpen already reports the new state by the time either callback
 * runs.
 */
#include "ui/panel/panel_window_activity.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zembo {
namespace {

TEST(PanelWindowActivity, OneCallPerOpeningAndPerClosing) {
    struct Case {
        const char* what;
        bool openBefore;
        std::function<void(PanelWindowActivity&)> event;
        bool openAfter;
        const char* calls;  // o = onOpen, c = onClose, in order
    };
    const Case cases[] = {
        {"closed, shown", false, [](auto& m) { m.windowShown(); }, true, "o"},
        {"open, hidden", true, [](auto& m) { m.windowHidden(); }, false, "c"},
        {"open, shown again", true, [](auto& m) { m.windowShown(); }, true, ""},
        {"closed, hidden", false, [](auto& m) { m.windowHidden(); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string calls;
        PanelWindowActivity monitor([&] { calls += 'o'; }, [&] { calls += 'c'; });
        if (c.openBefore) monitor.windowShown();
        // Clearing after the setup show drops the 'o' it produced, so only the event under test is
        // recorded.
        calls.clear();
        c.event(monitor);
        EXPECT_EQ(monitor.isOpen(), c.openAfter);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(PanelWindowActivity, TheFlagChangesBeforeTheCallback) {
    PanelWindowActivity* self = nullptr;
    std::string seen;
    PanelWindowActivity monitor([&] { seen += self->isOpen() ? "open " : "closed "; },
                                [&] { seen += self->isOpen() ? "open" : "closed"; });
    // The callbacks read the monitor through this pointer because the lambdas are built before the
    // object they observe exists.
    self = &monitor;
    monitor.windowShown();
    monitor.windowHidden();
    EXPECT_EQ(seen, "open closed");
}

}  // namespace
}  // namespace zembo
