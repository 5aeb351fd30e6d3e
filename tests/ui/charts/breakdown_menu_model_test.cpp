/*
 * Checks the breakdown gear menu model. breakdownMenuEntries decides which titled entries and
 * dividers are listed for each login item status, and performBreakdownMenuAction runs each action.
 * A Log analytics sink writes captures into the same list the action callbacks append to. Each
 * case therefore shows both which effects ran and whether the event capture came before them.
 */
#include "ui/charts/breakdown_menu_model.h"

#include "analytics/product_analytics.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

QStringList titles(const std::vector<BreakdownMenuEntry>& entries) {
    QStringList out;
    // Dividers print as "--" so whole menus compare as one string list.
    for (const auto& e : entries) out << (e.isDivider ? QStringLiteral("--") : e.title);
    return out;
}

TEST(BreakdownMenuModelTest, EntriesByLoginItemStatus) {
    const QStringList common = {"Usage", "Speed", "Breakdown", "--", "Settings...", "--", "Show Tutorial", "--",
                                "Leave Feedback", "--"};
    const QStringList tail = {"Quit Zembo", "--", "Support Zembo"};
    // Every status other than requiresApproval gives the same 13 entries.
    for (const auto status : {LoginItemStatus::notRegistered, LoginItemStatus::enabled, LoginItemStatus::notFound}) {
        EXPECT_EQ(titles(breakdownMenuEntries(status)), common + tail) << static_cast<int>(status);
    }
    EXPECT_EQ(titles(breakdownMenuEntries(LoginItemStatus::requiresApproval)),
              common + QStringList({"Allow launch at login", "--"}) + tail);
    const auto entries = breakdownMenuEntries(LoginItemStatus::requiresApproval);
    // Index 10 is the inserted launch-at-login entry, right after the common part's last divider.
    EXPECT_EQ(entries[10].symbol, "person.badge.clock");
    EXPECT_EQ(entries.back().symbol, "");  // the support entry shows the heart image
}

// Records captures and effects in one sequence, to show which came first.
class Log final : public ProductAnalytics {
public:
    QStringList lines;
    // Failures live in a member set, so the returned reference stays valid for the Log's lifetime.
    std::set<ZemboPostHogEvent>& activeFailures() override { return failures; }
    void capture(ZemboPostHogEvent event, const std::map<QString, QString>& properties) override {
        // Properties shrink to a " +props" marker; only whether any were sent is recorded.
        lines << QStringLiteral("capture ") + rawValue(event) +
                     (properties.empty() ? QString() : QStringLiteral(" +props"));
    }
    std::set<ZemboPostHogEvent> failures;
};

TEST(BreakdownMenuModelTest, EachEntryCapturesBeforeItsEffect) {
    Log log;
    BreakdownMenuActions actions;
    actions.showPanel = [&](ZemboPanelView v) { log.lines << "show " + rawValue(v); };
    actions.showTutorial = [&] { log.lines << "tutorial"; };
    actions.activateApplication = [&] { log.lines << "activate"; };
    actions.openWindow = [&](const QString& id) { log.lines << "window " + id; };
    actions.openURL = [&](const QUrl& url) { log.lines << "open " + url.toString(); };
    actions.feedbackBoardURL = QUrl(QStringLiteral("https://feedback.example/board"));
    actions.openLoginItemsSettings = [&] { log.lines << "login items"; };
    actions.terminate = [&] { log.lines << "terminate"; };
    actions.openSupportPage = [&] { log.lines << "support page"; };

    struct Case {
        BreakdownMenuAction action;
        QStringList expected;
    };
    const Case cases[] = {
        {BreakdownMenuAction::showUsage, {"show usage"}},
        {BreakdownMenuAction::showSpeed, {"show speed"}},
        {BreakdownMenuAction::showBreakdown, {"show breakdown"}},
        {BreakdownMenuAction::openSettings, {"activate", "window settings"}},
        {BreakdownMenuAction::showTutorial, {"tutorial"}},
        {BreakdownMenuAction::leaveFeedback,
         {"capture leave_feedback_dropdown_clicked", "open https://feedback.example/board"}},
        {BreakdownMenuAction::allowLaunchAtLogin, {"login items"}},
        {BreakdownMenuAction::quit, {"capture quit_zembo_dropdown_clicked", "terminate"}},
        {BreakdownMenuAction::support, {"capture support_zembo_dropdown_clicked", "support page"}},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        // Only feedback, quit and support capture an event, each before its effect; opening
        // settings activates the application before opening the window.
        performBreakdownMenuAction(c.action, actions, log);
        EXPECT_EQ(log.lines, c.expected) << static_cast<int>(c.action);
    }

    // A feedback address that is not a web page is never opened; the event still goes.
    for (const char* address : {"", "file:///etc/passwd", "javascript:alert(1)"}) {
        log.lines.clear();
        actions.feedbackBoardURL = QUrl(QString::fromLatin1(address));
        // The capture does not depend on the address, so it must be the only line logged.
        performBreakdownMenuAction(BreakdownMenuAction::leaveFeedback, actions, log);
        EXPECT_EQ(log.lines, QStringList{"capture leave_feedback_dropdown_clicked"}) << address;
    }
}

}  // namespace
}  // namespace zembo
