/*
 * Drives LaunchAtLogin through a scripted login item service, an in-memory UserDefaults, recording
 * analytics and a manual scheduler, and checks the service calls, log lines, remembered path and
 * analytics event for each case. The running program's path comes from a lambda in the
 * dependencies, so temporary locations are simulated by path alone. Analytics events are posted to
 * the scheduler, so each test drains it with runPosted before counting captures. Further tests
 * check which lines are debug-only, that a queued event is dropped once the object is destroyed,
 * and how refreshLaunchAtLogin reads the setting.
 */
#include "app/launch_at_login.h"

#include "captured_log.h"
#include "manual_scheduler.h"
#include "platform/login_item_service.h"
#include "platform/user_defaults.h"
#include "recording_product_analytics.h"
#include "scripted_login_item_service.h"
#include "platform/settings_keys.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::CapturedLog;
using testing::ManualScheduler;
using testing::RecordingProductAnalytics;
using testing::ScriptedLoginItemService;

// kOldPath is a second location used as a remembered path, so its mismatch with kPath makes an
// enabled item count as belonging to another copy.
const QString kPath = "/opt/Zembo/bin/zembo";
const QString kOldPath = "/home/ana/old/zembo";

// One table row: the inputs first, then the expected calls, log lines, remembered path and event.
struct Case {
    const char* name;
    bool enabled;
    QString path;
    // Cast to LoginItemStatus; the row names read 0 as not registered, 1 as enabled, 2 as needing
    // approval, 3 as not found, and 7 as an unknown status.
    int status;
    // Written under registeredBundlePath before the call; an empty optional leaves the key absent.
    std::optional<QString> remembered;
    std::optional<QString> registerError;
    std::optional<QString> unregisterError;
    // Expected:
    std::vector<QString> calls;
    // Lines captured during setLaunchAtLogin, in order; debug lines are included because the test
    // turns them on.
    std::vector<QString> log;
    // Expected registeredBundlePath afterwards; it changes only when a register or unregister
    // succeeds, so failed and approval rows keep what was there.
    std::optional<QString> rememberedAfter;
    // Only successful registrations expect one loginItemAddedSuccessfully capture after the posted
    // tasks run.
    bool capturesEvent;
};

// clang-format off
const Case kCases[] = {
    {"off unregisters", false, kPath, 1, kPath, {}, {}, {"unregister"}, {"Zembo launch at login unregistered."}, {}, false},
    {"off keeps the path when the service refuses", false, kPath, 0, kPath, {}, "nothing is registered", {"unregister"},
     {"Zembo launch at login unregister failed: nothing is registered"}, kPath, false},
    {"off unregisters wherever the program runs", false, "/Volumes/Zembo/zembo", 1, {}, {}, {}, {"unregister"},
     {"Zembo launch at login unregistered."}, {}, false},
    {"mounted volume is skipped", true, "/Volumes/Zembo/zembo", 0, {}, {}, {}, {},
     {"Zembo launch at login skipped because the app is running from a temporary location: /Volumes/Zembo/zembo"},
     {}, false},
    {"translocated copy is skipped", true, "/private/var/AppTranslocation/X/d/zembo", 0, {}, {}, {}, {},
     {"Zembo launch at login skipped because the app is running from a temporary location: "
      "/private/var/AppTranslocation/X/d/zembo"},
     {}, false},
    {"removable media is skipped", true, "/media/ana/USB/zembo", 0, {}, {}, {}, {},
     {"Zembo launch at login skipped because the app is running from a temporary location: /media/ana/USB/zembo"},
     {}, false},
    {"not registered registers", true, kPath, 0, {}, {}, {}, {"status", "register " + kPath},
     {"Zembo launch at login registered for " + kPath}, kPath, true},
    {"not found registers", true, kPath, 3, {}, {}, {}, {"status", "register " + kPath},
     {"Zembo launch at login registered for " + kPath}, kPath, true},
    {"enabled for this copy does nothing", true, kPath, 1, kPath, {}, {}, {"status"}, {}, kPath, false},
    {"enabled for a moved copy registers again", true, kPath, 1, kOldPath, {}, {}, {"status", "unregister", "register " + kPath},
     {"Zembo launch at login registered for " + kPath}, kPath, true},
    {"enabled with no remembered path registers again", true, kPath, 1, {}, {}, {}, {"status", "unregister", "register " + kPath},
     {"Zembo launch at login registered for " + kPath}, kPath, true},
    {"failed re-registration keeps the old path", true, kPath, 1, kOldPath, {}, "busy", {"status", "unregister"},
     {"Zembo launch at login refresh failed: busy"}, kOldPath, false},
    {"approval needed is only logged", true, kPath, 2, {}, {}, {}, {"status"},
     {"Zembo launch at login requires user approval in Startup Applications."}, {}, false},
    {"unknown status is only logged", true, kPath, 7, kOldPath, {}, {}, {"status"},
     {"Zembo launch at login has an unknown status: 7"}, kOldPath, false},
    {"failed registration stores nothing", true, kPath, 0, {}, "disk full", {}, {"status", "register " + kPath},
     {"Zembo launch at login registration failed: disk full"}, {}, false},
};
// clang-format on

// Shows the program's debug lines while it lives, as
// QT_LOGGING_RULES="zembo.debug=true" does.
struct DebugLinesShown {
    DebugLinesShown() { QLoggingCategory::setFilterRules(QStringLiteral("zembo.debug=true")); }
    // Clearing the rules on exit keeps debug lines from showing in tests that run later in the
    // same process.
    ~DebugLinesShown() { QLoggingCategory::setFilterRules(QString()); }
};

TEST(LaunchAtLoginTest, EveryStatusAndOutcome) {
    const DebugLinesShown debugLines;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptedLoginItemService service;
        service.currentStatus = static_cast<LoginItemStatus>(c.status);
        service.registerError = c.registerError;
        service.unregisterError = c.unregisterError;
        UserDefaults defaults;
        // Only rows with a remembered path write it, so the rest start with the key absent.
        if (c.remembered) defaults.setString(keys::launchAtLogin::registeredBundlePath, *c.remembered);
        RecordingProductAnalytics analytics;
        ManualScheduler scheduler;
        // The lambda returns the row's path as the running location, which is all the
        // temporary-location rows vary.
        LaunchAtLogin launchAtLogin({service, defaults, analytics, scheduler, [&c] { return c.path; }});

        // Capture starts after construction, so the expected lines cover setLaunchAtLogin alone.
        CapturedLog log;
        launchAtLogin.setLaunchAtLogin(c.enabled);

        EXPECT_EQ(service.calls, c.calls);
        EXPECT_EQ(log.take(), c.log);
        EXPECT_EQ(defaults.stringValue(keys::launchAtLogin::registeredBundlePath), c.rememberedAfter);
        // The event goes out from a main-thread task, after the call returned.
        EXPECT_TRUE(analytics.captures.empty());
        // Checking analytics before and after runPosted proves the event is deferred to a posted
        // task rather than sent inside the call.
        scheduler.runPosted();
        EXPECT_EQ(analytics.count(ZemboPostHogEvent::loginItemAddedSuccessfully), c.capturesEvent ? 1u : 0u);
        EXPECT_EQ(analytics.captures.size(), c.capturesEvent ? 1u : 0u);
    }
}

TEST(LaunchAtLoginTest, RoutineOutcomesAreDebugLinesAndFailuresAreNot) {
    // A first start registers; that is no news on the terminal. A failure is.
    ScriptedLoginItemService service;
    service.registerError = "disk full";
    UserDefaults defaults;
    RecordingProductAnalytics analytics;
    ManualScheduler scheduler;
    LaunchAtLogin launchAtLogin({service, defaults, analytics, scheduler, [] { return kPath; }});
    CapturedLog log;
    launchAtLogin.setLaunchAtLogin(true);
    // Debug lines are not turned on here, so only the failure line appears: failures are logged
    // above debug level.
    EXPECT_EQ(log.take(), std::vector<QString>{"Zembo launch at login registration failed: disk full"});

    service.registerError.reset();
    // With the error cleared, a successful register and an unregister both log at debug level
    // only, so nothing is captured.
    launchAtLogin.setLaunchAtLogin(true);
    launchAtLogin.setLaunchAtLogin(false);
    EXPECT_EQ(log.take(), std::vector<QString>{});
}

TEST(LaunchAtLoginTest, TheEventStillQueuedWhenTheObjectIsGoneIsDropped) {
    ScriptedLoginItemService service;
    UserDefaults defaults;
    RecordingProductAnalytics analytics;
    ManualScheduler scheduler;
    auto launchAtLogin = std::make_unique<LaunchAtLogin>(
        LaunchAtLogin::Dependencies{service, defaults, analytics, scheduler, [] { return kPath; }});
    launchAtLogin->setLaunchAtLogin(true);
    ASSERT_EQ(service.calls, (std::vector<QString>{"status", "register " + kPath}));
    // Destroying the object before the scheduler runs must stop the posted task from capturing,
    // even though the task is still queued.
    launchAtLogin.reset();
    scheduler.runPosted();
    EXPECT_TRUE(analytics.captures.empty());
}

TEST(LaunchAtLoginTest, RefreshFollowsTheSettingAndCountsAnythingButFalseAsOn) {
    struct RefreshCase {
        const char* name;
        std::optional<DefaultsValue> stored;
        bool registers;
    };
    // clang-format off
    const RefreshCase cases[] = {
        {"absent", std::nullopt, true},
        {"true", true, true},
        {"false", false, false},
        {"a text", QString("false"), true},
        {"a number", qint64(0), true},
    };
    // clang-format on
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLoginItemService service;
        UserDefaults defaults;
        // set accepts any DefaultsValue, so a text "false" and a number 0 can sit under a bool
        // key; only a stored bool false turns the feature off.
        if (c.stored) defaults.set(keys::settings::launchAtLogin, *c.stored);
        RecordingProductAnalytics analytics;
        ManualScheduler scheduler;
        LaunchAtLogin launchAtLogin({service, defaults, analytics, scheduler, [] { return kPath; }});
        CapturedLog log;
        launchAtLogin.refreshLaunchAtLogin();
        const std::vector<QString> expected =
            c.registers ? std::vector<QString>{"status", "register " + kPath} : std::vector<QString>{"unregister"};
        EXPECT_EQ(service.calls, expected);
    }
}

}  // namespace
}  // namespace zembo
