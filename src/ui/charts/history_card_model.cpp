/*
 * Copies a chart's hover into the shared hover state and flips between bar and line styles. It
 * also schedules one line-graph analytics event each time a line chart appears, and cancels that
 * event if the style changes or the card hides before it runs.
 */
#include "ui/charts/history_card_model.h"

#include "analytics/product_analytics.h"

namespace zembo {

void ChartHoverState::set(const std::optional<ChartHover>& hover) {
    if (hover) {
        sampleId = hover->sampleId;
        anchor = hover->anchor;
    } else {
        sampleId.reset();
        anchor.reset();
    }
}

SpeedChartStyle toggled(SpeedChartStyle style) {
    return style == SpeedChartStyle::bar ? SpeedChartStyle::line : SpeedChartStyle::bar;
}

LineGraphViewTracker::LineGraphViewTracker(ProductAnalytics& analytics, Scheduler& scheduler, QString screen)
    : analytics_(analytics), scheduler_(scheduler), screen_(std::move(screen)) {}

void LineGraphViewTracker::chartShown(SpeedChartStyle style) {
    // Reporting the same style again starts and cancels nothing, so repeated shows of one line
    // chart send only one event.
    if (shown_ == style) {
        return;
    }
    shown_ = style;
    if (style != SpeedChartStyle::line) {
        task_.cancel();
        return;
    }
    task_.start(scheduler_, [this] {
        analytics_.capture(ZemboPostHogEvent::lineGraphViewed, {{QStringLiteral("screen"), screen_}});
    });
}

void LineGraphViewTracker::chartHidden() {
    shown_.reset();
    task_.cancel();
}

}  // namespace zembo
