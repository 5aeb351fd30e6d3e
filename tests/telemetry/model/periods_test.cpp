/*
 * Checks the usage, speed and breakdown period enumerations: exact parsing from stored raw text, a
 * round trip for every case, the several display titles, and the mapping between usage and speed
 * periods.
 */
#include "telemetry/model/periods.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

// Parsing matches case and spacing exactly. The speed session is stored as "Realtime", which no
// other enumeration accepts. Breakdown periods have no session, 30-minute or 1-hour case.
TEST(PeriodsTest, ParsingIsExact) {
    for (const char* ok : {"Session", "30 mins", "1 hour", "Last 90 Days", "Custom"}) {
        EXPECT_TRUE(usagePeriodFromRawValue(ok).has_value()) << ok;
    }
    for (const char* bad : {"session", "30 Minutes", "30 Days", "Today ", "", "Realtime"}) {
        EXPECT_FALSE(usagePeriodFromRawValue(bad).has_value()) << bad;
    }
    EXPECT_EQ(speedPeriodFromRawValue("Realtime"), SpeedPeriod::session);
    EXPECT_FALSE(speedPeriodFromRawValue("Session").has_value());
    for (const char* bad : {"Session", "30 mins", "1 hour", "Realtime"}) {
        EXPECT_FALSE(breakdownPeriodFromRawValue(bad).has_value()) << bad;
    }
    EXPECT_FALSE(usagePeriodFromRawValue("Last 30 days").has_value());
}

// The lists fix the order: usage periods run from session to custom, and breakdown periods begin
// at today.
TEST(PeriodsTest, EveryCaseRoundTripsThroughItsRawValue) {
    for (auto p : kAllUsagePeriods) EXPECT_EQ(usagePeriodFromRawValue(rawValue(p)), p);
    for (auto p : kAllSpeedPeriods) EXPECT_EQ(speedPeriodFromRawValue(rawValue(p)), p);
    for (auto p : kAllBreakdownPeriods) EXPECT_EQ(breakdownPeriodFromRawValue(rawValue(p)), p);
    EXPECT_EQ(kAllUsagePeriods.front(), UsagePeriod::session);
    EXPECT_EQ(kAllUsagePeriods.back(), UsagePeriod::custom);
    EXPECT_EQ(kAllBreakdownPeriods.front(), BreakdownPeriod::today);
}

// The stored raw value, the title, the label and the chip title can each differ for the same case.
TEST(PeriodsTest, TitleSets) {
    EXPECT_EQ(rawValue(UsagePeriod::thirtyMinutes), "30 mins");
    EXPECT_EQ(title(UsagePeriod::thirtyMinutes), "30 Minutes");
    EXPECT_EQ(label(UsagePeriod::thirtyMinutes), "30 mins");
    EXPECT_EQ(title(UsagePeriod::hour), "1 Hour");
    EXPECT_EQ(rawValue(UsagePeriod::last30Days), "Last 30 Days");
    EXPECT_EQ(title(UsagePeriod::last30Days), "30 Days");
    EXPECT_EQ(label(UsagePeriod::last90Days), "90 Days");
    EXPECT_EQ(title(SpeedPeriod::thisWeek), "This Week");
    EXPECT_EQ(chipTitle(SpeedPeriod::thisWeek), "Week");
    EXPECT_EQ(chipTitle(SpeedPeriod::thisYear), "Year");
    EXPECT_EQ(chipTitle(BreakdownPeriod::thisMonth), "Month");
    EXPECT_EQ(chipTitle(BreakdownPeriod::lastMonth), "Last Month");
}

// The mapping is not symmetric: a usage session has no speed period, yet the speed session maps
// back to the usage session.
TEST(PeriodsTest, UsageToSpeedCorrespondence) {
    EXPECT_FALSE(speedPeriod(UsagePeriod::session));
    EXPECT_FALSE(speedPeriod(UsagePeriod::thirtyMinutes));
    EXPECT_FALSE(speedPeriod(UsagePeriod::hour));
    EXPECT_EQ(speedPeriod(UsagePeriod::custom), SpeedPeriod::custom);
    EXPECT_EQ(speedPeriod(UsagePeriod::last30Days), SpeedPeriod::last30Days);
    EXPECT_EQ(usagePeriod(SpeedPeriod::session), UsagePeriod::session);
    EXPECT_EQ(usagePeriod(BreakdownPeriod::thisYear), UsagePeriod::thisYear);
}

}  // namespace
}  // namespace zembo
