/*
 * Tests the rules that decide whether a notification may go out: parsing the frequency style, the
 * quiet-hours window, the master and per-group toggles, and the per-category and shared rate
 * limits. Every case starts from a fresh UserDefaults. berlin() builds an instant on the 10th of a
 * 2026 month at a Berlin wall-clock time. isCategoryEnabled combines the toggles with quiet hours.
 * isPostAllowed reads the last-post dates that recordPostTimes writes, and the last test checks
 * that the two agree.
 */
#include "notifications/notification_gating.h"
#include "notifications/notification_style.h"
#include "platform/calendar.h"
#include "platform/user_defaults.h"
#include "platform/settings_keys.h"
#include "time_zones.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using Category = ZemboNotificationCategory;
namespace K = keys::settings;

using zembo::testing::kBerlin;

// A summer and a winter day, so both offsets of the zone are exercised.
Date berlin(int month, int hour, int minute) { return Calendar(kBerlin).date(2026, month, 10, hour, minute); }

TEST(NotificationStyleTest, ParsesExactTextsOnly) {
    // clang-format off
    const std::pair<const char*, int> cases[] = {
        {"tobrin", 0}, {"calm", 1}, {"normal", 2}, {"spicy", 3},
        {"Spicy", 4},  {"spicy ", 4}, {"", 4},     {"loud", 4},
    };
    // clang-format on
    for (const auto& [text, expected] : cases) {
        // Only the four exact lowercase texts map to 0–3. Another case, a trailing space, an empty
        // text or an unknown word all give 4.
        EXPECT_EQ(parseNotificationStyle(QString::fromLatin1(text)), expected) << text;
    }
}

TEST(NotificationStyleTest, CurrentStyleFallsBackToNormal) {
    UserDefaults defaults;
    // With no frequency stored, the style is normal.
    EXPECT_EQ(currentNotificationStyle(defaults), NotificationStyle::normal);
    defaults.setString(K::notificationFrequency, "tobrin");
    EXPECT_EQ(currentNotificationStyle(defaults), NotificationStyle::tobrin);
    // "SPICY" fails the exact-text parse, so the style falls back to normal rather than spicy.
    defaults.setString(K::notificationFrequency, "SPICY");
    EXPECT_EQ(currentNotificationStyle(defaults), NotificationStyle::normal);
    // Even an integer equal to spicy's parsed value 3 is ignored: only a stored string is read, so
    // the style stays normal.
    defaults.setInteger(K::notificationFrequency, 3);
    EXPECT_EQ(currentNotificationStyle(defaults), NotificationStyle::normal);
}

// start and end are DefaultsValue so that cases can store strings, doubles and bools as well as
// integers.
struct QuietCase {
    DefaultsValue start;
    DefaultsValue end;
    int month;
    int hour;
    int minute;
    bool expected;
};

TEST(NotificationGatingTest, QuietHoursWindow) {
    const QuietCase cases[] = {
        // 22 -> 7 wraps midnight.
        {qint64(22), qint64(7), 7, 23, 15, true},
        {qint64(22), qint64(7), 1, 6, 59, true},
        {qint64(22), qint64(7), 7, 7, 0, false},
        {qint64(22), qint64(7), 1, 21, 59, false},
        {qint64(22), qint64(7), 1, 22, 0, true},
        {qint64(22), qint64(7), 7, 0, 0, true},
        // 8 -> 20 holds from 08:00 to 19:59.
        {qint64(8), qint64(20), 7, 7, 59, false},
        {qint64(8), qint64(20), 7, 8, 0, true},
        {qint64(8), qint64(20), 1, 19, 59, true},
        {qint64(8), qint64(20), 1, 20, 0, false},
        // Equal hours: an empty window, not a whole day.
        {qint64(5), qint64(5), 7, 5, 30, false},
        {qint64(5), qint64(5), 7, 12, 0, false},
        // Hours that are not integers fall back to 22 and 7.
        {QString("8"), 2.0, 1, 23, 0, true},
        {QString("8"), 2.0, 1, 9, 0, false},
        {true, qint64(7), 1, 6, 0, true},
        // Hours are not clamped: an end beyond the day never ends the window.
        {qint64(22), qint64(30), 7, 23, 0, true},
        {qint64(22), qint64(30), 7, 3, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hour << ":" << c.minute << " in month " << c.month);
        // A fresh store per case keeps one case's hours from leaking into the next.
        UserDefaults defaults;
        defaults.setBool(K::quietHoursEnabled, true);
        defaults.set(K::quietHoursStartHour, c.start);
        defaults.set(K::quietHoursEndHour, c.end);
        // The window includes its start hour and excludes its end hour, wrapping past midnight
        // when start is later than end. So 22 → 7 contains 22:00 and 06:59 but not 07:00. With the
        // unclamped end 30, 22 → 30 covers only 22:00–23:59 and excludes 03:00. A string "8" or a
        // bool start falls back to 22, which is why 23:00 and 06:00 fall inside.
        EXPECT_EQ(isWithinQuietHours(defaults, berlin(c.month, c.hour, c.minute), kBerlin), c.expected);
    }
    // The last half millisecond before the end is still inside.
    UserDefaults defaults;
    defaults.setBool(K::quietHoursEnabled, true);
    // No hours are stored, so the 22 → 7 fallback applies. Subtracting 0.0004 seconds shows the
    // instant is not rounded up to 07:00.
    EXPECT_TRUE(isWithinQuietHours(defaults, berlin(1, 7, 0) - 0.0004, kBerlin));
}

TEST(NotificationGatingTest, QuietHoursNeedTheirSwitch) {
    UserDefaults defaults;
    const Date lateEvening = berlin(7, 23, 15);
    EXPECT_FALSE(isWithinQuietHours(defaults, lateEvening, kBerlin));  // absent: off
    // The switch counts only as a stored bool: the string "true" leaves quiet hours off.
    defaults.setString(K::quietHoursEnabled, "true");                  // wrong type: off
    EXPECT_FALSE(isWithinQuietHours(defaults, lateEvening, kBerlin));
    defaults.setBool(K::quietHoursEnabled, true);
    EXPECT_TRUE(isWithinQuietHours(defaults, lateEvening, kBerlin));
    // The same instant is 06:15 in Tokyo, still inside 22 -> 7, and 14:15 in New York, outside.
    EXPECT_TRUE(isWithinQuietHours(defaults, lateEvening, QTimeZone("Asia/Tokyo")));
    EXPECT_FALSE(isWithinQuietHours(defaults, lateEvening, QTimeZone("America/New_York")));
}

// settings are written in order into a fresh store; expected lists the result of isCategoryEnabled
// for each category named.
struct EnabledCase {
    const char* name;
    std::vector<std::pair<QString, DefaultsValue>> settings;
    std::vector<std::pair<Category, bool>> expected;
};

// Keys a case leaves unset count as on. In contrast to the quiet-hours switch, a toggle of the
// wrong type also counts as on: the string "false" and the integer 0 disable nothing. The "quiet
// hours" case relies on 23:15 falling inside the default 22 → 7 window, which disables categories
// whose toggles are all on.
TEST(NotificationGatingTest, CategorySwitches) {
    // clang-format off
    const EnabledCase cases[] = {
        {"defaults", {}, {{Category::dailyUsageSummary, true}, {Category::wifiDisconnected, true}}},
        {"master off",
         {{K::notificationsEnabled, false}},
         {{Category::dailyUsageSummary, false}, {Category::internetConnected, false}, {Category::speedImproving, false}}},
        {"summaries off",
         {{K::notificationSummaries, false}},
         {{Category::dailyUsageSummary, false},
          {Category::onThisDayComparison, false},
          {Category::eveningUsageRecap, false},
          {Category::highUsageDay, true},
          {Category::quietestDayThisMonth, true}}},
        {"high usage off",
         {{K::notificationHighUsage, false}},
         {{Category::highUsageDay, false}, {Category::busiestDayThisMonth, false}, {Category::monthlyWrapUp, true}}},
        {"network changes off",
         {{K::notificationNetworkChanges, false}},
         {{Category::networkSwitched, false}, {Category::connectedForEightHoursToday, false},
          {Category::speedTestComplete, true}}},
        {"speed alerts off",
         {{K::notificationSpeedAlerts, false}},
         {{Category::speedTestComplete, false}, {Category::connectionBecameUnstable, false},
          {Category::hotspotConnected, true}}},
        {"toggle of another type counts as on",
         {{K::notificationSpeedAlerts, QString("false")}, {K::notificationsEnabled, qint64(0)}},
         {{Category::slowNetworkDetected, true}}},
        {"quiet hours",
         {{K::quietHoursEnabled, true}},
         {{Category::dailyUsageSummary, false}, {Category::internetConnected, false}}},
    };
    // clang-format on
    const Date lateEvening = berlin(7, 23, 15);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults defaults;
        for (const auto& [key, value] : c.settings) {
            defaults.set(key, value);
        }
        for (const auto& [category, enabled] : c.expected) {
            EXPECT_EQ(isCategoryEnabled(defaults, category, lateEvening, kBerlin), enabled)
                << rawValue(category).toStdString();
        }
    }
}

// Each optional is how long before now the matching last-post date is stored. nullopt leaves the
// key unset, which never blocks.
struct IntervalCase {
    const char* style;  // nullptr: absent
    Category category;
    std::optional<double> sinceCategoryPost;  // seconds; negative: a date in the future
    std::optional<double> sinceGlobalPost;
    bool allowed;
};

// The interval derives from the category's base and the style: normal keeps the base, spicy halves
// it, calm multiplies it by 4 and tobrin by 12. For highUsageDay's base of 60 that gives 60, 30,
// 240 and 720 s. For internetConnected's base of 5 it gives 2.5 s under spicy and 60 s under
// tobrin. An elapsed time equal to the interval is allowed; one strictly below it is blocked.
TEST(NotificationGatingTest, RateLimits) {
    const IntervalCase cases[] = {
        // Per category: blocked while strictly below the interval.
        {"normal", Category::highUsageDay, 59.9, std::nullopt, false},
        {"normal", Category::highUsageDay, 60.0, std::nullopt, true},
        {nullptr, Category::highUsageDay, 59.9, std::nullopt, false},
        {"Spicy", Category::highUsageDay, 59.9, std::nullopt, false},  // counts as normal
        {"spicy", Category::highUsageDay, 30.0, std::nullopt, true},
        {"spicy", Category::highUsageDay, 29.9, std::nullopt, false},
        {"calm", Category::highUsageDay, 239.9, std::nullopt, false},
        {"calm", Category::highUsageDay, 240.0, std::nullopt, true},
        {"tobrin", Category::highUsageDay, 719.9, std::nullopt, false},
        {"tobrin", Category::highUsageDay, 720.0, std::nullopt, true},
        // The 5-second connection categories.
        {"spicy", Category::internetConnected, 2.5, std::nullopt, true},
        {"spicy", Category::internetConnected, 2.4, std::nullopt, false},
        {"normal", Category::connectedToUnrecognizedNetwork, 4.9, std::nullopt, false},
        {"normal", Category::connectedToUnrecognizedNetwork, 5.0, std::nullopt, true},
        {"tobrin", Category::internetConnected, 59.9, std::nullopt, false},
        {"tobrin", Category::internetConnected, 60.0, std::nullopt, true},
        // Global: allowed at or above its interval; connection categories and the speed test skip it.
        {"normal", Category::dailyUsageSummary, std::nullopt, 59.9, false},
        {"normal", Category::dailyUsageSummary, std::nullopt, 60.0, true},
        {"tobrin", Category::dailyUsageSummary, std::nullopt, 719.9, false},
        {"tobrin", Category::dailyUsageSummary, std::nullopt, 720.0, true},
        {"normal", Category::networkSwitched, std::nullopt, 1.0, true},
        {"normal", Category::speedTestComplete, 0.0, 0.0, true},
        // A date in the future (clock set back) blocks until the interval has passed after it.
        {"normal", Category::highUsageDay, -3600.0, std::nullopt, false},
        {"normal", Category::dailyUsageSummary, std::nullopt, -10.0, false},
        {"normal", Category::speedTestComplete, -3600.0, -3600.0, true},
    };
    // A fixed instant keeps every case independent of the real clock.
    const Date now(800'000'000.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.style ? c.style : "absent") << " " << rawValue(c.category).toStdString() << " "
                     << c.sinceCategoryPost.value_or(-1) << " / " << c.sinceGlobalPost.value_or(-1));
        UserDefaults defaults;
        if (c.style) {
            defaults.setString(K::notificationFrequency, QString::fromLatin1(c.style));
        }
        if (c.sinceCategoryPost) {
            // A value of 59.9 stores a date 59.9 s before now; a negative value stores one in the
            // future.
            defaults.setDate(lastPostedAtKey(c.category), now - *c.sinceCategoryPost);
        }
        if (c.sinceGlobalPost) {
            defaults.setDate(keys::notifications::lastGlobalPostAt, now - *c.sinceGlobalPost);
        }
        // A future date gives a negative elapsed time, which is below any positive interval and so
        // blocks. speedTestComplete has a zero base and no part in the shared limit, so it stays
        // allowed even then.
        EXPECT_EQ(isPostAllowed(defaults, c.category, now), c.allowed);
    }
}

TEST(NotificationGatingTest, BookkeepingOfAnotherTypeIsIgnored) {
    UserDefaults defaults;
    const Date now(800'000'000.0);
    // A double where a date is expected is ignored, even though it equals now, as is the integer
    // global time below. So the post is allowed.
    defaults.setDouble(lastPostedAtKey(Category::highUsageDay), now.secondsSinceReferenceDate);
    defaults.setInteger(keys::notifications::lastGlobalPostAt, 0);
    EXPECT_TRUE(isPostAllowed(defaults, Category::highUsageDay, now));
}

TEST(NotificationGatingTest, RecordedTimesDriveTheLimits) {
    UserDefaults defaults;
    Date now(800'000'000.0);

    // A connection post sets only its own time: a rate-limited category may follow 10 s later.
    recordPostTimes(defaults, Category::internetConnected, now);
    EXPECT_EQ(defaults.dateValue(lastPostedAtKey(Category::internetConnected)), now);
    EXPECT_FALSE(defaults.contains(keys::notifications::lastGlobalPostAt));
    // 4 s is below internetConnected's 5-second normal interval.
    EXPECT_FALSE(isPostAllowed(defaults, Category::internetConnected, now + 4.0));
    now = now + 10.0;
    // No global date has been recorded yet and highUsageDay has no own date, so nothing blocks it
    // 10 s after the connection post.
    EXPECT_TRUE(isPostAllowed(defaults, Category::highUsageDay, now));

    // A rate-limited post sets both, and holds back every other rate-limited category.
    recordPostTimes(defaults, Category::highUsageDay, now);
    EXPECT_EQ(defaults.dateValue(keys::notifications::lastGlobalPostAt), now);
    // 30 s after a rate-limited post is below the 60-second shared interval, so another
    // rate-limited category is blocked.
    EXPECT_FALSE(isPostAllowed(defaults, Category::weeklyUsageSummary, now + 30.0));
    // wifiDisconnected skips the shared limit and has no own date, so it may post.
    EXPECT_TRUE(isPostAllowed(defaults, Category::wifiDisconnected, now + 30.0));
    // At exactly 60 s the shared limit is met and the post is allowed.
    EXPECT_TRUE(isPostAllowed(defaults, Category::weeklyUsageSummary, now + 60.0));

    // The speed test records its own date but never the global one.
    recordPostTimes(defaults, Category::speedTestComplete, now + 61.0);
    EXPECT_EQ(defaults.dateValue(lastPostedAtKey(Category::speedTestComplete)), now + 61.0);
    // The global date stays at the earlier highUsageDay post.
    EXPECT_EQ(defaults.dateValue(keys::notifications::lastGlobalPostAt), now);

    // Clearing stored data resets every interval.
    defaults.removeKeysWithPrefix("Zembo.");
    // Both bookkeeping keys sit under the "Zembo." prefix, so after the removal nothing blocks a
    // post 1 s later.
    EXPECT_TRUE(isPostAllowed(defaults, Category::highUsageDay, now + 1.0));
}

}  // namespace
}  // namespace zembo
