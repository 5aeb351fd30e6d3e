/*
 * Two gate checks for the support prompt. Arming adds the open-panel, not-presented and
 * tutorial-completed tests, then defers to the show check.
 */
#include "ui/panel/support_prompt_schedule.h"

namespace zembo {

bool maySupportPromptArm(const SupportPromptConditions& c, const std::function<bool()>& eligible) {
    if (!c.isPanelOpen || c.isSupportPromptPresented || !c.hasCompletedNavigationTutorial) {
        return false;
    }
    return maySupportPromptShow(c, eligible);
}

bool maySupportPromptShow(const SupportPromptConditions& c, const std::function<bool()>& eligible) {
    // An empty eligible function refuses instead of being called.
    return c.isPanelOpen && !c.tutorialStep && c.panelView == ZemboPanelView::usage && !c.isSettingsWindowVisible &&
           c.speedTestPhase != SpeedTestPhase::running && eligible && eligible();
}

}  // namespace zembo
