/*
 * Maps each tutorial step to the panel page it explains: the three usage steps, the three speed
 * steps and the two breakdown steps.
 */
#include "ui/overlays/zembo_tutorial_step.h"

namespace zembo {

ZemboPanelView panelView(ZemboTutorialStep step) {
    switch (step) {
        case ZemboTutorialStep::usageProvider:
        case ZemboTutorialStep::usagePeriods:
        case ZemboTutorialStep::usageSwipe: return ZemboPanelView::usage;
        case ZemboTutorialStep::speedDial:
        case ZemboTutorialStep::speedMode:
        case ZemboTutorialStep::speedSwipe: return ZemboPanelView::speed;
        case ZemboTutorialStep::breakdownOverview:
        case ZemboTutorialStep::breakdownSettings: return ZemboPanelView::breakdown;
    }
    // Reached only by a value outside the eight enumerators, which falls back to the usage page.
    return ZemboPanelView::usage;
}

}  // namespace zembo
