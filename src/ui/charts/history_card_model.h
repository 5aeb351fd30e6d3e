#pragma once

#include "telemetry/model/telemetry_samples.h"
#include "ui/charts/chart_lanes.h"
#include "ui/kit/view_lifetime_task.h"

#include <QPointF>
#include <QString>
#include <optional>

namespace zembo {

class ProductAnalytics;
class Scheduler;

// What the usage and the speed history cards share.

// The hovered sample's id and where its tooltip aims, written together by
// the charts (the id first); both none when nothing is hovered.
struct ChartHoverState {
    std::optional<QString> sampleId;
    std::optional<QPointF> anchor;

    void set(const std::optional<ChartHover>& hover);
    void clear() { set(std::nullopt); }
    bool operator==(const ChartHoverState&) const = default;
};

SpeedChartStyle toggled(SpeedChartStyle style);

// Sends "line_graph_viewed" with the card's "screen" each time a line chart
// comes into view, on the next turn of the main loop, unless the line went
// away first.
class LineGraphViewTracker {
public:
    LineGraphViewTracker(ProductAnalytics& analytics, Scheduler& scheduler, QString screen);

    // The card shows its chart in this style (on screen, or a style switch).
    void chartShown(SpeedChartStyle style);
    // The card left the screen.
    void chartHidden();

private:
    ProductAnalytics& analytics_;
    Scheduler& scheduler_;
    QString screen_;
    std::optional<SpeedChartStyle> shown_;
    ViewLifetimeTask task_;
};

}  // namespace zembo
