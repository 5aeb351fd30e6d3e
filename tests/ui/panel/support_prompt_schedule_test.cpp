/*
 * Tests the two gate checks on SupportPromptConditions: one decides whether a showing may be
 * scheduled (arm), the other whether a scheduled one may appear (show). Arming needs every gate
 * and then a true eligibility callback, which is asked only after the other gates pass. The show
 * check lets a running prompt and an uncompleted tutorial through but still refuses a closed
 * panel, a tutorial step, another page, the settings window and a running speed test. A finished
 * speed test blocks neither check.
 */
#include "ui/panel/support_prompt_schedule.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

// The fields left unset keep their defaults, and the "all hold" case shows those defaults already
// pass every gate.
SupportPromptConditions allHold() {
    SupportPromptConditions c;
    c.isPanelOpen = true;
    c.hasCompletedNavigationTutorial = true;
    return c;
}

// Each gate alone keeps the prompt away; the record is asked only once
// every other gate holds.
TEST(SupportPromptScheduleTest, EachGateAloneKeepsThePromptAway) {
    struct Case {
        const char* name;
        void (*change)(SupportPromptConditions&);
        bool arms;
        bool shows;
    };
    // clang-format off
    const Case cases[] = {
        {"all hold", [](SupportPromptConditions&) {}, true, true},
        {"panel closed", [](SupportPromptConditions& c) { c.isPanelOpen = false; }, false, false},
        {"prompt on screen", [](SupportPromptConditions& c) { c.isSupportPromptPresented = true; }, false, true},
        {"tutorial never completed", [](SupportPromptConditions& c) { c.hasCompletedNavigationTutorial = false; },
         false, true},
        {"tutorial step shown", [](SupportPromptConditions& c) { c.tutorialStep = ZemboTutorialStep::usageSwipe; },
         false, false},
        {"speed page", [](SupportPromptConditions& c) { c.panelView = ZemboPanelView::speed; }, false, false},
        {"breakdown page", [](SupportPromptConditions& c) { c.panelView = ZemboPanelView::breakdown; }, false,
         false},
        {"settings window", [](SupportPromptConditions& c) { c.isSettingsWindowVisible = true; }, false, false},
        {"speed test running", [](SupportPromptConditions& c) { c.speedTestPhase = SpeedTestPhase::running; }, false,
         false},
        {"speed test result shown", [](SupportPromptConditions& c) { c.speedTestPhase = SpeedTestPhase::complete; },
         true, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SupportPromptConditions conditions = allHold();
        c.change(conditions);
        // Counts eligibility calls: exactly one when arming passes and none when a gate refuses
        // first, so the record is read last.
        int asked = 0;
        const auto eligible = [&asked] {
            ++asked;
            return true;
        };
        EXPECT_EQ(maySupportPromptArm(conditions, eligible), c.arms) << c.name;
        EXPECT_EQ(asked, c.arms ? 1 : 0) << c.name;
        EXPECT_EQ(maySupportPromptShow(conditions, eligible), c.shows) << c.name;
        // A false eligibility alone stops arming in every case, including the one where all gates
        // hold.
        EXPECT_FALSE(maySupportPromptArm(conditions, [] { return false; })) << c.name;
    }
}

}  // namespace
}  // namespace zembo
