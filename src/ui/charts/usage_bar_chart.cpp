/*
 * The usage history's bar form. setData passes new samples through a signature and equality check,
 * refreshes the value labels and hands target heights to the bar animator bars_ through syncBars.
 * Each animation step comes back through barsMoved, which repaints only the rows each bar's top
 * crossed; repaintAll redraws everything. shownHeights_ holds the heights last drawn or marked for
 * drawing, so both paths diff against the same state, and paintEvent resets it whenever the whole
 * plot is painted. fillProgress_ scales every bar for the regrow started by setAnimationTrigger.
 */
#include "ui/charts/usage_bar_chart.h"

#include "platform/scheduler.h"
#include "ui/charts/chart_painting.h"
#include "ui/kit/drawing.h"
#include "ui/kit/theme.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QPainter>

namespace zembo {

// The animator calls barsMoved on each height step and repaintAll for other changes. environment_
// is kept as a reference, so the environment must outlive the chart.
UsageBarChart::UsageBarChart(const ChartEnvironment& environment, QWidget* parent)
    : HistoryChart(
          kUsageChartHeight, environment.scheduler, [this] { repaintAll(); }, parent),
      environment_(environment),
      bars_(
          this, [this] { barsMoved(); }, [this] { repaintAll(); },
          {Timing::easeOut(0.12), Timing::easeOut(0.24), true}) {
    // An empty series becomes one placeholder lane, so layout always has a bar; syncBars(false)
    // sets its height without animating.
    drawn_ = drawnUsageSamples({});
    updateAxis();
    syncBars(false);
}

namespace {

// Used both to measure the value column's width and to draw its labels, so the two stay in step.
constexpr double kAxisLabelSize = 9;

}  // namespace

// axisWidth_ is measured again only when the text changes. The returned flag lets setData notice a
// unit-setting change even when the samples and scale are the same.
bool UsageBarChart::updateAxis() {
    std::array<QString, 3> labels = usageAxisLabels(maxValue_, environment_.defaults);
    if (labels == axisLabels_) return false;
    axisLabels_ = std::move(labels);
    axisWidth_ = chart_painting::valueColumnWidth(axisLabels_, kAxisLabelSize, UsageBarChartLayout::kAxisWidth);
    return true;
}

QRect UsageBarChart::plotArea() const {
    // The bars and their tracks; the lane labels below and the value
    // column beside them stand still while the bars grow.
    return QRectF(0, 0, currentLayout().plotWidth, UsageBarChartLayout::kPlotHeight).toAlignedRect();
}

// One entry per drawn sample: the animator's height times the fill progress. For example, a 40 px
// bar at fillProgress_ 0.5 is drawn 20 px high.
std::vector<double> UsageBarChart::drawnHeights() const {
    std::vector<double> heights;
    for (std::size_t i = 0; i < drawn_.size(); ++i) heights.push_back(fillProgress_ * bars_.height(i));
    return heights;
}

// Records the current heights before a full update, so the next barsMoved diffs against what this
// paint shows.
void UsageBarChart::repaintAll() {
    shownHeights_ = drawnHeights();
    update();
}

void UsageBarChart::barsMoved() {
    const std::vector<double> heights = drawnHeights();
    // A different bar count, as after a new series, cannot be compared bar by bar, so everything
    // is redrawn.
    if (heights.size() != shownHeights_.size()) {
        repaintAll();
        return;
    }
    // A bar is its frame's bottom part, rounded at the top by at most the
    // corner radius (by half its height when shorter): between two heights
    // only the rows from the higher top down to the lower top's rounding
    // change.
    const UsageBarChartLayout layout = currentLayout();
    const double bottom = UsageBarChartLayout::kPlotHeight;
    QRegion changed;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if (heights[i] == shownHeights_[i]) continue;
        const double high = std::max(heights[i], shownHeights_[i]);
        const double low = std::min(heights[i], shownHeights_[i]);
        // The lane centre in viewport coordinates, with the scroll offset removed.
        const double x = layout.lanes.center(static_cast<int>(i)) - layout.window.visibleOffset;
        // For heights 30 and 20 with a corner radius of 4 on the 76 px plot, the region starts at
        // y 46 and is 10 + 8 = 18 px tall, reaching y 64.
        const QRectF rows(x - layout.barWidth / 2.0, bottom - high, layout.barWidth,
                          high - low + 2.0 * layout.cornerRadius);
        // Widened by one pixel on every side so antialiased edges are included.
        changed += rows.toAlignedRect().adjusted(-1, -1, 1, 1);
        // The next step then diffs against this height.
        shownHeights_[i] = heights[i];
    }
    // The region is clipped to the plot. A bar taller than the plot (heights are not capped)
    // therefore never invalidates the labels below it.
    update(changed & plotArea());
}

// Rebuilt on every call from the width, sample count, scroll and column width, so it always
// follows resizes and scrolling.
UsageBarChartLayout UsageBarChart::currentLayout() const {
    return UsageBarChartLayout::make(period_, width(), static_cast<int>(drawn_.size()), scrollOffset(), axisWidth_);
}

void UsageBarChart::setData(UsagePeriod period, std::vector<UsageSample> samples, double maxValue) {
    std::vector<UsageSample> drawn = drawnUsageSamples(samples);
    const QString signature = usageChartDataSignature(period, drawn);
    // No signature yet means this is the chart's first data.
    const bool first = !signature_;
    const bool newSeries = !first && signature != *signature_;
    const bool sameScale = maxValue == maxValue_;
    maxValue_ = maxValue;
    // The unit setting may have changed the labels alone.
    const bool axisChanged = updateAxis();
    // Unchanged data returns here, so the hover, scroll and running animations are left as they
    // are.
    if (!first && !newSeries && drawn == drawn_ && sameScale && !axisChanged) {
        return;
    }
    period_ = period;
    drawn_ = std::move(drawn);
    signature_ = signature;
    // restart() runs only when an earlier series is replaced, never on the first data.
    if (newSeries) {
        restart();
    }
    // A new series appears at once; new figures for the same one animate.
    syncBars(!first && !newSeries);
    // The lane count or period may have changed the lanes and the scroll overhang.
    relayout();
    repaintAll();
}

void UsageBarChart::setAnimationTrigger(int trigger) {
    // The first call only records the value, so a newly built chart does not regrow; the same
    // value again is also ignored.
    const bool changed = trigger_ && *trigger_ != trigger;
    trigger_ = trigger;
    if (!changed) {
        return;
    }
    // The bars collapse at once and are repainted empty before the regrow begins.
    fillProgress_ = 0.0;
    repaintAll();
    // The regrow starts on a later turn of the scheduler. The QPointer makes the task do nothing
    // if the chart was destroyed in the meantime.
    environment_.scheduler.post([guard = QPointer<UsageBarChart>(this)] {
        if (!guard) {
            return;
        }
        motion::animate(guard, Timing::easeOut(0.34), [chart = guard.data()](double progress) {
            // Every bar changes on every step, so each step repaints everything rather than
            // diffing.
            chart->fillProgress_ = progress;
            chart->repaintAll();
        });
    });
}

// Target heights come from usageBarHeight, and dimming comes from the current hover. The last
// argument is one device pixel in logical units, for example 0.5 on a 2x screen.
void UsageBarChart::syncBars(bool animate) {
    std::vector<double> heights;
    std::vector<bool> dimmed;
    for (const UsageSample& s : drawn_) {
        heights.push_back(usageBarHeight(s, maxValue_));
        dimmed.push_back(isUsageBarDimmed(s, hover().sampleId));
    }
    bars_.sync(heights, dimmed, animate, 1.0 / devicePixelRatioF());
}

void UsageBarChart::relayout() {
    const UsageBarChartLayout layout = currentLayout();
    // Only the custom period may scroll. keepOpening receives latestLaneRight for lanes with
    // traffic and the plot width.
    setOverhang(layout.window.maximumOffset, period_ == UsagePeriod::custom, layout.plotWidth);
    keepOpening(latestLaneRight(layout.lanes, drawn_, [](const UsageSample& s) { return usageSampleTotal(s) > 0; }),
                layout.plotWidth);
}

void UsageBarChart::mouseMoveEvent(QMouseEvent* event) {
    const UsageBarChartLayout layout = currentLayout();
    const QPointF position = event->position();
    // The test covers the plot's width at the full chart height, labels included, and leaves out
    // the value column. Outside it no hover is reported, but the base class still sees the event.
    if (pointerOverPlot(QRectF(0, 0, layout.plotWidth, kUsageChartHeight).contains(position))) {
        report(usageBarHover(layout, drawn_, maxValue_, position));
        followPointer(position.x(), layout.plotWidth, layout.window.maximumOffset, period_ == UsagePeriod::custom);
    }
    HistoryChart::mouseMoveEvent(event);
}

void UsageBarChart::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.setRenderHint(QPainter::Antialiasing);
    const UsageBarChartLayout layout = currentLayout();
    const ColorScheme scheme = currentColorScheme();
    const QColor track = chart_painting::faintFill(scheme);
    const QColor purple = theme::color(palettePurple(), scheme);
    const double plotHeight = UsageBarChartLayout::kPlotHeight;
    const ChartHorizontalFadeMask mask{layout.window.leadingFade, layout.window.trailingFade};
    // The labels' line starts in the plot's last row, their ink rows below it.
    const bool labelsExposed = exposed.bottom() > plotArea().bottom();
    // A paint of the whole plot (a resize, an exposure) draws every bar as it stands.
    if ((QRegion(plotArea()) - event->region()).isEmpty()) shownHeights_ = drawnHeights();
    chart_painting::drawViewport(painter, QRectF(0, 0, layout.plotWidth, kUsageChartHeight), mask, [&](QPainter& p) {
        // From here on, drawing uses content coordinates.
        p.translate(-layout.window.visibleOffset, 0);
        // The half-bar margin keeps lanes whose bar only partly enters the viewport.
        const IndexRange shown =
            layout.lanes.visible(layout.window.visibleOffset, layout.plotWidth, layout.barWidth / 2.0);
        for (auto i = static_cast<std::size_t>(shown.first); i < static_cast<std::size_t>(shown.end); ++i) {
            const double x = layout.lanes.center(static_cast<int>(i));
            // frame stays in content coordinates for the translated painter. lane below is in
            // viewport coordinates because it is tested against exposed, which is.
            const QRectF frame(x - layout.barWidth / 2.0, 0, layout.barWidth, plotHeight);
            // A lane away from the painted part would only be clipped away.
            const QRectF lane(x - layout.window.visibleOffset - layout.lanes.laneWidth / 2.0, 0, layout.lanes.laneWidth,
                              kUsageChartHeight);
            if (!exposed.intersects(lane.toAlignedRect().adjusted(-1, -1, 1, 1))) continue;
            // Every lane gets its track, including lanes without traffic.
            drawing::fillPathInBands(p, drawing::roundedRect(frame, layout.cornerRadius), track);
            if (usageSampleTotal(drawn_[i]) > 0) {
                // The bar's height includes the fill progress, and its opacity follows the
                // animator's dimming. It is drawn only when bottomUpBar yields a shape.
                if (const auto bar = bottomUpBar(frame, fillProgress_ * bars_.height(i), layout.cornerRadius)) {
                    drawing::fillPathInBands(p, drawing::roundedRect(bar->rect, bar->cornerRadius),
                                             theme::withOpacity(purple, bars_.opacity(i)));
                }
            }
            if (labelsExposed) {
                // A dimmed lane's label is drawn at 0.45 opacity.
                chart_painting::drawLaneLabel(p, drawn_[i].label, x, UsageBarChartLayout::kLabelCenterY,
                                              layout.lanes.laneWidth, bars_.isDimmed(i) ? 0.45 : 1.0,
                                              layout.window.visibleOffset,
                                              layout.window.visibleOffset + layout.plotWidth);
            }
        }
    });
    // The value column is drawn only when the exposed area reaches it.
    if (exposed.right() >= layout.plotWidth) {
        chart_painting::drawValueColumn(painter, layout.plotWidth, layout.axisWidth, plotHeight, kUsageChartHeight,
                                        axisLabels_, kAxisLabelSize);
    }
}

}  // namespace zembo

#include "moc_usage_bar_chart.cpp"
