#pragma once

#include "platform/login_item_service.h"
#include "telemetry/zembo_panel_view.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

namespace zembo {

class ProductAnalytics;

// The breakdown page's gear menu: the three views, settings, the tutorial,
// feedback, "Allow launch at login" while the login item waits for the
// user's approval, quit and support.
enum class BreakdownMenuAction {
    showUsage,
    showSpeed,
    showBreakdown,
    openSettings,
    showTutorial,
    leaveFeedback,
    allowLaunchAtLogin,
    quit,
    support,
};

struct BreakdownMenuEntry {
    bool isDivider = false;
    QString title;
    QString symbol;  // empty for the support entry, which shows the heart image
    BreakdownMenuAction action = BreakdownMenuAction::showUsage;

    static BreakdownMenuEntry divider() { return {true, {}, {}, {}}; }
    bool operator==(const BreakdownMenuEntry&) const = default;
};

// The entries for the login item's status, read afresh each time the menu
// opens; the launch-at-login entry and its divider only for requiresApproval.
std::vector<BreakdownMenuEntry> breakdownMenuEntries(LoginItemStatus loginItemStatus);

// What the entries do; the host wires each to the program.
struct BreakdownMenuActions {
    std::function<void(ZemboPanelView)> showPanel;
    std::function<void()> showTutorial;
    // Brings the program forward, then opens the window with the identifier.
    std::function<void()> activateApplication;
    std::function<void(const QString&)> openWindow;
    // Opens an address in the browser (the feedback board).
    std::function<void(const QUrl&)> openURL;
    QUrl feedbackBoardURL;
    // The desktop's list of programs started at login.
    std::function<void()> openLoginItemsSettings;
    std::function<void()> terminate;
    // Suppresses the support prompt for good and opens the support page.
    std::function<void()> openSupportPage;
    std::function<LoginItemStatus()> loginItemStatus;
};

// The entry's effect; an entry that reports to analytics does so first.
// A missing seam does nothing.
void performBreakdownMenuAction(BreakdownMenuAction action, const BreakdownMenuActions& actions,
                                ProductAnalytics& analytics);

}  // namespace zembo
