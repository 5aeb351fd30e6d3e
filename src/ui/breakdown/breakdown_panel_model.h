#pragma once

#include "telemetry/model/periods.h"
#include "telemetry/model/telemetry_samples.h"
#include "ui/kit/view_lifetime_task.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace zembo {

class ProductAnalytics;
class Scheduler;
struct ZemboTelemetry;

// The breakdown page: the period's networks as a donut over a legend, the
// hovered network's figure (else the total) in the donut's hole.

// The period's list as published (unsorted, zeros kept); empty when absent.
std::vector<BreakdownNetwork> periodNetworks(const ZemboTelemetry& telemetry, BreakdownPeriod period);
// The first network with that name.
std::optional<BreakdownNetwork> hoveredNetwork(const std::vector<BreakdownNetwork>& networks,
                                               const std::optional<QString>& hoveredId);
// The hovered network's value, else the sum over the list.
double displayedUsage(const std::vector<BreakdownNetwork>& networks, const std::optional<QString>& hoveredId);

// The empty state's texts.
struct BreakdownEmptyState {
    QString title;
    QString message;
    QString buttonTitle;
    std::vector<QString> symbols;
};
BreakdownEmptyState breakdownEmptyState(BreakdownPeriod period);

// A legend chip is active when nothing is selected or it is the selected one.
bool isLegendChipActive(const QString& name, const std::optional<QString>& selectedId);
// Leaving a chip clears the hover only when it is still that chip's, so
// moving straight to another chip (whose enter may come first) keeps it.
std::optional<QString> hoverAfterLeavingChip(const std::optional<QString>& hoveredId, const QString& name);

// The page's handler state: the selected period (starting at "Today" each
// time the page is built), the hovered network and the analytics of a
// visit: "breakdown_view_opened" then "breakdown_history_viewed" when the
// page comes on screen as the shown view, and "breakdown_history_viewed"
// for every period chosen while it stays on screen.
class BreakdownPanelState {
public:
    // isBreakdownShown: whether the panel's selected view is the breakdown.
    BreakdownPanelState(ProductAnalytics& analytics, Scheduler& scheduler, std::function<bool()> isBreakdownShown);

    BreakdownPeriod selectedPeriod() const { return selectedPeriod_; }
    bool isVisibleForPostHog() const { return visibleForPostHog_; }
    std::optional<QString> hoveredNetworkId;

    void appeared();
    void disappeared();
    // A change reports the new period first, then clears the hover; the same
    // period does nothing.
    void selectPeriod(BreakdownPeriod period);
    void trackBreakdownHistoryViewed();

private:
    ProductAnalytics& analytics_;
    Scheduler& scheduler_;
    std::function<bool()> isBreakdownShown_;
    BreakdownPeriod selectedPeriod_ = BreakdownPeriod::today;
    bool visibleForPostHog_ = false;
    ViewLifetimeTask appearance_;
};

}  // namespace zembo
