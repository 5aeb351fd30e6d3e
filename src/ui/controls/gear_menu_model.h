#pragma once

#include "platform/login_item_service.h"
#include "telemetry/model/telemetry_samples.h"
#include "telemetry/model/zembo_panel_view.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

namespace zembo {

class ProductAnalytics;

// The gear menu of every panel page: the three views, settings, the
// tutorial, feedback, the chart form (pages with a history chart), "Allow
// launch at login" while the login item waits for the user's approval, quit
// and support. Nothing in it is ever disabled or checked.
enum class GearMenuAction {
    showUsage,
    showSpeed,
    showBreakdown,
    openSettings,
    showTutorial,
    leaveFeedback,
    toggleChartStyle,
    allowLaunchAtLogin,
    quit,
    support,
};

struct GearMenuEntry {
    bool isDivider = false;
    QString title;
    QString symbol;  // empty for the support entry, which shows the heart image
    GearMenuAction action = GearMenuAction::showUsage;

    static GearMenuEntry divider() { return {true, {}, {}, {}}; }
    bool operator==(const GearMenuEntry&) const = default;
};

// What varies between openings; read afresh each time the menu opens.
struct GearMenuOptions {
    // The chart form the chart-style item switches away from; none leaves
    // the item and its divider out.
    std::optional<SpeedChartStyle> chartStyle;
    LoginItemStatus loginItemStatus = LoginItemStatus::notRegistered;
    // Without a configured page the entry is left out.
    bool offersFeedback = true;
    bool offersSupport = true;
};

// The chart-style item names the form it switches to.
struct ChartStyleMenuLabel {
    QString title;
    QString symbol;
    bool operator==(const ChartStyleMenuLabel&) const = default;
};
ChartStyleMenuLabel chartStyleMenuLabel(SpeedChartStyle current);
SpeedChartStyle toggledChartStyle(SpeedChartStyle style);

// The entries top to bottom; an item left out takes its divider with it.
std::vector<GearMenuEntry> gearMenuEntries(const GearMenuOptions& options);

// What the entries do; the program wires the shared ones once and each page
// adds its own view switch, tutorial and chart form.
struct GearMenuActions {
    std::function<void(ZemboPanelView)> showPanel;
    std::function<void()> showTutorial;
    // Brings the program forward, then opens the window with the identifier.
    std::function<void()> activateApplication;
    std::function<void(const QString&)> openWindow;
    // Opens an address in the browser (the feedback board).
    std::function<void(const QUrl&)> openURL;
    std::optional<QUrl> feedbackBoardURL;
    // The desktop's list of programs started at login.
    std::function<void()> openLoginItemsSettings;
    std::function<void()> terminate;
    // Suppresses the support prompt for good and opens the support page;
    // none when no support page is configured.
    std::function<void()> openSupportPage;
    std::function<LoginItemStatus()> loginItemStatus;
    // The page's own chart form switch.
    std::function<void()> toggleChartStyle;

    // The options as of now, with the page's chart form (none: no item).
    GearMenuOptions options(std::optional<SpeedChartStyle> chartStyle = std::nullopt) const;
};

// The entry's effect; an entry that reports to analytics does so first.
// A missing seam does nothing.
void performGearMenuAction(GearMenuAction action, const GearMenuActions& actions, ProductAnalytics& analytics);

}  // namespace zembo
