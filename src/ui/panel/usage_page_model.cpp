/*
 * Pure functions that turn published telemetry into what the usage page shows: which figures, the
 * empty state's texts, the big total with its unit line, and the two tiles.
 */
#include "ui/panel/usage_page_model.h"

#include "telemetry/model/formatting.h"

namespace zembo {
// Relies on the enum's order: every period declared before today counts as short.
bool isShortUsagePeriod(UsagePeriod period) { return static_cast<int>(period) < static_cast<int>(UsagePeriod::today); }

UsageFigures usageFigures(const ZemboTelemetry& telemetry) {
    // A period with no usage gets the empty state whatever its length.
    if (!telemetry.hasUsage(telemetry.selectedPeriod)) {
        return UsageFigures::emptyState;
    }
    return isShortUsagePeriod(telemetry.selectedPeriod) ? UsageFigures::totals : UsageFigures::historyChart;
}

EmptyStateContent usageEmptyState(UsagePeriod period) {
    return {
        QStringLiteral("No usage yet"),
        QStringLiteral("Zembo has not recorded network traffic for ") + label(period).toLower() + QLatin1Char('.'),
        QStringLiteral("Show today"),
        Color::systemColor(SystemColor::cyan),
        {QStringLiteral("wifi.slash"), QStringLiteral("chart.bar"), QStringLiteral("clock")},
    };
}

UsageTotals usageTotals(const ZemboTelemetry& telemetry, const UserDefaults& defaults) {
    const double used = telemetry.usedGB(telemetry.selectedPeriod);
    const FormattedQuantity q = formatByteQuantity(used, defaults);
    // The unit line joins the formatted unit and the period's label; the value stays in GB for the
    // rolling digits.
    return {q.amount, q.unit + QLatin1Char(' ') + label(telemetry.selectedPeriod), used};
}

std::array<StatTileContent, 2> usageStatTiles(const ZemboTelemetry& telemetry, const UserDefaults& defaults) {
    InterfaceByteCount bytes;
    // A period missing from the map keeps a default-constructed count.
    if (auto it = telemetry.usageTransferBytesByPeriod.find(telemetry.selectedPeriod);
        it != telemetry.usageTransferBytesByPeriod.end()) {
        bytes = it->second;
    }
    // Bytes become decimal GB: 1,500,000,000 received bytes give 1.5.
    const double rx = static_cast<double>(bytes.receivedBytes) / 1e9;
    const double tx = static_cast<double>(bytes.sentBytes) / 1e9;
    return {{
        {QStringLiteral("Download"), formatByteQuantity(rx, defaults).text(), QStringLiteral("arrow.down.circle.fill"),
         Color::systemColor(SystemColor::orange), rx},
        {QStringLiteral("Upload"), formatByteQuantity(tx, defaults).text(), QStringLiteral("arrow.up.circle.fill"),
         Color::systemColor(SystemColor::purple), tx},
    }};
}

}  // namespace zembo
