/*
 * Draws speed history as rounded orange bars on faint tracks inside a sideways-scrolling plot,
 * with a value column to its right. setData filters samples through drawnSpeedSamples, syncs bar
 * heights and dimming, then relays out. relayout hands the overhang and the latest data lane to
 * the base class's scroll, and the base class also calls it on resize. Mouse moves are mapped into
 * content coordinates and reported as hover.
 */
#include "ui/charts/speed_bar_chart.h"

#include "ui/charts/chart_painting.h"
#include "ui/kit/drawing.h"
#include "ui/kit/motion.h"
#include "ui/kit/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace zembo {

SpeedBarChart::SpeedBarChart(QWidget* parent)
    : HistoryChart(kSpeedChartHeight, parent),
      bars_(
          this, [this] { update(); }, [this] { update(); }, {Timing::easeOut(0.12), Timing::easeInOut(0.34), false}) {
    // Starts from the drawn form of no samples and snaps the bars to it without animation.
    drawn_ = drawnSpeedSamples({});
    syncBars(false);
}

SpeedBarChartLayout SpeedBarChart::currentLayout() const {
    return SpeedBarChartLayout::make(period_, width(), static_cast<int>(drawn_.size()));
}

void SpeedBarChart::setData(SpeedPeriod period, std::vector<SpeedSample> samples) {
    std::vector<SpeedSample> drawn = drawnSpeedSamples(samples);
    // The same period and drawn samples change nothing, so repeated data neither restarts
    // animations nor moves the scroll.
    if (period == period_ && drawn == drawn_) {
        return;
    }
    // Bars animate only when the lane count is unchanged; BarLanes snaps a new count anyway.
    const bool sameLanes = drawn.size() == drawn_.size();
    period_ = period;
    drawn_ = std::move(drawn);
    syncBars(sameLanes);
    relayout();
    update();
}

void SpeedBarChart::relayout() {
    const SpeedBarChartLayout layout = currentLayout();
    const double overhang = layout.lanes.contentWidth - layout.plotWidth;
    // An overhang of one pixel or less does not count as scrolling, so the plot stays open to the
    // page swipe. Example: content 520 wide in a 400 plot leaves 120 to scroll.
    setOverhang(overhang, overhang > 1, layout.plotWidth);
    keepOpening(latestLaneRight(layout.lanes, drawn_, [](const SpeedSample& s) { return s.carriesData(); }),
                layout.plotWidth);
}

void SpeedBarChart::syncBars(bool animate) {
    std::vector<double> heights;
    std::vector<bool> dimmed;
    for (const SpeedSample& s : drawn_) {
        heights.push_back(speedBarHeight(s));
        // Dimming depends on the hovered sample id, so a hover change alters which bars dim.
        dimmed.push_back(isSpeedSampleDimmed(s, hover().sampleId));
    }
    // One device pixel in widget units: at ratio 2, height moves below 0.5 jump instead of
    // animating.
    bars_.sync(heights, dimmed, animate, 1.0 / devicePixelRatioF());
}

void SpeedBarChart::mouseMoveEvent(QMouseEvent* event) {
    const SpeedBarChartLayout layout = currentLayout();
    const QPointF position = event->position();
    // Off the plot, over the value column or beyond it, the pointer counts once as leaving, which
    // clears the hover.
    if (!pointerOverPlot(position.x() >= 0 && position.x() < layout.plotWidth)) {
        return;
    }
    // The pointer's x plus the scroll offset gives its place in the content; for example, x 100 at
    // offset 120 is content x 220.
    const QPointF content(position.x() + scrollOffset(), position.y());
    report(speedBarHover(layout, drawn_, content, -scrollOffset()));
}

void SpeedBarChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SpeedBarChartLayout layout = currentLayout();
    const ColorScheme scheme = currentColorScheme();
    const QColor track = chart_painting::faintFill(scheme);
    const QColor orange = theme::color(ThemeColor::systemOrange, scheme);
    const double plotHeight = SpeedBarChartLayout::kPlotHeight;
    chart_painting::drawViewport(painter, QRectF(0, 0, layout.plotWidth, kSpeedChartHeight), {}, [&](QPainter& p) {
        p.translate(-scrollOffset(), 0);
        // Only lanes within the viewport, with half a bar to spare on each side, are painted.
        const IndexRange shown = layout.lanes.visible(scrollOffset(), layout.plotWidth, layout.barWidth / 2.0);
        for (auto i = static_cast<std::size_t>(shown.first); i < static_cast<std::size_t>(shown.end); ++i) {
            const double x = layout.lanes.center(static_cast<int>(i));
            const QRectF box(x - layout.barWidth / 2.0, 0, layout.barWidth, plotHeight);
            p.fillPath(drawing::roundedRect(box, layout.cornerRadius), track);
            if (drawn_[i].carriesData()) {
                // Above 150 Mbps the bar reaches over the plot's top, which cuts it.
                const double h = bars_.height(i);
                const QRectF bar(box.left(), plotHeight - h, box.width(), h);
                p.fillPath(drawing::roundedRect(bar, layout.cornerRadius),
                           theme::withOpacity(orange, bars_.opacity(i)));
            }
            // Labels of dimmed bars draw at 0.45 opacity; the last two arguments give the content
            // span now visible.
            chart_painting::drawLaneLabel(p, drawn_[i].label, x, SpeedBarChartLayout::kLabelCenterY,
                                          layout.lanes.laneWidth, bars_.isDimmed(i) ? 0.45 : 1.0, scrollOffset(),
                                          scrollOffset() + layout.plotWidth);
        }
    });
    chart_painting::drawValueColumn(painter, layout.plotWidth, SpeedBarChartLayout::kAxisWidth, plotHeight,
                                    kSpeedChartHeight, kSpeedScaleLabels, 10);
}

}  // namespace zembo

#include "moc_speed_bar_chart.cpp"
