#include "app/app_core.h"

#include "fake_clock.h"
#include "fake_notification_service.h"
#include "manual_scheduler.h"
#include "platform/settings_keys.h"
#include "platform/termination_watcher.h"
#include "platform/user_defaults.h"
#include "scripted_login_item_service.h"
#include "store/network_telemetry_store.h"
#include "store/telemetry_store_interface.h"
#include "telemetry/history/telemetry_persistence.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace zembo {
namespace {

// The cores here run on this machine's interfaces and would look up the
// provider and send analytics: every web service is given an address that
// is never requested. Tests never reach the web, and a name lookup runs on a
// pooled thread of Qt's that the exit at the end of a test program (or of a
// child below) can end in a crash while it still runs.
class NoWebServices : public ::testing::Environment {
public:
    void SetUp() override {
        for (const char* variable : {"ZEMBO_IPAPI_BASE_URL", "ZEMBO_TESSIVO_BASE_URL", "ZEMBO_SPEED_TEST_BASE_URL",
                                     "ZEMBO_GA_BASE_URL", "ZEMBO_POSTHOG_HOST"})
            qputenv(variable, "none:");
    }
};
[[maybe_unused]] ::testing::Environment* const noWebServices = ::testing::AddGlobalTestEnvironment(new NoWebServices);

// The whole graph on this machine's real interfaces, with the seams that
// would reach the user's desktop (defaults file, notifications, login item,
// signals) replaced.
struct AppCoreFixture : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults;
    TerminationWatcher watcher;
    testing::ScriptedLoginItemService loginItems;
    testing::FakeNotificationService notifications;
    AppCore core{AppCore::Options{.defaults = &defaults,
                                  .terminationWatcher = &watcher,
                                  .loginItemService = &loginItems,
                                  .notificationService = &notifications,
                                  .historyFilePath = dir.filePath("telemetry-v1.json")}};
};

TEST_F(AppCoreFixture, BuildingDoesNothingUntilLaunch) {
    EXPECT_FALSE(defaults.contains(keys::settings::startOfWeek));
    EXPECT_FALSE(core.telemetryStore().isStarted());
    EXPECT_TRUE(loginItems.calls.empty());
    EXPECT_EQ(notifications.authorizationRequests, 0);
}

// The first value reaches a listener that connected before launch, and by
// then the defaults are registered and the login item follows its setting.
TEST_F(AppCoreFixture, LaunchRegistersDefaultsAndTheLoginItemBeforeTheFirstValue) {
    std::vector<bool> defaultsRegisteredAtValue;
    std::vector<std::size_t> loginCallsAtValue;
    QObject::connect(&core.store(), &TelemetryStoreInterface::telemetryChanged, [&] {
        defaultsRegisteredAtValue.push_back(defaults.stringValue(keys::settings::startOfWeek) == "monday");
        loginCallsAtValue.push_back(loginItems.calls.size());
    });
    core.launch();
    core.launch();  // once only

    ASSERT_EQ(defaultsRegisteredAtValue, std::vector<bool>{true});
    ASSERT_FALSE(loginItems.calls.empty());
    EXPECT_EQ(loginCallsAtValue.front(), loginItems.calls.size());
    EXPECT_TRUE(loginItems.calls.back().startsWith("register ")) << loginItems.calls.back().toStdString();
    // Notifications are on by default, so the one permission prompt is on its way.
    EXPECT_EQ(defaults.boolValue(keys::notifications::authorizationPrompted), true);
}

TEST_F(AppCoreFixture, WillTerminateSavesTheHistory) {
    // An earlier run left one network behind, saved long ago.
    TelemetryPersistenceSnapshot earlier;
    NetworkTotal total;
    total.identityKey = "ethernet|gateway:192.0.2.1";
    total.displayName = "Office LAN";
    total.providerName = "Acme";
    total.receivedBytes = 1000;
    earlier.networkTotals[total.identityKey] = total;
    earlier.savedAt = Date::fromUnixSeconds(1'000'000'000);
    QFile file(dir.filePath("telemetry-v1.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodeTelemetrySnapshot(earlier));
    file.close();

    core.launch();
    EXPECT_EQ(core.telemetryStore().networkTotals().count(total.identityKey), 1u);
    watcher.trigger();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TelemetryPersistenceSnapshot saved = decodeTelemetrySnapshot(file.readAll());
    EXPECT_GT(saved.savedAt, earlier.savedAt);
    EXPECT_EQ(saved.networkTotals.at(total.identityKey).receivedBytes, 1000u);
}

// Will-terminate ends with the settings: what the program wrote until then,
// also in the notice itself, reaches the settings file before it ends.
TEST(AppCoreSettingsTest, WillTerminateWritesPendingSettingsLast) {
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath("defaults.json");
    testing::FakeClock clock(Date::fromUnixSeconds(1'800'000'000));
    testing::ManualScheduler scheduler(&clock);
    UserDefaults defaults(settingsPath, scheduler);
    TerminationWatcher watcher;
    testing::ScriptedLoginItemService loginItems;
    testing::FakeNotificationService notifications;
    AppCore core{AppCore::Options{.defaults = &defaults,
                                  .terminationWatcher = &watcher,
                                  .loginItemService = &loginItems,
                                  .notificationService = &notifications,
                                  .historyFilePath = dir.filePath("telemetry-v1.json"),
                                  .clock = &clock,
                                  .scheduler = &scheduler}};
    QObject::connect(&watcher, &TerminationWatcher::willTerminate,
                     [&] { defaults.setString("Zembo.test.lastWord", "bye"); });
    core.launch();
    ASSERT_TRUE(defaults.hasPendingWrite());

    watcher.trigger();
    EXPECT_FALSE(defaults.hasPendingWrite());
    const UserDefaults written(settingsPath);
    EXPECT_EQ(written.boolValue(keys::notifications::authorizationPrompted), true);
    EXPECT_EQ(written.stringValue("Zembo.test.lastWord"), QString("bye"));
}

// The folder a child process writes in: the test program runs again for
// each exit below, and this names the parent's folder to the child.
constexpr const char* kExitFolderVariable = "ZEMBO_TEST_EXIT_FOLDER";

// The core over files in the folder, with writes of the settings gathered
// until a flush, launched; the history's folder holds an earlier run's file.
struct LaunchedCoreInFolder {
    explicit LaunchedCoreInFolder(const QString& folder)
        : defaults(folder + "/defaults.json", scheduler),
          core{AppCore::Options{.defaults = &defaults,
                                .terminationWatcher = &watcher,
                                .loginItemService = &loginItems,
                                .notificationService = &notifications,
                                .historyFilePath = folder + "/telemetry-v1.json",
                                .clock = &clock,
                                .scheduler = &scheduler}} {
        core.launch();
    }
    testing::FakeClock clock{Date::fromUnixSeconds(1'800'000'000)};
    testing::ManualScheduler scheduler{&clock};
    UserDefaults defaults;
    TerminationWatcher watcher;
    testing::ScriptedLoginItemService loginItems;
    testing::FakeNotificationService notifications;
    AppCore core;
};

// Runs `body` in a child process that writes into a folder of this one's;
// a test's checks then read the folder here.
class AppCoreExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts afresh, with no threads of ours
        const QByteArray given = qgetenv(kExitFolderVariable);
        if (given.isEmpty()) {
            own.emplace();
            folder = own->path();
            qputenv(kExitFolderVariable, folder.toLocal8Bit());
        } else {
            folder = QString::fromLocal8Bit(given);
        }
    }
    void TearDown() override { qunsetenv(kExitFolderVariable); }

    std::optional<QTemporaryDir> own;  // none in the child
    QString folder;
};

// Qt's X11 plugin ends the program with exit(1) from inside the event loop
// when the display connection breaks. What the program holds is saved on
// the way, as at a logout: the history and the settings waiting to be written.
TEST_F(AppCoreExitTest, AnExitSavesTheHistoryAndThePendingSettings) {
    const Date earlierSave = Date::fromUnixSeconds(1'000'000'000);
    if (own) {
        TelemetryPersistenceSnapshot earlier;
        earlier.networkTotals["ethernet|gateway:192.0.2.1"] =
            NetworkTotal{"ethernet|gateway:192.0.2.1", "Office LAN", "Acme", false, 1000, 10};
        earlier.savedAt = earlierSave;
        QFile file(folder + "/telemetry-v1.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encodeTelemetrySnapshot(earlier));
    }
    EXPECT_EXIT(
        {
            LaunchedCoreInFolder launched(folder);
            launched.defaults.setString("Zembo.test.lastWord", "bye");
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");

    QFile file(folder + "/telemetry-v1.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TelemetryPersistenceSnapshot saved = decodeTelemetrySnapshot(file.readAll());
    EXPECT_GT(saved.savedAt, earlierSave);
    EXPECT_EQ(saved.networkTotals.at("ethernet|gateway:192.0.2.1").receivedBytes, 1000u);
    const UserDefaults written(folder + "/defaults.json");
    EXPECT_EQ(written.stringValue("Zembo.test.lastWord"), QString("bye"));
    EXPECT_EQ(written.boolValue(keys::notifications::authorizationPrompted), true);
}

// Once the core is gone, an exit saves nothing and reaches none of its
// objects, nor the watcher that went with it.
TEST_F(AppCoreExitTest, AnExitAfterTheCoreIsGoneTouchesNothingOfIt) {
    EXPECT_EXIT(
        {
            { LaunchedCoreInFolder launched(folder); }
            QFile::remove(folder + "/telemetry-v1.json");
            QFile::remove(folder + "/defaults.json");
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_FALSE(QFile::exists(folder + "/telemetry-v1.json"));
    EXPECT_FALSE(QFile::exists(folder + "/defaults.json"));
}

}  // namespace
}  // namespace zembo
