/*
 * Tests the usage page's pure helpers, which turn ZemboTelemetry and UserDefaults into what the
 * page shows. They decide which figures a selected period gets, build the empty-state texts, and
 * produce the headline total and the download and upload tiles. Telemetry carries data in two
 * ways: plain totals plus a trend for the short periods, and per-period sample lists for the
 * calendar periods. The helper below fills both, so that every period has something to show.
 */
#include "qt_printers.h"

#include "platform/user_defaults.h"
#include "ui/panel/usage_page_model.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

// Traffic in every period: the short ones through their totals and trend,
// the calendar ones through their samples.
ZemboTelemetry withUsageEverywhere() {
    ZemboTelemetry t;
    t.sessionUsedGB = 0.35;
    t.sessionUsageTrendValues = {0.1, 0.35};
    t.lastThirtyMinutesUsedGB = 0.2;
    t.lastHourUsedGB = 0.3;
    for (UsagePeriod p : kAllUsagePeriods) {
        if (!isShortUsagePeriod(p)) {
            // The second sample has non-zero values, so no calendar period counts as silent.
            t.usageSamplesByPeriod[p] = {UsageSample{"a", 0, 0, {}, {}}, UsageSample{"b", 10, 5, {}, {}}};
        }
    }
    return t;
}

TEST(UsagePageFigures, FormPerPeriodWithAndWithoutTraffic) {
    const ZemboTelemetry busy = withUsageEverywhere();
    // quiet has a session total but no trend, and only silent samples for thisWeek, so every
    // period must fall back to the empty state.
    ZemboTelemetry quiet;
    // A calendar period with only silent samples has nothing to show.
    quiet.usageSamplesByPeriod[UsagePeriod::thisWeek] = {UsageSample{"Mon", 0, 0, {}, {}}};
    // Session needs its trend as well as a total.
    quiet.sessionUsedGB = 1;

    // One entry per kAllUsagePeriods element, in order: the first three periods show totals and
    // the other ten a history chart. The array length must follow that list.
    const UsageFigures expected[] = {
        UsageFigures::totals,       UsageFigures::totals,       UsageFigures::totals,       UsageFigures::historyChart,
        UsageFigures::historyChart, UsageFigures::historyChart, UsageFigures::historyChart, UsageFigures::historyChart,
        UsageFigures::historyChart, UsageFigures::historyChart, UsageFigures::historyChart, UsageFigures::historyChart,
        UsageFigures::historyChart,
    };
    for (std::size_t i = 0; i < kAllUsagePeriods.size(); ++i) {
        const UsagePeriod p = kAllUsagePeriods[i];
        // Each period is checked on fresh copies, so that only selectedPeriod differs between
        // iterations.
        ZemboTelemetry withTraffic = busy;
        withTraffic.selectedPeriod = p;
        EXPECT_EQ(usageFigures(withTraffic), expected[i]) << rawValue(p).toStdString();
        ZemboTelemetry without = quiet;
        without.selectedPeriod = p;
        EXPECT_EQ(usageFigures(without), UsageFigures::emptyState) << rawValue(p).toStdString();
    }
}

TEST(UsagePageFigures, EmptyStateNamesThePeriodLabelInLowerCase) {
    struct Row {
        UsagePeriod period;
        const char* message;
    };
    // The period label appears in lower case, e.g. "1 hour" for hour and "30 days" for last30Days.
    // The title, button, accent and symbols are the same for every period.
    const Row rows[] = {
        {UsagePeriod::session, "Zembo has not recorded network traffic for session."},
        {UsagePeriod::hour, "Zembo has not recorded network traffic for 1 hour."},
        {UsagePeriod::thisWeek, "Zembo has not recorded network traffic for this week."},
        {UsagePeriod::last30Days, "Zembo has not recorded network traffic for 30 days."},
        {UsagePeriod::custom, "Zembo has not recorded network traffic for custom."},
    };
    for (const Row& row : rows) {
        const EmptyStateContent empty = usageEmptyState(row.period);
        EXPECT_EQ(empty.message, row.message);
        EXPECT_EQ(empty.title, "No usage yet");
        EXPECT_EQ(empty.buttonTitle, "Show today");
        EXPECT_EQ(empty.accent, Color::systemColor(SystemColor::cyan));
        EXPECT_EQ(empty.symbols, (QStringList{"wifi.slash", "chart.bar", "clock"}));
    }
}

TEST(UsagePageFigures, TotalsAndTilesFollowTheUnitsSetting) {
    UserDefaults defaults;
    ZemboTelemetry t = withUsageEverywhere();
    // Session bytes are 300,000,000 down and 50,000,000 up. They read "300 MB" and "50 MB", with
    // tile transition values in GB (0.3 and 0.05).
    t.usageTransferBytesByPeriod[UsagePeriod::session] = {300'000'000, 50'000'000};

    // With no units setting, the total reads in megabytes: sessionUsedGB 0.35 becomes "350", while
    // value keeps the raw 0.35.
    UsageTotals totals = usageTotals(t, defaults);
    EXPECT_EQ(totals.amount, "350");
    EXPECT_EQ(totals.unitLine, "MB Session");
    EXPECT_DOUBLE_EQ(totals.value, 0.35);
    auto tiles = usageStatTiles(t, defaults);
    EXPECT_EQ(tiles[0], (StatTileContent{"Download", "300 MB", "arrow.down.circle.fill",
                                         Color::systemColor(SystemColor::orange), 0.3}));
    EXPECT_EQ(tiles[1], (StatTileContent{"Upload", "50 MB", "arrow.up.circle.fill",
                                         Color::systemColor(SystemColor::purple), 0.05}));

    // Setting gigabytes changes both the total and the tiles; lastThirtyMinutesUsedGB 0.2 then
    // reads "0.2" with the label "30 mins".
    defaults.setString("Zembo.settings.usageUnits", "gigabytes");
    t.selectedPeriod = UsagePeriod::thirtyMinutes;  // its byte counts are missing: both tiles read zero
    totals = usageTotals(t, defaults);
    EXPECT_EQ(totals.amount, "0.2");
    EXPECT_EQ(totals.unitLine, "GB 30 mins");
    tiles = usageStatTiles(t, defaults);
    EXPECT_EQ(tiles[0].value, "0 GB");
    EXPECT_EQ(tiles[1].value, "0 GB");
    // Missing byte counts also give a zero transition value, not just zero text.
    EXPECT_EQ(tiles[0].transitionValue, 0);
}

}  // namespace
}  // namespace zembo
