/*
 * Decides which gear menu entries appear and carries out the chosen one. gearMenuEntries lays down
 * a fixed head of view, settings and tutorial entries, then the optional feedback, chart-style and
 * login entries (each followed by a divider), then Quit, and last the optional support entry.
 * GearMenuActions::options derives those choices from which callbacks and addresses are present.
 * performGearMenuAction maps an action to its callback and records analytics for feedback, quit
 * and support.
 */
#include "ui/controls/gear_menu_model.h"

#include "analytics/product_analytics.h"
#include "platform/web_address.h"

namespace zembo {

ChartStyleMenuLabel chartStyleMenuLabel(SpeedChartStyle current) {
    // The label names the style the toggle switches to: a bar chart offers the line chart.
    if (current == SpeedChartStyle::bar) {
        return {QStringLiteral("Show line chart"), QStringLiteral("chart.xyaxis.line")};
    }
    return {QStringLiteral("Show bar chart"), QStringLiteral("chart.bar.xaxis")};
}

SpeedChartStyle toggledChartStyle(SpeedChartStyle style) {
    // Any style other than bar becomes bar.
    return style == SpeedChartStyle::bar ? SpeedChartStyle::line : SpeedChartStyle::bar;
}

std::vector<GearMenuEntry> gearMenuEntries(const GearMenuOptions& options) {
    using A = GearMenuAction;
    // The leading false marks a real entry rather than a divider. The fixed head already ends with
    // a divider, so Quit always follows one.
    std::vector<GearMenuEntry> entries{
        {false, QStringLiteral("Usage"), QStringLiteral("chart.bar.fill"), A::showUsage},
        {false, QStringLiteral("Speed"), QStringLiteral("speedometer"), A::showSpeed},
        {false, QStringLiteral("Breakdown"), QStringLiteral("chart.pie.fill"), A::showBreakdown},
        GearMenuEntry::divider(),
        {false, QStringLiteral("Settings..."), QStringLiteral("gearshape.fill"), A::openSettings},
        GearMenuEntry::divider(),
        {false, QStringLiteral("Show Tutorial"), QStringLiteral("hand.point.up.left.fill"), A::showTutorial},
        GearMenuEntry::divider(),
    };
    // Each optional entry brings its own trailing divider, so skipping an entry leaves no doubled
    // divider.
    const auto addWithDivider = [&entries](GearMenuEntry entry) {
        entries.push_back(std::move(entry));
        entries.push_back(GearMenuEntry::divider());
    };
    if (options.offersFeedback) {
        addWithDivider(
            {false, QStringLiteral("Leave Feedback"), QStringLiteral("ellipsis.bubble.fill"), A::leaveFeedback});
    }
    // The chart-style entry appears only when the caller passes a style.
    if (options.chartStyle) {
        const ChartStyleMenuLabel label = chartStyleMenuLabel(*options.chartStyle);
        addWithDivider({false, label.title, label.symbol, A::toggleChartStyle});
    }
    // Only a login item that awaits approval gets an entry; other statuses add nothing.
    if (options.loginItemStatus == LoginItemStatus::requiresApproval) {
        addWithDivider({false, QStringLiteral("Allow launch at login"), QStringLiteral("person.badge.clock"),
                        A::allowLaunchAtLogin});
    }
    // Quit follows the optional entries. If support is offered, it comes below Quit after a
    // divider, with an empty symbol, so makeGearMenu gives it the heart.
    entries.push_back({false, QStringLiteral("Quit Zembo"), QStringLiteral("power"), A::quit});
    if (options.offersSupport) {
        entries.push_back(GearMenuEntry::divider());
        entries.push_back({false, QStringLiteral("Support Zembo"), QString(), A::support});
    }
    return entries;
}

GearMenuOptions GearMenuActions::options(std::optional<SpeedChartStyle> chartStyle) const {
    GearMenuOptions options;
    options.chartStyle = chartStyle;
    // Without a status callback the item counts as not registered, so no approval entry appears.
    options.loginItemStatus = loginItemStatus ? loginItemStatus() : LoginItemStatus::notRegistered;
    // Feedback is offered only for an absolute web address, the same test performGearMenuAction
    // repeats before opening it.
    options.offersFeedback = feedbackBoardURL && isAbsoluteWebAddress(*feedbackBoardURL);
    // Support is offered whenever the open-support callback is set.
    options.offersSupport = static_cast<bool>(openSupportPage);
    return options;
}

namespace {

template <typename F, typename... Args>
void call(const F& f, Args&&... args) {
    if (f) {
        f(std::forward<Args>(args)...);
    }
}

}  // namespace

void performGearMenuAction(GearMenuAction action, const GearMenuActions& actions, ProductAnalytics& analytics) {
    switch (action) {
        // The three view entries share showPanel and differ only in the panel passed.
        case GearMenuAction::showUsage: call(actions.showPanel, ZemboPanelView::usage); return;
        case GearMenuAction::showSpeed: call(actions.showPanel, ZemboPanelView::speed); return;
        case GearMenuAction::showBreakdown: call(actions.showPanel, ZemboPanelView::breakdown); return;
        case GearMenuAction::openSettings:
            // The application is activated before the settings window is opened.
            call(actions.activateApplication);
            call(actions.openWindow, QStringLiteral("settings"));
            return;
        case GearMenuAction::showTutorial: call(actions.showTutorial); return;
        case GearMenuAction::leaveFeedback:
            // The click is recorded even when no valid address is set and nothing opens.
            analytics.capture(ZemboPostHogEvent::leaveFeedbackDropdownClicked);
            // The address is configuration; only a web page is ever opened.
            if (actions.feedbackBoardURL && isAbsoluteWebAddress(*actions.feedbackBoardURL)) {
                call(actions.openURL, *actions.feedbackBoardURL);
            }
            return;
        case GearMenuAction::toggleChartStyle: call(actions.toggleChartStyle); return;
        case GearMenuAction::allowLaunchAtLogin: call(actions.openLoginItemsSettings); return;
        case GearMenuAction::quit:
            // The event is captured before terminate is called.
            analytics.capture(ZemboPostHogEvent::quitZemboDropdownClicked);
            call(actions.terminate);
            return;
        case GearMenuAction::support:
            // The support click is recorded whether or not openSupportPage is set.
            analytics.capture(ZemboPostHogEvent::supportZemboDropdownClicked);
            call(actions.openSupportPage);
            return;
    }
}

}  // namespace zembo
