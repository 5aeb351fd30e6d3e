// The completion notification's network label, its context and its gates.
#include "speedtest/speed_test_notification.h"

#include "notifications/notification_gating.h"
#include "platform/calendar.h"
#include "platform/user_defaults.h"
#include "qt_printers.h"
#include "telemetry/model/zembo_telemetry.h"
#include "platform/settings_keys.h"
#include "telemetry_on.h"
#include "time_zones.h"

#include <gtest/gtest.h>

#include <functional>

namespace zembo {
namespace {

using zembo::testing::kBerlin;

using testing::telemetryOn;

// One leading kind word and its separator are dropped, then one space: "Wi-Fi • Home" gives
// "Home". A name that is only the kind keeps it. An empty remainder gives "Current network", and a
// disconnected network reads "Disconnected".
TEST(SpeedTestNotificationTest, NetworkLabelDropsOneKindPrefix) {
    struct Case {
        QString name;
        bool connected;
        QString label;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Wi-Fi • Home"), true, QStringLiteral("Home")},
        {QStringLiteral("WIFI.Office"), true, QStringLiteral("Office")},
        {QStringLiteral("Hotspot · Phone"), true, QStringLiteral("Phone")},
        {QStringLiteral("Ethernet"), true, QStringLiteral("Ethernet")},  // each Ethernet entry needs one more character
        {QStringLiteral("  Ethernet \n"), true, QStringLiteral("Ethernet")},
        {QStringLiteral("Hotspot •  Cafe"), true, QStringLiteral(" Cafe")},  // one space removed, not trimmed again
        {QStringLiteral("Wifi •"), true, QStringLiteral("Current network")},
        {QStringLiteral("Wi-Fi • Home"), false, QStringLiteral("Disconnected")},
    };
    // The name is trimmed before the prefix check, as the "  Ethernet \n" case shows.
    for (const Case& c : cases) {
        EXPECT_EQ(speedTestNetworkLabel(telemetryOn(c.name, c.connected)), c.label) << c.name.toStdString();
    }
}

// Speeds below 1 Mbps are shown in Kbps: 0.4 gives 400 Kbps and 0 gives 0 Kbps. A speed of 1250
// Mbps is shown as 1.25 Gbps. The speed field repeats the download.
TEST(SpeedTestNotificationTest, ContextCarriesTheResultAndTheNetwork) {
    const SpeedTestResult result{94.2, 0.0, 18, 4, Date(1000)};

    ZemboNotificationContext expected;
    expected.download = QStringLiteral("94.2 Mbps");
    expected.upload = QStringLiteral("0 Kbps");
    expected.speed = QStringLiteral("94.2 Mbps");
    expected.networkName = QStringLiteral("Home");
    expected.networkLabel = QStringLiteral("Home");
    expected.status = QStringLiteral("Online");
    expected.latency = QStringLiteral("18 ms");
    expected.speedMbps = 94.2;
    expected.uploadMbps = 0.0;  // present although 0
    expected.latencyMs = 18;
    EXPECT_EQ(speedNotificationContext(result, telemetryOn(QStringLiteral("Wi-Fi • Home"))), expected);

    // When offline, status, network name and label all read "Disconnected" whatever the network is
    // called.
    const auto offline = speedNotificationContext(result, telemetryOn(QStringLiteral("Wi-Fi • Home"), false));
    EXPECT_EQ(offline.status, "Disconnected");
    EXPECT_EQ(offline.networkName, "Disconnected");
    EXPECT_EQ(offline.networkLabel, "Disconnected");

    const auto fast = speedNotificationContext({1250.0, 0.4, 0, 0, Date(0)}, telemetryOn(QStringLiteral("Lab")));
    EXPECT_EQ(fast.download, "1.25 Gbps");
    EXPECT_EQ(fast.upload, "400 Kbps");
    EXPECT_EQ(fast.latency, "0 ms");
    EXPECT_EQ(fast.latencyMs, 0);
}

// A notification is allowed only with notifications and speed alerts on, a frequency that permits
// it and a time outside quiet hours; the high-usage switch has no effect.
TEST(SpeedTestNotificationTest, GatesFollowFrequencySwitchesAndQuietHours) {
    const Calendar calendar(kBerlin);
    // The times are built in the Berlin zone, the same zone passed to the gate, so 23:30 is a
    // local time.
    const Date morning = calendar.date(2026, 3, 11, 10, 0);
    const Date night = calendar.date(2026, 3, 11, 23, 30);
    // Quiet hours from 22 to 7 wrap past midnight: 23:30 falls inside them, 10:00 outside.
    const auto quiet = [](UserDefaults& d) {
        d.setBool(keys::settings::quietHoursEnabled, true);
        d.setInteger(keys::settings::quietHoursStartHour, 22);
        d.setInteger(keys::settings::quietHoursEndHour, 7);
    };
    struct Case {
        const char* name;
        std::function<void(UserDefaults&)> set;
        Date now;
        bool allowed;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"nothing set", [](UserDefaults&) {}, night, true},
        {"tobrin", [](UserDefaults& d) { d.setString(keys::settings::notificationFrequency, "tobrin"); },
         morning, false},
        {"spicy", [](UserDefaults& d) { d.setString(keys::settings::notificationFrequency, "spicy"); },
         morning, true},
        {"notifications off",
         [](UserDefaults& d) { d.setBool(keys::settings::notificationsEnabled, false); }, morning, false},
        {"speed alerts off",
         [](UserDefaults& d) { d.setBool(keys::settings::notificationSpeedAlerts, false); }, morning, false},
        {"high-usage alerts off does not matter",
         [](UserDefaults& d) { d.setBool(keys::settings::notificationHighUsage, false); }, morning, true},
        {"inside quiet hours", quiet, night, false},
        {"outside quiet hours", quiet, morning, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case gets a fresh UserDefaults, so no setting carries over. With nothing set, quiet
        // hours are off, which is why the night time is allowed.
        UserDefaults defaults;
        c.set(defaults);
        EXPECT_EQ(speedTestNotificationAllowed(defaults, c.now, kBerlin), c.allowed) << c.name;
    }
}

}  // namespace
}  // namespace zembo
