// The seven pages as data: their rows, status texts, buttons and what the
// buttons do; CSV export, diagnostics and the desktop actions.
#include "captured_log.h"
#include "file_size_limit.h"
#include "qt_printers.h"
#include "settings_fixture.h"
#include "ui/settings/settings_desktop_actions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace zembo {
namespace {

namespace ks = keys::settings;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using enum ZemboPostHogEvent;
using Section = ZemboSettingsSection;
using Kind = SettingsItemKind;
using Auth = NotificationAuthorization;
using Location = LocationAuthorizationStatus;

// Helpers find page items by title in a page built by the model. A missing title records a failure
// instead of crashing.
class SettingsSectionsTest : public ::testing::Test {
protected:
    // Each call builds a new page snapshot, so tests call it again after a change to see new
    // values.
    SettingsPage page(Section section) { return f.model().page(section); }

    // Returns the first item with a matching title.
    const SettingsPageItem& item(const SettingsPage& page, const QString& title) {
        for (const SettingsPageItem& item : page.items) {
            if (item.title == title) return item;
        }
        ADD_FAILURE() << "no item " << title.toStdString();
        // A static empty item gives the caller something to read after the failure, so the test
        // can go on.
        static const SettingsPageItem none;
        return none;
    }
    const SettingsPopupSpec& popup(const SettingsPage& page, const QString& title) {
        // std::get throws std::bad_variant_access when the accessory holds another kind, which
        // fails the test.
        return std::get<SettingsPopupSpec>(item(page, title).accessory);
    }
    const SettingsSwitchSpec& toggle(const SettingsPage& page, const QString& title) {
        return std::get<SettingsSwitchSpec>(item(page, title).accessory);
    }
    const SettingsButtonSpec& button(const SettingsPage& page, const QString& row, const QString& title) {
        // Searches the buttons of the row's buttons accessory by title.
        for (const SettingsButtonSpec& b : std::get<SettingsButtonsSpec>(item(page, row).accessory).buttons) {
            if (b.title == title) return b;
        }
        ADD_FAILURE() << "no button " << title.toStdString();
        static const SettingsButtonSpec none;
        return none;
    }
    QString popupTitle(const SettingsPage& page, const QString& title) {
        const SettingsPopupSpec& spec = popup(page, title);
        // The title the popup button would show, using the same selection rule as the controls
        // tests.
        return popupButtonTitle(spec.options, spec.selection.get());
    }

    testing::SettingsFixture f;
};

// Counts each item kind per page. Notifications appears twice because enabling quiet hours adds
// two rows and two dividers.
TEST_F(SettingsSectionsTest, EachPageHasItsGroupTitleRowsAndDividersBetweenThem) {
    struct Case {
        Section section;
        bool quietHours;
        QString title;
        std::size_t rows, statusLines, textBlocks, dividers;
    };
    const std::vector<Case> cases = {
        {Section::general, false, "General", 7, 0, 0, 6},
        {Section::networkTracking, false, "Network Tracking", 3, 1, 0, 3},
        {Section::usage, false, "Usage", 5, 0, 0, 4},
        {Section::notifications, false, "Notifications", 9, 0, 0, 8},
        {Section::notifications, true, "Notifications", 11, 0, 0, 10},
        {Section::speedTest, false, "Speed Test", 4, 1, 0, 4},
        {Section::privacy, false, "Privacy", 3, 0, 4, 6},
        {Section::about, false, "About Zembo", 1, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.title + (c.quietHours ? " with quiet hours" : "")));
        // Set before each page is built, because the notifications page reads it.
        f.defaults.setBool(ks::quietHoursEnabled, c.quietHours);
        const SettingsPage p = page(c.section);
        EXPECT_EQ(p.groupTitle, c.title);
        EXPECT_EQ(p.count(Kind::row), c.rows);
        EXPECT_EQ(p.count(Kind::statusLine), c.statusLines);
        EXPECT_EQ(p.count(Kind::textBlock), c.textBlocks);
        EXPECT_EQ(p.count(Kind::divider), c.dividers);
        // Dividers only ever stand between two other items.
        ASSERT_FALSE(p.items.empty());
        EXPECT_NE(p.items.front().kind, Kind::divider);
        EXPECT_NE(p.items.back().kind, Kind::divider);
        for (std::size_t i = 1; i < p.items.size(); ++i) {
            // Each adjacent pair holds exactly one divider, so items strictly alternate. For
            // example, General's 7 rows and 6 dividers make 13 items.
            EXPECT_TRUE((p.items[i].kind == Kind::divider) != (p.items[i - 1].kind == Kind::divider)) << i;
        }
    }
}

TEST_F(SettingsSectionsTest, QuietHourRowsStandBetweenQuietHoursAndTheFrequency) {
    f.defaults.setBool(ks::quietHoursEnabled, true);
    // A stored end hour beside the registered start hour, so both sources show.
    f.defaults.setInteger(ks::quietHoursEndHour, 6);
    QStringList titles;
    for (const SettingsPageItem& i : page(Section::notifications).items) {
        if (i.kind == Kind::row) titles << i.title;
    }
    EXPECT_EQ(titles, (QStringList{"Enable notifications", "Notification sound", "Network changes", "Summaries",
                                   "High usage", "Speed alerts", "Quiet hours", "Quiet hours start", "Quiet hours end",
                                   "Notification frequency", "Desktop permission"}));
    const SettingsPage p = page(Section::notifications);
    // Nothing was stored for the start, so the registered 22 is shown.
    EXPECT_EQ(std::get<SettingsHourPopupSpec>(item(p, "Quiet hours start").accessory).selection.get(), 22);
    EXPECT_EQ(std::get<SettingsHourPopupSpec>(item(p, "Quiet hours end").accessory).selection.get(), 6);
}

TEST_F(SettingsSectionsTest, WithNothingStoredThePagesShowTheDefaults) {
    const SettingsPage general = page(Section::general);
    EXPECT_TRUE(toggle(general, "Launch Zembo at login").isOn.get());
    EXPECT_FALSE(toggle(general, "Show Zembo in the task bar").isOn.get());
    // The stored identifier "adaptive" is shown through its label.
    EXPECT_EQ(popupTitle(general, "Tray display"), "Breakdown-aware");
    EXPECT_EQ(popupTitle(general, "Default opening view"), "Usage");
    EXPECT_EQ(popupTitle(general, "Appearance"), "System");
    EXPECT_FALSE(toggle(general, "Trigger tray window on hover").isOn.get());
    EXPECT_TRUE(toggle(general, "Usage notifications open the system monitor").isOn.get());

    const SettingsPage usage = page(Section::usage);
    EXPECT_EQ(popupTitle(usage, "Default usage period"), "Session");
    EXPECT_EQ(popupTitle(usage, "Units"), "Automatic");
    EXPECT_EQ(popupTitle(usage, "Start of week"), "Monday");
    EXPECT_EQ(popupTitle(page(Section::notifications), "Notification frequency"), "Normal");
    EXPECT_EQ(popupTitle(page(Section::speedTest), "Preferred speed test mode"), "Quick");
    EXPECT_EQ(popupTitle(page(Section::speedTest), "Share card style"), "Automatic");

    // A stored text that is no option shows the first option and stays stored.
    f.defaults.setString(ks::appearance, "sepia");
    // The unknown "sepia" falls back to the first option's label for display.
    EXPECT_EQ(popupTitle(page(Section::general), "Appearance"), "System");
    // Reading does not rewrite the stored value.
    EXPECT_EQ(f.defaults.stringValue(ks::appearance), "sepia");
}

TEST_F(SettingsSectionsTest, PopupsListTheirOptionsInOrderAndStoreTheIdentifier) {
    std::vector<ZemboSettingsPopupOption> periods = defaultUsagePeriodOptions();
    // Twelve period options; ids are the texts stored in defaults, e.g. "Last 30 Days" shown as
    // "30 Days".
    ASSERT_EQ(periods.size(), 12u);
    EXPECT_EQ(periods[1], (ZemboSettingsPopupOption{"30 mins", "30 Minutes", std::nullopt}));
    EXPECT_EQ(periods[9], (ZemboSettingsPopupOption{"Last 30 Days", "30 Days", std::nullopt}));
    EXPECT_EQ(periods.back().id, "This Year");
    EXPECT_EQ(trayDisplayOptions(),
              (std::vector<ZemboSettingsPopupOption>{
                  {"usage", "Usage", {}}, {"speed", "Speed", {}}, {"adaptive", "Breakdown-aware", {}}}));
    EXPECT_EQ(notificationFrequencyOptions(),
              (std::vector<ZemboSettingsPopupOption>{
                  {"tobrin", "Tobrin", {}}, {"calm", "Calm", {}}, {"normal", "Normal", {}}, {"spicy", "Spicy", {}}}));

    // Choosing "MB" stores "megabytes"; choosing it again sends nothing.
    const SettingsPage usage = page(Section::usage);
    // Two identical choices in a row.
    popup(usage, "Units").selection.set("megabytes");
    popup(usage, "Units").selection.set("megabytes");
    EXPECT_EQ(f.defaults.stringValue(ks::usageUnits), "megabytes");
    popup(page(Section::notifications), "Notification frequency").selection.set("tobrin");
    EXPECT_EQ(f.defaults.stringValue(ks::notificationFrequency), "tobrin");
    // Two captures in all, one for units and one for frequency, so the repeated choice sent
    // nothing.
    EXPECT_EQ(f.analytics.captures.size(), 2u);
    // The captured property carries the catalogue's short name of the setting.
    EXPECT_EQ(f.analytics.captures[1].properties.at("setting"), "notificationFrequency");
}

TEST(SettingsStatusTextTest, LoginItemTexts) {
    const std::vector<std::pair<int, QString>> cases = {
        {0, "If Zembo runs from a temporary or removable location, move it to a permanent folder first."},
        {1, "Zembo is registered to start when you log in."},
        {2, "The desktop needs you to switch Zembo on in Startup Applications."},
        {3, "Zembo's entry in Startup Applications cannot be read."},
        {4, "The system returned an unknown launch-at-login state."},
        {-1, "The system returned an unknown launch-at-login state."},
    };
    for (const auto& [status, text] : cases) {
        // The values 4 and -1 lie outside the named statuses and both fall back to the
        // unknown-state text.
        EXPECT_EQ(loginItemStatusText(static_cast<LoginItemStatus>(status)), text) << status;
    }
}

TEST(SettingsStatusTextTest, LocationTextsAndRequestOnlyUntilAuthorizedAlways) {
    const std::vector<std::tuple<int, QString, bool>> cases = {
        {0, "Location permission has not been requested yet.", true},
        {1, "This computer restricts location permission changes.", true},
        {2, "The system is blocking network names. Zembo may show generic labels until this is allowed.", true},
        {3, "Wi-Fi and hotspot names can be read correctly.", false},
        {4, "The system returned an unknown location permission state.", true},
        {9, "The system returned an unknown location permission state.", true},
    };
    for (const auto& [status, text, request] : cases) {
        EXPECT_EQ(locationStatusText(static_cast<Location>(status)), text) << status;
        // Requesting stays possible for every status except 3, including unknown values.
        EXPECT_EQ(locationRequestEnabled(static_cast<Location>(status)), request) << status;
    }
}

TEST(SettingsStatusTextTest, NotificationTextsAndRequestOnlyUntilAuthorized) {
    // clang-format off
    const std::vector<std::tuple<int, bool, QString, bool>> cases = {
        {0, false, "Zembo will ask before showing network and usage notifications.", true},
        {1, true, "Notifications are blocked for Zembo. Open the desktop's notification settings to allow them again.", true},
        {2, true, "Zembo can show banners and play its custom notification tone.", false},
        {2, false, "Banners are allowed, but notification sounds are disabled in the desktop's notification service.", false},
        {3, true, "The desktop's notification service can deliver Zembo notifications quietly. You can upgrade this in the desktop's notification settings.", true},
        {4, true, "Zembo has temporary notification access.", true},
        {7, true, "The desktop's notification service returned an unknown notification state.", true},
    };
    // clang-format on
    for (const auto& [status, sound, text, request] : cases) {
        // Status 2's text depends on the sound flag; the other statuses ignore it.
        EXPECT_EQ(notificationPermissionDetail(static_cast<Auth>(status), sound), text) << status;
        // Among these cases only status 2 disables the request button, so the provisional status 3
        // can still request.
        EXPECT_EQ(notificationRequestEnabled(static_cast<Auth>(status)), request) << status;
    }
}

TEST_F(SettingsSectionsTest, PermissionRowsFollowTheModelAndTheirButtonsAct) {
    f.location->status = Location::NotDetermined;
    f.loginItems.currentStatus = LoginItemStatus::requiresApproval;
    f.notifications.settings = {Auth::denied, true};
    // The page reads statuses the model collected on appear. runPosted lets work queued on the
    // manual scheduler run first.
    f.model().appear();
    f.scheduler.runPosted();

    EXPECT_EQ(item(page(Section::general), "Launch Zembo at login").detail,
              "The desktop needs you to switch Zembo on in Startup Applications.");
    SettingsPage network = page(Section::networkTracking);
    EXPECT_EQ(item(network, "Current network detection status").detail,
              "Location permission has not been requested yet.");
    // Linux asks for no location permission: no row offers to ask again.
    for (const SettingsPageItem& row : network.items) EXPECT_NE(row.title, "Ask for location permission again");
    // A change arrives through the manager and changes the page.
    f.location->changeAuthorization(Location::AuthorizedAlways);
    // Rebuilt so the page reflects the status delivered through the callback.
    network = page(Section::networkTracking);
    EXPECT_EQ(item(network, "Current network detection status").detail,
              "Wi-Fi and hotspot names can be read correctly.");

    SettingsPage notifications = page(Section::notifications);
    EXPECT_EQ(item(notifications, "Enable notifications").detail,
              "Notifications are blocked for Zembo. Open the desktop's notification settings to allow them again.");
    // Switching notifications off does not change what the desktop allows.
    toggle(notifications, "Enable notifications").isOn.set(false);
    // The detail still shows the desktop's denial after the switch is turned off.
    EXPECT_EQ(item(page(Section::notifications), "Enable notifications").detail,
              "Notifications are blocked for Zembo. Open the desktop's notification settings to allow them again.");
    // Drops the capture caused by the toggle, so the next check sees only the request's events.
    f.analytics.clear();
    f.notifications.grants = true;
    // The fake now grants, so the request below moves the status to authorized.
    button(notifications, "Desktop permission", "Request").action();
    EXPECT_EQ(f.notifications.authorizationRequests, 0);  // a task on the main thread
    f.scheduler.runPosted();
    EXPECT_EQ(f.notifications.authorizationRequests, 1);
    EXPECT_THAT(f.events(), IsEmpty());  // denied before: not a prompt
    // A new page picks up the granted status.
    notifications = page(Section::notifications);
    EXPECT_EQ(item(notifications, "Enable notifications").detail,
              "Zembo can show banners and play its custom notification tone.");
    // Once authorized, the request button is disabled.
    EXPECT_FALSE(button(notifications, "Desktop permission", "Request").enabled);
}

TEST_F(SettingsSectionsTest, SettingsPagesOpenTheDesktopsOwnPagesWhereOneIsInstalled) {
    // Two settings programs installed at once.
    f.programs.installed = {"systemsettings", "gnome-control-center"};
    // The location settings address goes to a settings program rather than to the URL opener.
    f.model().openURLString(kLocationServicesSettingsAddress);
    button(page(Section::notifications), "Desktop permission", "Open Settings").action();
    // Each action starts the chosen program once, with a page argument for location or
    // notifications.
    EXPECT_EQ(f.programs.started, (std::vector<ProgramLaunch>{{"/usr/bin/gnome-control-center", {"location"}},
                                                              {"/usr/bin/gnome-control-center", {"notifications"}}}));
    f.programs.started.clear();
    f.programs.installed = {"nm-connection-editor"};
    // With only the network connection editor installed, the location address starts it with no
    // arguments.
    f.model().openURLString(kLocationServicesSettingsAddress);
    f.programs.installed.clear();
    testing::CapturedLog log;
    // None installed: one warning says so, as for a link nothing opens.
    button(page(Section::notifications), "Desktop permission", "Open Settings").action();
    EXPECT_EQ(log.take(), (std::vector<QString>{"Zembo could not open the notification settings: no desktop "
                                                "settings program is installed."}));
    // The only launch left is the one from the location call.
    EXPECT_EQ(f.programs.started, (std::vector<ProgramLaunch>{{"/usr/bin/nm-connection-editor", {}}}));
    // Neither path falls back to opening a URL.
    EXPECT_THAT(f.workspace.opened, IsEmpty());
    EXPECT_THAT(f.events(), IsEmpty());
}

TEST(OpenURLStringTest, OpensValidAddressesOnly) {
    testing::RecordingWorkspace workspace;
    testing::RecordingDesktopPrograms programs;
    // Empty text, plain words, a relative path and a host containing a space all fail validation,
    // so nothing is opened.
    for (const char* text : {"", "not an address", "relative/path", "http://exa mple.com"}) {
        openURLString(QString::fromLatin1(text), workspace, programs);
    }
    EXPECT_THAT(workspace.opened, IsEmpty());
    // A well-formed absolute https address is passed through as a QUrl.
    openURLString("https://zembo.example/support", workspace, programs);
    EXPECT_THAT(workspace.opened, ElementsAre(QUrl("https://zembo.example/support")));
}

TEST_F(SettingsSectionsTest, NetworkNameIsDisconnectedTrimmedOrDetecting) {
    struct Case {
        QString name;
        bool connected;
        QString text;
    };
    const std::vector<Case> cases = {
        {"Home Wi-Fi", true, "Home Wi-Fi"},
        {"  Cafe \n", true, "Cafe"},
        {"   ", true, "Detecting"},
        {"", true, "Detecting"},
        {"Home Wi-Fi", false, "Disconnected"},
    };
    // Each case publishes new telemetry and reads the row's value. The name is trimmed, blank or
    // empty names read "Detecting", and being disconnected wins over any name.
    for (const Case& c : cases) {
        ZemboTelemetry telemetry;
        telemetry.currentNetwork.name = c.name;
        telemetry.currentNetwork.isConnected = c.connected;
        f.store.publish(telemetry);
        EXPECT_EQ(item(page(Section::networkTracking), "Current network detection status").value, c.text)
            << c.name.toStdString();
    }
}

TEST_F(SettingsSectionsTest, ResetButtonsOnlyRaiseTheirConfirmation) {
    // Pressing the button only sets the confirmation flag.
    button(page(Section::networkTracking), "Reset local network naming cache", "Reset").action();
    EXPECT_TRUE(f.model().resetNamingConfirmation());
    const SettingsPage usage = page(Section::usage);
    // Both the row and its button carry the destructive role.
    EXPECT_EQ(item(usage, "Reset all usage history").role, SettingsButtonRole::destructive);
    EXPECT_EQ(button(usage, "Reset all usage history", "Reset").role, SettingsButtonRole::destructive);
    button(usage, "Reset all usage history", "Reset").action();
    EXPECT_TRUE(f.model().resetUsageConfirmation());
    const SettingsPage privacy = page(Section::privacy);
    EXPECT_TRUE(button(privacy, "Clear all stored data", "Clear").enabled);
    button(privacy, "Clear all stored data", "Clear").action();
    EXPECT_TRUE(f.model().clearStoredDataConfirmation());
    // Neither a reset nor a refresh reached the store; only confirming would do that.
    EXPECT_EQ(f.store.resetCount + f.store.refreshCount, 0);
}

TEST_F(SettingsSectionsTest, LastSpeedTestResultAndItsClearButtonFollowTheSession) {
    auto lastResult = [&] { return item(page(Section::speedTest), "Last speed test result").value; };
    auto clear = [&] { return button(page(Section::speedTest), "Clear last speed test result", "Clear"); };
    // A result saved by an earlier run is not shown until the session loads it.
    saveLastResult(SpeedTestResult{412.6, 48.2, 9, 2, Date{}}, f.defaults);
    EXPECT_EQ(lastResult(), "None");
    EXPECT_FALSE(clear().enabled);

    // Loading makes the session hold the result, and the page follows.
    f.session.restoreLastResult();
    // 412.6 Mbps rounds to 413, and only the download rate is shown.
    EXPECT_EQ(lastResult(), "413 Mbps down");
    ASSERT_TRUE(clear().enabled);
    EXPECT_EQ(item(page(Section::speedTest), "Clear last speed test result").role, SettingsButtonRole::destructive);
    // The upload switch does not change the line.
    toggle(page(Section::speedTest), "Show upload in results").isOn.set(false);
    EXPECT_EQ(lastResult(), "413 Mbps down");

    // Clearing empties both the session and the stored key.
    clear().action();
    EXPECT_EQ(lastResult(), "None");
    EXPECT_FALSE(clear().enabled);
    EXPECT_FALSE(f.defaults.hasStoredValue(keys::speedTest::lastResult));
    // Rates below 1 Mbps switch units: 0.85 Mbps reads as 850 Kbps.
    EXPECT_EQ(lastSpeedTestResultText(SpeedTestResult{0.85, 0, 0, 0, Date{}}), "850 Kbps down");
}

// --- CSV export ---

TEST_F(SettingsSectionsTest, ExportWritesTheStoresTextByteForByte) {
    QTemporaryDir dir;
    // Quotes, doubled quotes and non-Latin characters check that the bytes pass through unchanged.
    f.store.csv = QStringLiteral(
        "kind,period,label,network,total_gb,download_gb,upload_gb\n"
        "network_total,All Time,All Time,\"Caf\u00e9 \"\"Zo\u00eb\"\" \u2615\",1.500000,1.000000,0.500000\n");
    // The path the fake save dialog will return.
    f.exportPath = dir.filePath("usage.csv");
    // The action proposes a file name to the dialog, then writes to the returned path.
    button(page(Section::usage), "Export usage data as CSV", "Export").action();

    EXPECT_EQ(f.proposedNames, (QStringList{"Zembo Usage Export.csv"}));
    QFile file(*f.exportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds exactly the UTF-8 encoding of the store's text.
    EXPECT_EQ(file.readAll(), f.store.csv.toUtf8());
    // A successful export sends no event and raises no alert.
    EXPECT_THAT(f.events(), IsEmpty());
    EXPECT_FALSE(f.model().presentedAlert());
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"usage.csv"}));
}

TEST_F(SettingsSectionsTest, CancellingTheSaveDialogWritesAndReportsNothing) {
    // A nullopt path stands for a cancelled dialog.
    f.exportPath = std::nullopt;
    f.model().exportUsageCSV();
    // The store was never asked for its CSV.
    EXPECT_EQ(f.store.exportCount, 0);
    EXPECT_THAT(f.events(), IsEmpty());
    EXPECT_FALSE(f.model().presentedAlert());
}

TEST_F(SettingsSectionsTest, AFailedWriteReportsTheErrorAndRaisesTheExportAlert) {
    QTemporaryDir dir;
    // A regular file is created so that a path can later be placed beneath it.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path whose parent is a regular file fails also for root.
    f.exportPath = dir.filePath("file/usage.csv");
    f.model().exportUsageCSV();

    ASSERT_EQ(f.analytics.captures.size(), 1u);
    EXPECT_EQ(f.analytics.captures[0].event, appError);
    // The only property names the failing category.
    EXPECT_EQ(f.analytics.captures[0].properties, (std::map<QString, QString>{{"category", "usage_export"}}));
    const std::optional<SettingsAlert> alert = f.model().presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->kind, SettingsAlertKind::exportFailed);
    EXPECT_EQ(alert->title, "Export failed");
    EXPECT_FALSE(alert->message.isEmpty());
    // The alert shows the same message the model keeps as its export error.
    EXPECT_EQ(alert->message, *f.model().exportErrorMessage());
    ASSERT_EQ(alert->buttons.size(), 1u);
    EXPECT_EQ(alert->buttons[0].title, "OK");

    // Dismissed, it stays away until the next failure.
    alert->buttons[0].action();
    // Dismissing with OK clears the stored message, which also removes the alert.
    EXPECT_FALSE(f.model().exportErrorMessage());
    EXPECT_FALSE(f.model().presentedAlert());
    // A new failure raises the alert again and sends a second app_error.
    f.model().exportUsageCSV();
    EXPECT_TRUE(f.model().presentedAlert());
    EXPECT_EQ(f.analytics.captures.size(), 2u);
}

// On a full disk the file an export would replace stays whole, and the
// failure is raised like any other.
TEST_F(SettingsSectionsTest, AFullDiskKeepsTheFileAnExportWouldReplace) {
    QTemporaryDir dir;
    f.exportPath = dir.filePath("usage.csv");
    QFile old(*f.exportPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The existing file holds 12 bytes that must survive the failed export.
    old.write("kind,period\n");
    old.close();
    {
        // The enclosing block ends the 16-byte limit before the old file is read back.
        const testing::FileSizeLimit full(16);
        // Stops the test if the limit could not be applied, since the check below would then prove
        // nothing.
        ASSERT_TRUE(full.active());
        f.model().exportUsageCSV();
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "kind,period\n");
    // Hidden files are listed too, so no partly written temporary file may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"usage.csv"}));
    const std::optional<SettingsAlert> alert = f.model().presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->kind, SettingsAlertKind::exportFailed);
    EXPECT_FALSE(alert->message.isEmpty());
}

// --- diagnostics ---

TEST_F(SettingsSectionsTest, DiagnosticsAreTenLinesWithControlCharactersOfOutsideTextEscaped) {
    ZemboTelemetry telemetry;
    // A network name carrying a newline and an escape sequence would otherwise forge extra
    // diagnostic lines.
    telemetry.currentNetwork.name = QStringLiteral("Evil\nVersion: 9.9.9\x1b[31m");
    telemetry.providerDetails.displayName = QStringLiteral("ISP\tGmbH");
    telemetry.providerDetails.publicIP = QStringLiteral("198.51.100.4");
    telemetry.todayUsedGB = 1.5;
    telemetry.downloadMbps = 250;
    f.store.publish(telemetry);
    // The current panel view appears as its display title, here "Breakdown".
    f.panelView = ZemboPanelView::breakdown;
    // With megabyte units, 1.5 GB used today is reported as 1500 MB.
    f.defaults.setString(ks::usageUnits, "megabytes");

    // Ten lines joined by newlines. Outside text has control characters written as backslash
    // escapes such as \n, \t and \x1b.
    const QString text = f.model().diagnosticsText();
    EXPECT_EQ(text.split('\n'), (QStringList{
                                    "Zembo diagnostics",
                                    "Version: 1.4.0 (142)",
                                    "Application ID: app.zembo.Zembo",
                                    "System: Debian GNU/Linux 12 (bookworm)",
                                    "Current view: Breakdown",
                                    "Network: Evil\\nVersion: 9.9.9\\x1b[31m",
                                    "Provider: ISP\\tGmbH",
                                    "Public IP: 198.51.100.4",
                                    "Today: 1500 MB",
                                    "Live speed: 250 Mbps",
                                }));
    // No trailing newline after the last line.
    EXPECT_FALSE(text.endsWith('\n'));
}

TEST(SettingsIdentityTest, MissingFactsFallBack) {
    // A default-constructed identity with no facts at all.
    const SettingsAppIdentity identity;
    // Each missing fact falls back to a fixed text, e.g. "0.0.0" for the version.
    EXPECT_EQ(identity.appVersionString(), "0.0.0");
    EXPECT_EQ(identity.appBuildString(), "0");
    EXPECT_EQ(identity.bundleIdentifierText(), "app.zembo.Zembo");
    EXPECT_EQ(identity.systemVersionString(), "Linux");
}

TEST_F(SettingsSectionsTest, CopyPutsTheTextOnTheClipboardAndReadsCopiedFor18Seconds) {
    // The first button's title in the "Copy diagnostics" row.
    auto label = [&] {
        return std::get<SettingsButtonsSpec>(item(page(Section::about), "Copy diagnostics").accessory).buttons[0].title;
    };
    EXPECT_EQ(label(), "Copy");
    f.model().copyDiagnostics();
    // The clipboard receives exactly the diagnostics text.
    EXPECT_EQ(f.pasteboard.written, (QStringList{f.model().diagnosticsText()}));
    EXPECT_EQ(label(), "Copied");
    // Second click at t = 1.0 s.
    f.scheduler.advance(1.0);
    f.model().copyDiagnostics();  // a second click one second later
    EXPECT_EQ(f.pasteboard.written.size(), 2);
    // t = 1.79 s: the label still reads "Copied".
    f.scheduler.advance(0.79);
    EXPECT_EQ(label(), "Copied");
    // The first click's reset comes 1.8 s after it, and is not cancelled.
    f.scheduler.advance(0.02);
    EXPECT_EQ(label(), "Copy");
    // t = 2.81 s: the second click's reset has also passed, and the label stays "Copy".
    f.scheduler.advance(1.0);
    EXPECT_EQ(label(), "Copy");
    // Copying sends no product events.
    EXPECT_THAT(f.events(), IsEmpty());
}

TEST_F(SettingsSectionsTest, AboutPageShowsVersionBuildBundleAndSystem) {
    const SettingsPage about = page(Section::about);
    ASSERT_EQ(about.items.front().kind, Kind::aboutHeader);
    // The header joins version and build with a bullet, e.g. "Version 1.4.0 • Build 142".
    EXPECT_EQ(about.items.front().value, QStringLiteral("Version 1.4.0 \u2022 Build 142"));
    EXPECT_EQ(item(about, "Application ID").value, "app.zembo.Zembo");
    // The system description is shown as the detail of the application ID row.
    EXPECT_EQ(item(about, "Application ID").detail, "Debian GNU/Linux 12 (bookworm)");
}

// --- stored data and the desktop ---

TEST(RemoveStoredPreferencesTest, RemovesExactlyTheKeysWithTheCaseSensitivePrefix) {
    UserDefaults defaults;
    registerDefaultSettings(defaults);
    // Three keys under "Zembo." plus the bare "Zembo." are removed. The lowercase "zembo.a",
    // "ZemboX.y" and "Zembo" without a dot are kept.
    for (const char* key : {"Zembo.settings.usageUnits", "Zembo.SpeedTest.lastResult", "Zembo.posthog.hasLaunched",
                            "Zembo.", "zembo.a", "ZemboX.y", "Zembo", "Other.key"}) {
        defaults.setString(QString::fromLatin1(key), "x");
    }
    removeStoredPreferences(defaults);
    // Registered defaults are not stored keys, so they are not listed.
    EXPECT_EQ(defaults.storedKeys(), (QStringList{"Other.key", "Zembo", "ZemboX.y", "zembo.a"}));
    // After removal the read falls back to the registration's "automatic".
    EXPECT_EQ(defaults.stringValue(ks::usageUnits), "automatic");
}

TEST(ActivityMonitorTest, TheFirstInstalledSystemMonitorOfTheListStarts) {
    QStringList names;
    // The fixed list of candidate system monitors.
    for (const ProgramLaunch& candidate : activityMonitorPrograms()) names << candidate.program;
    EXPECT_EQ(names, (QStringList{"gnome-system-monitor", "plasma-systemmonitor", "ksysguard", "mate-system-monitor",
                                  "xfce4-taskmanager", "lxtask", "qps"}));
    struct Case {
        QStringList installed;
        QStringList started;
    };
    // The list's order decides, not the installed order: qps is installed first yet the earlier
    // list entry starts.
    const std::vector<Case> cases = {
        {{"qps", "ksysguard", "gnome-system-monitor"}, {"/usr/bin/gnome-system-monitor"}},
        {{"lxtask", "mate-system-monitor"}, {"/usr/bin/mate-system-monitor"}},
        {{"htop", "top"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        testing::RecordingDesktopPrograms programs;
        programs.installed = c.installed;
        openActivityMonitor(programs);
        QStringList started;
        for (const ProgramLaunch& launch : programs.started) {
            started << launch.program;
            // Monitors start without arguments.
            EXPECT_THAT(launch.arguments, IsEmpty());
        }
        EXPECT_EQ(started, c.started) << c.installed.join(',').toStdString();
    }
}

TEST(DataFolderTest, CreatedWhenMissingAndRevealedAlsoWhenCreationFails) {
    QTemporaryDir dir;
    testing::RecordingDesktopPrograms programs;
    const QString folder = dir.filePath("share/Zembo");
    // A missing folder is created, including its missing parent, before it is revealed.
    openDataFolder(folder, programs);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    openDataFolder(folder, programs);  // already there: revealed unchanged

    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Creation fails because the parent is a regular file, yet the path is still revealed.
    openDataFolder(dir.filePath("file/Zembo"), programs);
    // Without a folder path nothing is revealed.
    openDataFolder(std::nullopt, programs);
    // Three reveals: the new folder, the existing one and the folder that could not be created.
    EXPECT_EQ(programs.revealed, (QStringList{folder, folder, dir.filePath("file/Zembo")}));

    // The history file's folder, under the user's data folder.
    ASSERT_TRUE(dataFolderPath());
    // The data folder path ends in the program's own folder name.
    EXPECT_TRUE(dataFolderPath()->endsWith("/Zembo"));
}

}  // namespace
}  // namespace zembo
