/*
 * Builds the gear menu's entries and carries out a chosen entry through the host's callbacks. The
 * entries come in a fixed order with dividers between groups, and only the login item's status
 * changes the list. performBreakdownMenuAction maps each action to one or two callbacks, capturing
 * an analytics event first where the entry reports one, and passes over any callback left unset.
 */
#include "ui/charts/breakdown_menu_model.h"

#include "analytics/product_analytics.h"
#include "platform/web_address.h"

namespace zembo {

std::vector<BreakdownMenuEntry> breakdownMenuEntries(LoginItemStatus loginItemStatus) {
    using A = BreakdownMenuAction;
    // Each group is followed by a divider; the list always ends with quit, a divider, then
    // support.
    std::vector<BreakdownMenuEntry> entries{
        {false, QStringLiteral("Usage"), QStringLiteral("chart.bar.fill"), A::showUsage},
        {false, QStringLiteral("Speed"), QStringLiteral("speedometer"), A::showSpeed},
        {false, QStringLiteral("Breakdown"), QStringLiteral("chart.pie.fill"), A::showBreakdown},
        BreakdownMenuEntry::divider(),
        {false, QStringLiteral("Settings..."), QStringLiteral("gearshape.fill"), A::openSettings},
        BreakdownMenuEntry::divider(),
        {false, QStringLiteral("Show Tutorial"), QStringLiteral("hand.point.up.left.fill"), A::showTutorial},
        BreakdownMenuEntry::divider(),
        {false, QStringLiteral("Leave Feedback"), QStringLiteral("ellipsis.bubble.fill"), A::leaveFeedback},
        BreakdownMenuEntry::divider(),
    };
    // For this status, the entry and its own divider go after the feedback divider and before
    // quit; any other status adds nothing.
    if (loginItemStatus == LoginItemStatus::requiresApproval) {
        entries.push_back(
            {false, QStringLiteral("Allow launch at login"), QStringLiteral("person.badge.clock"), A::allowLaunchAtLogin});
        entries.push_back(BreakdownMenuEntry::divider());
    }
    entries.push_back({false, QStringLiteral("Quit Zembo"), QStringLiteral("power"), A::quit});
    entries.push_back(BreakdownMenuEntry::divider());
    entries.push_back({false, QStringLiteral("Support Zembo"), QString(), A::support});
    return entries;
}

namespace {

template <typename F, typename... Args>
void call(const F& f, Args&&... args) {
    if (f) {
        f(std::forward<Args>(args)...);
    }
}

}  // namespace

void performBreakdownMenuAction(BreakdownMenuAction action, const BreakdownMenuActions& actions,
                                ProductAnalytics& analytics) {
    // There is no default case, so a value outside the enumerators falls through and does nothing.
    switch (action) {
    case BreakdownMenuAction::showUsage:
        call(actions.showPanel, ZemboPanelView::usage);
        return;
    case BreakdownMenuAction::showSpeed:
        call(actions.showPanel, ZemboPanelView::speed);
        return;
    case BreakdownMenuAction::showBreakdown:
        call(actions.showPanel, ZemboPanelView::breakdown);
        return;
    case BreakdownMenuAction::openSettings:
        // The two calls are checked separately, so settings still opens when activateApplication
        // is unset, and the reverse.
        call(actions.activateApplication);
        call(actions.openWindow, QStringLiteral("settings"));
        return;
    case BreakdownMenuAction::showTutorial:
        call(actions.showTutorial);
        return;
    case BreakdownMenuAction::leaveFeedback:
        // The click is captured even when the address is rejected or openURL is unset.
        analytics.capture(ZemboPostHogEvent::leaveFeedbackDropdownClicked);
        // The address is configuration; only a web page is ever opened.
        if (isAbsoluteWebAddress(actions.feedbackBoardURL)) {
            call(actions.openURL, actions.feedbackBoardURL);
        }
        return;
    case BreakdownMenuAction::allowLaunchAtLogin:
        call(actions.openLoginItemsSettings);
        return;
    case BreakdownMenuAction::quit:
        analytics.capture(ZemboPostHogEvent::quitZemboDropdownClicked);
        call(actions.terminate);
        return;
    case BreakdownMenuAction::support:
        analytics.capture(ZemboPostHogEvent::supportZemboDropdownClicked);
        call(actions.openSupportPage);
        return;
    }
}

}  // namespace zembo
