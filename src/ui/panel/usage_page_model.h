#pragma once

#include "telemetry/model/zembo_telemetry.h"
#include "ui/panel/panel_content.h"

#include <QString>
#include <array>

namespace zembo {

class UserDefaults;

// The usage page's size; the panel window takes it while the page shows.
inline constexpr int kUsagePageWidth = 360;
inline constexpr int kUsagePageHeight = 358;

// Session, 30 mins and 1 hour show a large total with download and upload
// tiles; every later period shows the usage history chart.
bool isShortUsagePeriod(UsagePeriod period);

// What the page shows between its header and its control row.
enum class UsageFigures { emptyState, historyChart, totals };
UsageFigures usageFigures(const ZemboTelemetry& telemetry);  // for its selected period

EmptyStateContent usageEmptyState(UsagePeriod period);

// The large figure of a short period and the line under it ("MB Session").
struct UsageTotals {
    QString amount;
    QString unitLine;
    double value = 0;  // GB; the rolling digits follow it

    bool operator==(const UsageTotals&) const = default;
};
UsageTotals usageTotals(const ZemboTelemetry& telemetry, const UserDefaults& defaults);

// The Download and Upload tiles of the selected period, from its byte counts.
std::array<StatTileContent, 2> usageStatTiles(const ZemboTelemetry& telemetry, const UserDefaults& defaults);

}  // namespace zembo
