/*
 * Tests the notification template lists: each category's fixed titles, the speed-test list
 * composed from a measured result, and placeholder rendering. speedResult() builds a context
 * holding only the download, upload and ping numbers that steer the speed-test list, and titles()
 * reduces a list to its titles. The speed-test list is a base set of six titles, followed by
 * five-title sets added for high latency and then for weak upload. The checksum and composition
 * tests rely on that layout to cut lists into sets.
 */
#include "notifications/notification_templates.h"
#include "notifications/template_choice.h"

#include <QCryptographicHash>
#include <QStringList>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using Category = ZemboNotificationCategory;

// Every context field not set here keeps its default.
ZemboNotificationContext speedResult(std::optional<double> down, std::optional<double> up,
                                     std::optional<std::int64_t> pingMs) {
    ZemboNotificationContext context;
    context.speedMbps = down;
    context.uploadMbps = up;
    context.latencyMs = pingMs;
    return context;
}

QStringList titles(const std::vector<ZemboNotificationTemplate>& list) {
    QStringList result;
    for (const auto& entry : list) {
        result << entry.title;
    }
    return result;
}

// First remark of each speed-test set, after the common prefix.
const QString kPrefix = QStringLiteral("Speed test: {speed} down, {upload} up, {latency} ping. ");
const QString kSlow = kPrefix + "Technically connected, emotionally absent.";
const QString kMedium = kPrefix + "Perfectly serviceable.";
const QString kFast = kPrefix + "The network is showing off now.";
const QString kHighLatency = kPrefix + "The network answers after a dramatic pause.";
const QString kWeakUpload = kPrefix + "Uploads are moving with caution.";

// Every text of every list, fixed lists in category order and then the five
// speed-test sets (slow, medium, fast, high latency, weak upload): one
// changed letter anywhere changes the digest.
TEST(NotificationTemplatesTest, AllTextsMatchTheirChecksum) {
    QStringList all;
    for (const Category category : allNotificationCategories()) {
        // speedTestComplete is skipped because its list depends on the result and is gathered
        // separately below. Every fixed list must have empty bodies.
        if (category != Category::speedTestComplete) {
            const auto list = templatesForCategory(category, {});
            for (const auto& entry : list) {
                EXPECT_TRUE(entry.body.isEmpty()) << entry.title.toStdString();
            }
            all << titles(list);
        }
    }
    // Slow + high latency + weak upload, then the medium and fast sets alone.
    const QStringList slowComposite = titles(speedTestTemplates(speedResult(1.0, 0.1, 150)));
    ASSERT_EQ(slowComposite.size(), 16);
    const QStringList medium = titles(speedTestTemplates(speedResult(10.0, std::nullopt, std::nullopt)));
    const QStringList fast = titles(speedTestTemplates(speedResult(100.0, std::nullopt, std::nullopt)));
    // Reorders into slow, medium, fast, high latency, weak upload. The slices 0–5, 6–10 and 11–15
    // are the slow, high-latency and weak-upload sets.
    all << slowComposite.mid(0, 6) << medium << fast << slowComposite.mid(6, 5) << slowComposite.mid(11, 5);

    // The speed-test part is 6 + 6 + 6 + 5 + 5 = 28 titles, so the fixed lists account for 280.
    EXPECT_EQ(all.size(), 308);
    const QByteArray digest =
        QCryptographicHash::hash(all.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256);
    // SHA-256 of every title joined by newlines and encoded as UTF-8. Any edit to a title, or to
    // the order, needs this value recomputed.
    EXPECT_EQ(digest.toHex(), "d2fa33a6c801a22850d3d65f95bc33aa378779566c8c45d814659000ea0a8133");
}

TEST(NotificationTemplatesTest, SpotChecksOfFixedLists) {
    const auto switched = templatesForCategory(Category::networkSwitched, {});
    ASSERT_EQ(switched.size(), 5u);
    EXPECT_EQ(switched[3].title, "Now on {networkName}. {previousNetworkName} has left the chat.");
    const auto high = templatesForCategory(Category::highUsageDay, {});
    const auto busiest = templatesForCategory(Category::busiestDayThisMonth, {});
    ASSERT_EQ(high.size(), 8u);
    ASSERT_EQ(busiest.size(), 7u);
    // highUsageDay and busiestDayThisMonth share the title at position 5.
    EXPECT_EQ(high[5], busiest[5]);
    EXPECT_EQ(high[7].title, "{total} used. Heavy use. The meter assumes this was all very necessary.");
    // The unrecognized-network list is identical to the new-network list, entry for entry.
    EXPECT_EQ(templatesForCategory(Category::connectedToUnrecognizedNetwork, {}),
              templatesForCategory(Category::connectedToNewNetwork, {}));
}

// Rendering every template with a full context leaves no braces behind, so
// every placeholder in the tables is one the renderer knows, and the
// product's name survives rendering.
TEST(NotificationTemplatesTest, EveryTemplateRendersCompletely) {
    ZemboNotificationContext context;
    context.total = "1.2 GB";
    context.download = "1 GB";
    context.upload = "200 MB";
    context.speed = "42 Mbps";
    context.networkName = "Home";
    context.previousNetworkName = "Office";
    context.networkLabel = "Home";
    context.status = "Online";
    context.latency = "12 ms";
    context.speedMbps = 1.0;
    context.uploadMbps = 0.1;
    context.latencyMs = 150;
    for (const Category category : allNotificationCategories()) {
        for (const auto& entry : templatesForCategory(category, context)) {
            // The context fills every placeholder and steers the speed-test list to its largest
            // form, so every speed-test set is rendered too.
            const QString rendered = renderTemplate(entry.title, context);
            EXPECT_FALSE(rendered.contains(QLatin1Char('{')) || rendered.contains(QLatin1Char('}')))
                << rendered.toStdString();
            // The product name appears as often after rendering as before, so rendering neither
            // drops nor adds it.
            EXPECT_EQ(entry.title.count("Zembo"), rendered.count("Zembo")) << rendered.toStdString();
        }
    }
}

struct CompositionCase {
    std::optional<double> down;
    std::optional<double> up;
    std::optional<std::int64_t> pingMs;
    QStringList setsInOrder;  // first remark of each set
};

TEST(NotificationTemplatesTest, SpeedTestListFollowsTheResult) {
    // Download below 5 Mbps, or missing, gives the slow set; 5 up to below 50 gives medium; 50 and
    // above gives fast. For 5 down, 18 % is 0.9, yet 1.9 up is still weak because it is below 2.
    // An upload of exactly 0 adds nothing, while 0.5 with no download is weak.
    const CompositionCase cases[] = {
        {4.99, std::nullopt, std::nullopt, {kSlow}},
        {5.0, std::nullopt, std::nullopt, {kMedium}},
        {49.99, std::nullopt, std::nullopt, {kMedium}},
        {50.0, std::nullopt, std::nullopt, {kFast}},
        {std::nullopt, std::nullopt, std::nullopt, {kSlow}},
        // Ping: 100 ms and above adds the high-latency set.
        {100.0, std::nullopt, 99, {kFast}},
        {100.0, std::nullopt, 100, {kFast, kHighLatency}},
        // Upload below 18 % of the download, or below 2 Mbps, is weak.
        {100.0, 17.9, std::nullopt, {kFast, kWeakUpload}},
        {100.0, 18.0, std::nullopt, {kFast}},
        {5.0, 1.9, std::nullopt, {kMedium, kWeakUpload}},
        {5.0, 2.0, std::nullopt, {kMedium}},
        {100.0, 0.0, std::nullopt, {kFast}},
        {std::nullopt, 0.5, std::nullopt, {kSlow, kWeakUpload}},
        {1.0, 0.1, 150, {kSlow, kHighLatency, kWeakUpload}},
        {1.0, 0.1, 20, {kSlow, kWeakUpload}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.down.value_or(-1) << " down, " << c.up.value_or(-1) << " up, "
                                          << c.pingMs.value_or(-1) << " ms");
        const auto list = speedTestTemplates(speedResult(c.down, c.up, c.pingMs));
        // The category lookup for speedTestComplete gives the same list as calling
        // speedTestTemplates directly.
        EXPECT_EQ(templatesForCategory(Category::speedTestComplete, speedResult(c.down, c.up, c.pingMs)), list);
        QStringList heads;
        for (std::size_t i = 0; i < list.size();) {
            heads << list[i].title;
            // After the first title is collected, the step is 6 to skip the base set; every later
            // step is 5. So heads collects the first title of each set.
            i += heads.size() == 1 ? 6 : 5;
        }
        EXPECT_EQ(heads, c.setsInOrder);
        // For example, three sets give 6 + 5 × 2 = 16 titles.
        EXPECT_EQ(list.size(), 6u + 5u * (c.setsInOrder.size() - 1));
    }
}

}  // namespace
}  // namespace zembo
