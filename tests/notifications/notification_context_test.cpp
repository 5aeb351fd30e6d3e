/*
 * Tests makeNotificationContext, which turns a network entry, today's download and upload byte
 * counts, a speed in Mbps and the stored settings into the texts that templates fill in. The
 * helper network() builds a NetworkUsage with only a name and a connection flag. The cases cover
 * how the shown network name and status are derived, how bytes and the rate are formatted and
 * follow the usage-units setting, and that the total saturates instead of wrapping.
 */
#include "notifications/notification_context.h"
#include "notifications/notification_templates.h"
#include "platform/user_defaults.h"
#include "telemetry/model/telemetry_samples.h"

#include <gtest/gtest.h>

#include <limits>

namespace zembo {
namespace {

// Only name and isConnected are set; every other NetworkUsage field keeps its default.
NetworkUsage network(const QString& name, bool connected) {
    NetworkUsage entry;
    entry.name = name;
    entry.isConnected = connected;
    return entry;
}

struct NameCase {
    QString name;
    bool connected;
    QString expectedName;
    QString expectedStatus;
};

TEST(NotificationContextTest, NetworkNameAndStatus) {
    // A prefix ending in a bullet is dropped, so "Wi-Fi • Home" shows as "Home". networkName and
    // networkLabel are expected to match in every case.
    const NameCase cases[] = {
        {QStringLiteral("Wi-Fi \u2022 Home"), true, "Home", "Online"},
        {"Office", false, "Office", "Disconnected"},
        // A nameless network reads "Current network" while connected, "Disconnected" otherwise.
        {"", true, "Current network", "Online"},
        {"  ", false, "Disconnected", "Disconnected"},
        {QStringLiteral("Hotspot \u2022 "), false, "Disconnected", "Disconnected"},
        {"Disconnected", false, "Disconnected", "Disconnected"},
    };
    UserDefaults defaults;
    for (const auto& c : cases) {
        const auto context = makeNotificationContext(network(c.name, c.connected), 0, 0, 0, defaults);
        EXPECT_EQ(context.networkName, c.expectedName) << c.name.toStdString();
        EXPECT_EQ(context.networkLabel, c.expectedName) << c.name.toStdString();
        EXPECT_EQ(context.status, c.expectedStatus) << c.name.toStdString();
    }
}

TEST(NotificationContextTest, TodaysBytesAndRateAsTexts) {
    UserDefaults defaults;
    // 1.5e9 downloaded plus 2.5e8 uploaded gives 1.75e9 bytes, shown as "1.75 GB". Units step by
    // 1000, so 2.5e8 bytes is "250 MB".
    const auto context = makeNotificationContext(network("Home", true), 1'500'000'000, 250'000'000, 87.5, defaults);
    EXPECT_EQ(context.total, "1.75 GB");
    EXPECT_EQ(context.download, "1.5 GB");
    EXPECT_EQ(context.upload, "250 MB");
    EXPECT_EQ(context.speed, "87.5 Mbps");
    EXPECT_EQ(context.previousNetworkName, "");
    EXPECT_EQ(context.latency, "Unknown");
    EXPECT_EQ(context.speedMbps, 87.5);
    EXPECT_FALSE(context.uploadMbps.has_value());
    EXPECT_FALSE(context.latencyMs.has_value());
    // The tick's context never steers the speed-test list away from its base set.
    EXPECT_EQ(speedTestTemplates(context).size(), 6u);

    // The byte texts follow the usage-units setting.
    defaults.setString("Zembo.settings.usageUnits", "megabytes");
    // With the megabytes setting, the same 1.75e9 bytes read "1750 MB". A speed of 0 is shown in
    // Kbps, as "0 Kbps".
    const auto inMegabytes = makeNotificationContext(network("Home", true), 1'500'000'000, 250'000'000, 0, defaults);
    EXPECT_EQ(inMegabytes.total, "1750 MB");
    EXPECT_EQ(inMegabytes.speed, "0 Kbps");
}

TEST(NotificationContextTest, TotalSaturatesInsteadOfWrapping) {
    UserDefaults defaults;
    const auto max = std::numeric_limits<std::uint64_t>::max();
    // Download at the 64-bit maximum plus 2 uploaded bytes would wrap, so the total stays at the
    // maximum. About 1.8447e19 bytes divided by 1e15 rounds to "18447 PB", the same text as the
    // download. Two bytes round to "0 KB".
    const auto context = makeNotificationContext(network("Home", true), max, 2, 0, defaults);
    EXPECT_EQ(context.total, "18447 PB");
    EXPECT_EQ(context.download, "18447 PB");
    EXPECT_EQ(context.upload, "0 KB");
}

}  // namespace
}  // namespace zembo
