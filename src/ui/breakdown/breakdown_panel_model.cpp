/*
 * Turns published telemetry into what the breakdown page shows, and keeps the page's selection and
 * visit analytics. The free functions pick the period's network list, the hovered entry and the
 * figure for the donut's hole. BreakdownPanelState holds the selected period and the hover, and
 * sends events only while the page is on screen as the shown view. appeared() starts a task on the
 * scheduler that marks the visit and reports it; disappeared() cancels that task and clears the
 * mark. selectPeriod reports through the same gate.
 */
#include "ui/breakdown/breakdown_panel_model.h"

#include "analytics/product_analytics.h"
#include "telemetry/model/zembo_telemetry.h"

#include <algorithm>

namespace zembo {

std::vector<BreakdownNetwork> periodNetworks(const ZemboTelemetry& telemetry, BreakdownPeriod period) {
    // A missing period gives an empty vector; a found one is returned as a copy of the stored
    // list.
    const auto it = telemetry.breakdownNetworksByPeriod.find(period);
    return it == telemetry.breakdownNetworksByPeriod.end() ? std::vector<BreakdownNetwork>{} : it->second;
}

std::optional<BreakdownNetwork> hoveredNetwork(const std::vector<BreakdownNetwork>& networks,
                                               const std::optional<QString>& hoveredId) {
    if (!hoveredId) {
        return std::nullopt;
    }
    // The hovered id is compared with each network's name, so a network is identified by its name.
    const auto it =
        std::find_if(networks.begin(), networks.end(), [&](const BreakdownNetwork& n) { return n.name == *hoveredId; });
    return it == networks.end() ? std::nullopt : std::optional<BreakdownNetwork>(*it);
}

// With {Wi-Fi 3, Ethernet 5}, hovering "Ethernet" gives 5, while no hover or an unknown name gives
// 8. An empty list gives 0.
double displayedUsage(const std::vector<BreakdownNetwork>& networks, const std::optional<QString>& hoveredId) {
    if (const auto hovered = hoveredNetwork(networks, hoveredId)) {
        return hovered->value;
    }
    double sum = 0.0;
    for (const BreakdownNetwork& n : networks) {
        sum += n.value;
    }
    return sum;
}

BreakdownEmptyState breakdownEmptyState(BreakdownPeriod period) {
    // The message lower-cases the period's raw value and ends it with a full stop.
    return BreakdownEmptyState{
        QStringLiteral("No networks found"),
        QStringLiteral("No network usage was recorded for ") + rawValue(period).toLower() + QLatin1Char('.'),
        QStringLiteral("Show today"),
        {QStringLiteral("antenna.radiowaves.left.and.right.slash"), QStringLiteral("chart.pie"),
         QStringLiteral("wifi.slash")},
    };
}

bool isLegendChipActive(const QString& name, const std::optional<QString>& selectedId) {
    return !selectedId || *selectedId == name;
}

std::optional<QString> hoverAfterLeavingChip(const std::optional<QString>& hoveredId, const QString& name) {
    // A nullopt hover never equals a name, so it stays nullopt.
    return hoveredId == name ? std::nullopt : hoveredId;
}

BreakdownPanelState::BreakdownPanelState(ProductAnalytics& analytics, Scheduler& scheduler,
                                         std::function<bool()> isBreakdownShown)
    : analytics_(analytics), scheduler_(scheduler), isBreakdownShown_(std::move(isBreakdownShown)) {}

void BreakdownPanelState::appeared() {
    appearance_.start(scheduler_, [this] {
        // The view may have changed by the time the task runs, and a visit already marked must not
        // report "opened" twice.
        if (!isBreakdownShown_() || visibleForPostHog_) {
            return;
        }
        // This is set before tracking because trackBreakdownHistoryViewed reports only while the
        // flag is true; in the other order the first history event would be lost.
        visibleForPostHog_ = true;
        analytics_.capture(ZemboPostHogEvent::breakdownViewOpened);
        trackBreakdownHistoryViewed();
    });
}

void BreakdownPanelState::disappeared() {
    appearance_.cancel();
    // Clearing the flag silences period reports while off screen and lets the next appearance
    // report "opened" again.
    visibleForPostHog_ = false;
}

void BreakdownPanelState::selectPeriod(BreakdownPeriod period) {
    if (period == selectedPeriod_) {
        return;
    }
    selectedPeriod_ = period;
    // The period is assigned first so that the event carries the new period.
    trackBreakdownHistoryViewed();
    hoveredNetworkId.reset();
}

void BreakdownPanelState::trackBreakdownHistoryViewed() {
    if (visibleForPostHog_ && isBreakdownShown_()) {
        analytics_.capture(ZemboPostHogEvent::breakdownHistoryViewed,
                           {{QStringLiteral("period"), rawValue(selectedPeriod_)}});
    }
}

}  // namespace zembo
