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
        {"closed, becomes key", false, [](auto& m) { m.becameKey(); }, true, "o"},
        {"open, resigns key", true, [](auto& m) { m.resignedKey(); }, false, "c"},
        {"open, becomes key again", true, [](auto& m) { m.becameKey(); }, true, ""},
        {"closed, resigns key", false, [](auto& m) { m.resignedKey(); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string calls;
        PanelWindowActivity monitor([&] { calls += 'o'; }, [&] { calls += 'c'; });
        if (c.openBefore) monitor.becameKey();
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
    self = &monitor;
    monitor.becameKey();
    monitor.resignedKey();
    EXPECT_EQ(seen, "open closed");
}

}  // namespace
}  // namespace zembo
