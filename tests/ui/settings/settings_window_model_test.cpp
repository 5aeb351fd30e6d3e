// The settings window's behaviour without widgets: what it reports when it
// opens and as sections change, the handlers that apply settings at once,
// the alerts and the destructive actions.
#include "qt_printers.h"
#include "settings_fixture.h"

#include <QSignalSpy>
#include <gmock/gmock.h>

namespace zembo {
namespace {

namespace ks = keys::settings;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using enum ZemboPostHogEvent;
using Section = ZemboSettingsSection;

// Each test gets a fresh fixture from gtest, so nothing logged, queued or stored by one test
// carries into the next.
class SettingsWindowTest : public ::testing::Test {
protected:
    testing::SettingsFixture f;
};

// Opening records settings_opened at once but hands it to the tracker only from a posted task.
// Opening again with the notifications page selected also records that page.
TEST_F(SettingsWindowTest, OpeningReportsTheWindowAndTheNotificationsPageWhenItIsShown) {
    f.notifications.settings = {NotificationAuthorization::denied, false};
    f.model().appear();
    EXPECT_THAT(f.events(), ElementsAre(settingsOpened));
    EXPECT_THAT(f.tracker.names(), IsEmpty());  // queued on the main thread
    // Running the posted tasks delivers the queued report to the tracker.
    f.scheduler.runPosted();
    EXPECT_THAT(f.tracker.names(), ElementsAre("settings_opened"));
    // Opening reads the current notification settings, so the permissions state already shows the
    // denial set above.
    EXPECT_EQ(f.model().permissions().notificationAuthorizationStatus(), NotificationAuthorization::denied);

    // Selecting notifications reports it, so analytics is cleared right after, leaving only what
    // the second opening records.
    f.model().selectSection(Section::notifications);
    f.analytics.clear();
    // The location status changes between the two openings, and the second opening picks it up.
    f.location->status = LocationAuthorizationStatus::Denied;
    f.model().appear();
    // The window opens on the notifications page this time, so both events are recorded, in this
    // order.
    EXPECT_THAT(f.events(), ElementsAre(settingsOpened, notificationConfigurations));
    EXPECT_EQ(f.model().permissions().locationAuthorizationStatus(), LocationAuthorizationStatus::Denied);
    f.scheduler.runPosted();
    // Only analytics was cleared, so the tracker still holds the first report and gains a second
    // settings_opened; the notifications event never shows among its names.
    EXPECT_THAT(f.tracker.names(), ElementsAre("settings_opened", "settings_opened"));
}

// A report goes out only when notifications becomes the selection, while pageChanged fires on
// every real change of section.
TEST_F(SettingsWindowTest, ChoosingNotificationsReportsEachTimeItBecomesTheSelection) {
    QSignalSpy pages(&f.model(), &ZemboSettingsViewModel::pageChanged);
    f.model().selectSection(Section::notifications);
    f.model().selectSection(Section::notifications);  // already selected: nothing
    f.model().selectSection(Section::privacy);
    f.model().selectSection(Section::notifications);
    EXPECT_THAT(f.events(), ElementsAre(notificationConfigurations, notificationConfigurations));
    // Three of the four calls change the section; the repeat emits nothing.
    EXPECT_EQ(pages.count(), 3);
    EXPECT_EQ(f.model().selectedSection(), Section::notifications);
}

TEST_F(SettingsWindowTest, ChangeHandlersApplyChangedSettingsAtOnceAndNeverTheStartingValues) {
    // Values stored before the window existed are not changes.
    f.defaults.setBool(ks::showInDock, true);
    // These values are stored before the model exists, so building it must not run their handlers.
    f.defaults.setString(ks::defaultUsagePeriod, "Today");
    // Building the model reads the stored values without treating them as changes.
    ZemboSettingsViewModel& model = f.model();
    EXPECT_THAT(f.log, IsEmpty());

    // Each change of value runs its handler once, and the handler writes its line to the shared
    // log.
    model.boolSetting(ks::launchAtLogin).set(false);
    model.boolSetting(ks::showInDock).set(false);
    model.boolSetting(ks::showInDock).set(false);  // the same: no write, no handler
    // The repeated dock value adds no line, so only two entries appear.
    EXPECT_EQ(f.log, (QStringList{"launch at login 0", "dock 0"}));

    // The binding selects the period, then the handler applies it once more.
    model.defaultUsagePeriodSetting().set("This Week");
    // Two entries for one change: one from the binding and one from the handler.
    EXPECT_THAT(f.store.selectedPeriods, ElementsAre(UsagePeriod::thisWeek, UsagePeriod::thisWeek));
    // A text that is no period changes nothing.
    f.defaults.setString(ks::defaultUsagePeriod, "Fortnight");
    // The count stays at two.
    EXPECT_EQ(f.store.selectedPeriods.size(), 2u);
}

// Turning analytics off reports nothing. Turning it on reports the change itself and, once the
// posted tasks run, launch tracking that reaches the tracker before settings_opened.
TEST_F(SettingsWindowTest, AnalyticsOffSendsNothingAndOnSendsTheLaunchEventsBeforeSettingsOpened) {
    ZemboSettingsViewModel& model = f.model();
    model.boolSetting(ks::shareAnonymousAnalytics).set(false);
    f.scheduler.runPosted();
    // One change of the setting logs "refresh analytics" twice.
    EXPECT_EQ(f.log, (QStringList{"refresh analytics", "refresh analytics"}));
    // With analytics off, even the change that turned it off goes unreported.
    EXPECT_THAT(f.events(), IsEmpty());
    EXPECT_THAT(f.tracker.names(), IsEmpty());

    f.log.clear();
    model.boolSetting(ks::shareAnonymousAnalytics).set(true);
    EXPECT_EQ(f.log, (QStringList{"refresh analytics", "refresh analytics"}));
    // Once on, the change is reported at once as settingChanged, before any posted task runs.
    EXPECT_THAT(f.events(), ElementsAre(settingChanged));
    f.scheduler.runPosted();
    // The launch tracking waits for the posted tasks.
    EXPECT_EQ(f.log.last(), "track launch");
    EXPECT_THAT(f.tracker.names(), ElementsAre("app_launched", "settings_opened"));
}

// The reports go out from tasks of their own: those still queued when the
// window's model is gone are dropped, as its tracker may be gone too.
TEST_F(SettingsWindowTest, ReportsStillQueuedWhenTheModelIsGoneAreDropped) {
    // Opening and turning analytics back on leave reports and launch tracking queued but not yet
    // run.
    f.model().appear();
    f.model().boolSetting(ks::shareAnonymousAnalytics).set(false);
    f.model().boolSetting(ks::shareAnonymousAnalytics).set(true);
    // The model goes before the queued tasks get their turn.
    f.destroyModel();
    f.scheduler.runPosted();
    // Neither the queued reports nor the launch tracking reach anything.
    EXPECT_THAT(f.tracker.names(), IsEmpty());
    EXPECT_EQ(f.log.filter("track launch").size(), 0);
}

// One row per destructive dialog: raise is the model method that puts it up, and destructive is
// the expected title of its first button.
struct ConfirmationCase {
    const char* what;
    void (ZemboSettingsViewModel::*raise)();
    SettingsAlertKind kind;
    QString title;
    QString message;
    QString destructive;
};

// The three dialogs with the exact wording each must show.
const std::vector<ConfirmationCase> kConfirmations = {
    {"reset usage", &ZemboSettingsViewModel::confirmResetUsage, SettingsAlertKind::resetUsage,
     "Reset all usage history?",
     "This clears saved usage totals, charts, speed samples, and network breakdown history on this computer.", "Reset"},
    {"reset naming", &ZemboSettingsViewModel::confirmResetNaming, SettingsAlertKind::resetNaming,
     "Reset local network naming cache?",
     "Zembo will forget the last remembered Wi-Fi, hotspot, and wired labels and detect them again.", "Reset"},
    {"clear stored data", &ZemboSettingsViewModel::confirmClearStoredData, SettingsAlertKind::clearStoredData,
     "Clear all stored data?", "This clears local Zembo data and preferences on this computer. It cannot be undone.",
     "Clear"},
};

TEST_F(SettingsWindowTest, ConfirmationsNameTheConsequenceAndCancelChangesNothing) {
    // A stored unit other than the default makes any clearing of data visible after a cancel.
    f.defaults.setString(ks::usageUnits, "megabytes");
    for (const ConfirmationCase& c : kConfirmations) {
        SCOPED_TRACE(c.what);
        (f.model().*c.raise)();
        // The alert is taken as a value, so its buttons can still be used after it closes.
        const std::optional<SettingsAlert> alert = f.model().presentedAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->kind, c.kind);
        EXPECT_EQ(alert->title, c.title);
        EXPECT_EQ(alert->message, c.message);
        // Asserted first, so indexing both buttons below stays in range.
        ASSERT_EQ(alert->buttons.size(), 2u);
        EXPECT_EQ(alert->buttons[0].title, c.destructive);
        EXPECT_EQ(alert->buttons[0].role, SettingsButtonRole::destructive);
        EXPECT_EQ(alert->buttons[1].title, "Cancel");
        EXPECT_EQ(alert->buttons[1].role, SettingsButtonRole::cancel);

        // Cancel closes the alert.
        alert->buttons[1].action();
        EXPECT_FALSE(f.model().presentedAlert());
        // A sum of zero means neither the usage reset nor the identity refresh ran.
        EXPECT_EQ(f.store.resetCount + f.store.refreshCount, 0);
        // The stored unit survives, so clearing stored data did not run.
        EXPECT_EQ(f.defaults.stringValue(ks::usageUnits), "megabytes");
    }
}

// Confirming runs only its own store action and lowers the model's confirmation flag for that
// dialog.
TEST_F(SettingsWindowTest, ConfirmingResetsRunTheirStoreActionAndLowerTheFlag) {
    f.model().confirmResetUsage();
    f.model().presentedAlert()->buttons[0].action();
    EXPECT_EQ(f.store.resetCount, 1);
    EXPECT_EQ(f.store.refreshCount, 0);
    EXPECT_FALSE(f.model().resetUsageConfirmation());

    f.model().confirmResetNaming();
    f.model().presentedAlert()->buttons[0].action();
    EXPECT_EQ(f.store.resetCount, 1);
    EXPECT_EQ(f.store.refreshCount, 1);
    EXPECT_FALSE(f.model().presentedAlert());
    // Neither reset is reported to analytics.
    EXPECT_THAT(f.events(), IsEmpty());
}

// A store whose actions go into the shared log; its reset also ticks, and
// the tick remembers the network, as the real store's does.
class RecordingStore final : public TelemetryStoreInterface {
public:
    // It keeps references only, so the log and defaults must outlive the store.
    RecordingStore(QStringList& log, UserDefaults& defaults) : log_(log), defaults_(defaults) {}
    // Returns a default-built telemetry value that no action here changes.
    const ZemboTelemetry& telemetry() const override { return value_; }
    void setSelectedPeriod(UsagePeriod) override {}
    void setCustomRange(const ZemboCustomRange&) override {}
    QString exportCSV() const override { return {}; }
    // After logging, the reset writes the last network name, as the tick of the real store does.
    void resetAllUsageData() override {
        log_ << "reset usage";
        defaults_.setString(keys::lastSpecific::networkName, "Home");
    }
    void refreshNetworkIdentity() override { log_ << "refresh identity"; }

private:
    QStringList& log_;
    UserDefaults& defaults_;
    ZemboTelemetry value_;
};

// Clearing must run in order: drop the last result, reset usage, refresh the network identity,
// then remove keys, so that keys written along the way also go.
TEST(ClearAllStoredDataTest, ClearsTheResultResetsRefreshesAndThenRemovesEveryZemboKey) {
    testing::SettingsFixture f;
    QStringList log;
    RecordingStore store(log, f.defaults);
    // The model gets the recording store in place of the fixture's own.
    ZemboSettingsViewModel model(f.dependencies(&store));

    // A saved and restored result gives the clearing a stored key and a live result to remove.
    saveLastResult(SpeedTestResult{100, 10, 5, 1, Date{}}, f.defaults);
    f.session.restoreLastResult();
    f.defaults.setBool(ks::shareAnonymousAnalytics, false);
    f.defaults.setString(ks::usageUnits, "gigabytes");
    f.defaults.setBool(ks::usageSummariesOpenActivityMonitor, false);
    f.defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
    // These three keys fall outside the Zembo. prefix in case or spelling, and all must stay.
    f.defaults.setString("zembo.a", "kept");
    f.defaults.setString("ZemboX.y", "kept");
    f.defaults.setString("Other.key", "kept");
    QObject::connect(&f.session, &SpeedTestSession::resultChanged, [&] { log << "result cleared"; });
    // A change whose key no longer has a stored value is a removal, and only removals are logged.
    QObject::connect(&f.defaults, &UserDefaults::changed, [&](const QString& key) {
        if (!f.defaults.hasStoredValue(key)) log << "removed " + key;
    });

    model.confirmClearStoredData();
    model.presentedAlert()->buttons[0].action();

    // At least five lines: the four checked in order plus the removal of the name the reset wrote.
    ASSERT_GE(log.size(), 5);
    EXPECT_EQ(log.mid(0, 4),
              (QStringList{"removed Zembo.SpeedTest.lastResult", "result cleared", "reset usage", "refresh identity"}));
    // The key the reset's tick wrote went too: removal comes last.
    EXPECT_TRUE(log.contains("removed Zembo.lastSpecificNetworkName"));
    EXPECT_FALSE(f.session.result());
    // Only the three keys outside the prefix remain.
    EXPECT_EQ(f.defaults.storedKeys(), (QStringList{"Other.key", "ZemboX.y", "zembo.a"}));
    // Registered settings read their defaults again; unregistered ones are absent.
    EXPECT_EQ(f.defaults.boolValue(ks::shareAnonymousAnalytics), true);
    // A registered string setting reads its registered default once its stored value is gone.
    EXPECT_EQ(f.defaults.stringValue(ks::usageUnits), "automatic");
    EXPECT_EQ(f.defaults.boolValue(ks::hasCompletedNavigationTutorial), false);
    // A setting with no registered default reads as absent, not as false.
    EXPECT_TRUE(f.defaults.read<bool>(ks::usageSummariesOpenActivityMonitor).isAbsent());
    // Confirming the clear also lowers its confirmation flag.
    EXPECT_FALSE(model.clearStoredDataConfirmation());
}

// The number in each log line follows the count of reports so far, so each page opens after its
// own click has been reported.
TEST_F(SettingsWindowTest, SupportCardReportsItsClickBeforeOpeningThePage) {
    f.model().supportButtonClicked();
    f.model().supportButtonClicked();
    EXPECT_THAT(f.events(), ElementsAre(supportZemboSettingsClicked, supportZemboSettingsClicked));
    EXPECT_EQ(f.log, (QStringList{"support page after 1", "support page after 2"}));
}

}  // namespace
}  // namespace zembo
