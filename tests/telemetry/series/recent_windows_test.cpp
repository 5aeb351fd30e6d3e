// The last half hour and hour slide on from tick to tick; whatever happened
// to the log in between, they must equal a plain scan of it.
#include "telemetry/history/telemetry_recorder.h"
#include "telemetry/series/recent_windows.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace zembo {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

void expectSameWindows(const RecentWindows& slid, const RecentWindows& scanned, int step) {
    EXPECT_EQ(slid.lastHour.receivedBytes, scanned.lastHour.receivedBytes) << "step " << step;
    EXPECT_EQ(slid.lastHour.sentBytes, scanned.lastHour.sentBytes) << "step " << step;
    EXPECT_EQ(slid.lastThirtyMinutes.receivedBytes, scanned.lastThirtyMinutes.receivedBytes) << "step " << step;
    EXPECT_EQ(slid.lastThirtyMinutes.sentBytes, scanned.lastThirtyMinutes.sentBytes) << "step " << step;
}

// The store's life, at random: ticks that record (or not) for one of a few
// networks, samples without a network, gaps, a clock set back, rebuilds at
// the same tick, the log pruned and settled as the store does, and now and
// then replaced, after which the store clears the memo.
TEST(RecentUsageWindows, SlidWindowsEqualAScanOfTheLog) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        std::mt19937 random(seed);
        const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
        const QString keys[] = {QStringLiteral("wifi:Home"), QStringLiteral("ethernet"), QStringLiteral("hotspot")};
        std::vector<UsageDeltaSample> log;
        RecentWindowsMemo memo;
        Date t(800'000'000);
        QString current = keys[0];
        for (int step = 0; step < 6000; ++step) {
            if (chance(1)) {
                t = t - static_cast<double>(random() % 4000);  // set back
            } else if (chance(2)) {
                t = t + static_cast<double>(random() % 5000);  // asleep
            } else if (!chance(3)) {
                t = t + 2.0 + static_cast<double>(random() % 1000) / 1000.0;  // a tick, late or not
            }                                                                 // else a rebuild at the same time
            if (chance(2)) {
                current = keys[random() % 3];
            }
            if (chance(60)) {
                const bool huge = chance(1);
                UsageDeltaSample sample{t, chance(5) ? std::nullopt : std::optional<QString>(current),
                                        huge ? kMax - random() % 1000 : random() % 100'000, random() % 50'000};
                log.push_back(sample);
                pruneRecentUsageDeltas(log, t);
            }
            if (chance(1)) {
                const std::size_t stale = staleRecentUsageDeltaCount(log, t);
                log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(stale));
            }
            if (chance(1)) {
                log.clear();
                memo = RecentWindowsMemo{};
            }
            const bool inOrder = deltasInTimeOrder(log);
            const RecentWindows slid = recentUsageWindows(log, inOrder, current, t, &memo);
            const RecentWindows scanned = recentUsageWindows(log, inOrder, current, t);
            expectSameWindows(slid, scanned, step);
            if (::testing::Test::HasFailure()) {
                FAIL() << "seed " << seed;
            }
        }
    }
}

TEST(RecentUsageWindows, SamplesAtTheWindowsEdgesCountAsAScanCountsThem) {
    const QString key = QStringLiteral("ethernet");
    const Date t(800'000'000);
    // One sample just inside each edge, one just outside, and one at the tick.
    // clang-format off
    std::vector<UsageDeltaSample> log = {
        {t - 3600.5, key, 1, 0},  {t - 3600, key, 2, 0},   {t - 1800.5, key, 4, 0},
        {t - 1800, key, 8, 0},    {t, key, 16, 0},         {t + 0.5, key, 32, 0},
    };
    // clang-format on
    RecentWindowsMemo memo;
    const RecentWindows first = recentUsageWindows(log, true, key, t, &memo);
    EXPECT_EQ(first.lastHour.receivedBytes, 2u + 4u + 8u + 16u);
    EXPECT_EQ(first.lastThirtyMinutes.receivedBytes, 8u + 16u);
    ASSERT_TRUE(memo.valid);

    // Half a second on, the samples at the old edges leave (the one at the
    // half hour's edge still counts for the hour) and the one ahead comes in.
    const RecentWindows next = recentUsageWindows(log, true, key, t + 0.5, &memo);
    expectSameWindows(next, recentUsageWindows(log, true, key, t + 0.5), 0);
    EXPECT_EQ(next.lastHour.receivedBytes, 4u + 8u + 16u + 32u);
    EXPECT_EQ(next.lastThirtyMinutes.receivedBytes, 16u + 32u);
}

TEST(RecentUsageWindows, SumsThatOverflowSaturateAndAreNotKept) {
    const QString key = QStringLiteral("ethernet");
    const Date t(800'000'000);
    std::vector<UsageDeltaSample> log = {{t - 10, key, kMax - 5, 1}, {t - 5, key, 10, 1}};
    RecentWindowsMemo memo;
    const RecentWindows windows = recentUsageWindows(log, true, key, t, &memo);
    EXPECT_EQ(windows.lastHour.receivedBytes, kMax);
    EXPECT_EQ(windows.lastHour.sentBytes, 2u);
    EXPECT_FALSE(memo.valid);

    // Once the large sample has left the hour, the sums are exact again.
    const RecentWindows later = recentUsageWindows(log, true, key, t + 3595, &memo);
    EXPECT_EQ(later.lastHour.receivedBytes, 10u);
    EXPECT_TRUE(memo.valid);
}

}  // namespace
}  // namespace zembo
