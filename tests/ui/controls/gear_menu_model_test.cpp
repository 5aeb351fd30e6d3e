/*
 * Tests the gear menu's model. gearMenuEntries turns a GearMenuOptions into an ordered list of
 * titled entries and dividers. GearMenuActions::options reads its callbacks and feedback address
 * on each call to build those options. performGearMenuAction runs one chosen action against the
 * actions and an analytics sink. The Log class writes analytics captures and action effects into
 * one shared list, so a test can check which came first.
 */
#include "ui/controls/gear_menu_model.h"

#include "analytics/product_analytics.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

// Flattens entries to their titles, with each divider written as "--", so a whole menu layout
// compares as one list; for example, entry, divider, entry gives three strings.
QStringList titles(const std::vector<GearMenuEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << (e.isDivider ? QStringLiteral("--") : e.title);
    return out;
}

// The chart form and the launch-at-login item are the two rows that come and
// go with the page; their tables are in the panel's tests. Here: the rows
// that go when their outside page is not configured.
TEST(GearMenuModelTest, RowsWithoutTheirPageAreLeftOutWithTheirDivider) {
    struct Case {
        const char* name;
        bool feedback;
        bool support;
        QStringList expected;
    };
    // Rows present in every case. Each optional row comes with the divider before it, so dropping
    // one row removes two strings, as the cases below show.
    const QStringList head = {"Usage", "Speed", "Breakdown", "--", "Settings...", "--", "Show Tutorial", "--"};
    const Case cases[] = {
        {"both", true, true, head + QStringList{"Leave Feedback", "--", "Quit Zembo", "--", "Support Zembo"}},
        {"no feedback board", false, true, head + QStringList{"Quit Zembo", "--", "Support Zembo"}},
        {"no support page", true, false, head + QStringList{"Leave Feedback", "--", "Quit Zembo"}},
        {"neither", false, false, head + QStringList{"Quit Zembo"}},
    };
    // Builds a fresh options value per case, so only the two flags differ from the defaults.
    for (const Case& c : cases) {
        GearMenuOptions options;
        options.offersFeedback = c.feedback;
        options.offersSupport = c.support;
        // Streaming the case name labels any failure with the case that broke.
        EXPECT_EQ(titles(gearMenuEntries(options)), c.expected) << c.name;
    }
    // The default options offer support, as the widget test's menu built from defaults shows, so
    // back() is the support row.
    const auto entries = gearMenuEntries({});
    EXPECT_EQ(entries.back().symbol, "");  // the support entry shows the heart image
}

TEST(GearMenuModelTest, OptionsComeFromTheActionsAtTheMomentTheMenuOpens) {
    GearMenuActions actions;
    // A default GearMenuActions has no callbacks and no address, so it reports not registered and
    // offers neither feedback nor support.
    EXPECT_EQ(actions.options().loginItemStatus, LoginItemStatus::notRegistered);
    EXPECT_FALSE(actions.options().offersFeedback);
    EXPECT_FALSE(actions.options().offersSupport);

    LoginItemStatus status = LoginItemStatus::enabled;
    // Captures status by reference, so options() sees the value assigned after this line, not the
    // one held when the lambda was stored.
    actions.loginItemStatus = [&] { return status; };
    actions.openSupportPage = [] {};
    actions.feedbackBoardURL = QUrl(QStringLiteral("https://feedback.example/board"));
    status = LoginItemStatus::requiresApproval;
    // The chart style passed in goes straight into the options, unchanged.
    const GearMenuOptions options = actions.options(SpeedChartStyle::line);
    EXPECT_EQ(options.loginItemStatus, LoginItemStatus::requiresApproval);
    EXPECT_EQ(options.chartStyle, SpeedChartStyle::line);
    EXPECT_TRUE(options.offersFeedback);
    EXPECT_TRUE(options.offersSupport);

    // A feedback address that is not a web page turns the feedback row off, so it is hidden rather
    // than shown and then ignored.
    actions.feedbackBoardURL = QUrl(QStringLiteral("file:///etc/passwd"));
    EXPECT_FALSE(actions.options().offersFeedback);
}

// Records captures and effects in one sequence, to show which came first.
class Log final : public ProductAnalytics {
public:
    // Captures and callback effects both append here, so a single list keeps their relative order.
    QStringList lines;
    // Returns the class's own set so the interface has storage; nothing in these tests adds to it.
    std::set<ZemboPostHogEvent>& activeFailures() override { return failures; }
    // Writes the event's raw value, plus a " +props" marker only when properties were sent, so the
    // tables can tell whether a capture carried properties without matching their contents.
    void capture(ZemboPostHogEvent event, const std::map<QString, QString>& properties) override {
        lines << QStringLiteral("capture ") + rawValue(event) +
                     (properties.empty() ? QString() : QStringLiteral(" +props"));
    }
    std::set<ZemboPostHogEvent> failures;
};

// Each callback logs a line to the same list the analytics sink uses, so every case checks both
// which effect ran and that any capture came before it.
TEST(GearMenuModelTest, EachEntryCapturesBeforeItsEffect) {
    Log log;
    GearMenuActions actions;
    actions.showPanel = [&](ZemboPanelView v) { log.lines << "show " + rawValue(v); };
    actions.showTutorial = [&] { log.lines << "tutorial"; };
    actions.activateApplication = [&] { log.lines << "activate"; };
    actions.openWindow = [&](const QString& id) { log.lines << "window " + id; };
    actions.openURL = [&](const QUrl& url) { log.lines << "open " + url.toString(); };
    actions.feedbackBoardURL = QUrl(QStringLiteral("https://feedback.example/board"));
    actions.openLoginItemsSettings = [&] { log.lines << "login items"; };
    actions.terminate = [&] { log.lines << "terminate"; };
    actions.openSupportPage = [&] { log.lines << "support page"; };
    actions.toggleChartStyle = [&] { log.lines << "chart style"; };

    struct Case {
        GearMenuAction action;
        QStringList expected;
    };
    const Case cases[] = {
        {GearMenuAction::showUsage, {"show usage"}},
        {GearMenuAction::showSpeed, {"show speed"}},
        {GearMenuAction::showBreakdown, {"show breakdown"}},
        {GearMenuAction::openSettings, {"activate", "window settings"}},
        {GearMenuAction::showTutorial, {"tutorial"}},
        {GearMenuAction::leaveFeedback,
         {"capture leave_feedback_dropdown_clicked", "open https://feedback.example/board"}},
        {GearMenuAction::toggleChartStyle, {"chart style"}},
        {GearMenuAction::allowLaunchAtLogin, {"login items"}},
        {GearMenuAction::quit, {"capture quit_zembo_dropdown_clicked", "terminate"}},
        {GearMenuAction::support, {"capture support_zembo_dropdown_clicked", "support page"}},
    };
    // The list is cleared for each case, so each expected list holds only that action's lines.
    for (const auto& c : cases) {
        log.lines.clear();
        performGearMenuAction(c.action, actions, log);
        EXPECT_EQ(log.lines, c.expected) << static_cast<int>(c.action);
    }

    // A feedback address that is not a web page is never opened; the event still goes.
    for (const char* address : {"", "file:///etc/passwd", "javascript:alert(1)"}) {
        log.lines.clear();
        // An empty string gives an empty URL, which counts as not a web page, just like the other
        // schemes here.
        actions.feedbackBoardURL = QUrl(QString::fromLatin1(address));
        performGearMenuAction(GearMenuAction::leaveFeedback, actions, log);
        EXPECT_EQ(log.lines, QStringList{"capture leave_feedback_dropdown_clicked"}) << address;
    }
}

}  // namespace
}  // namespace zembo
