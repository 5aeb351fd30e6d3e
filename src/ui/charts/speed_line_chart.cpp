/*
 * The line form of the speed history. setData turns samples into drawn samples and compares them
 * with the previous set: identical data returns early. After the first data, a change in the
 * hundredths signature animates the series over 0.44 s; otherwise the values are reset directly.
 * relayout computes the horizontal overhang, keeps the latest lane with data in view and moves the
 * hover marker. Mouse moves are converted into content coordinates for hover reporting, and
 * painting shifts the content by the scroll offset before drawing the line and the visible lane
 * labels.
 */
#include "ui/charts/speed_line_chart.h"

#include "ui/charts/chart_painting.h"
#include "ui/kit/motion.h"
#include "ui/kit/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace zembo {

SpeedLineChart::SpeedLineChart(QWidget* parent) : HistoryChart(kSpeedChartHeight, parent) {
    // Starts with the placeholder sample and a single zero value, so painting before any data
    // still has one lane.
    drawn_ = drawnSpeedSamples({});
    series_.reset(ChartValueVector{{0.0}}, kSpeedChartFullScale);
}

SpeedLineChartLayout SpeedLineChart::currentLayout() const {
    return SpeedLineChartLayout::make(width(), static_cast<int>(drawn_.size()), isScrollable_);
}

double SpeedLineChart::plotTop() const { return chart_painting::lineChartRows(kSpeedChartHeight).plotTop; }

void SpeedLineChart::setData(std::vector<SpeedSample> samples, bool isScrollable) {
    std::vector<SpeedSample> drawn = drawnSpeedSamples(samples);
    const QString signature = speedLineDataSignature(drawn);
    // The early return needs earlier data (signature_ set), an equal drawn list and the same
    // scroll flag.
    if (drawn == drawn_ && isScrollable == isScrollable_ && signature_) {
        return;
    }
    const bool first = !signature_;
    // The signature counts whole hundredths, so changes below 0.01 Mbps never animate; they jump
    // instead through the reset branch below.
    const bool moved = !first && signature != *signature_;
    drawn_ = std::move(drawn);
    isScrollable_ = isScrollable;
    signature_ = signature;
    ChartValueVector values;
    for (const SpeedSample& s : drawn_) {
        values.values.push_back(s.download);
    }
    if (moved) {
        series_.retarget(values, kSpeedChartFullScale);
        motion::animate(this, Timing::easeInOut(0.44), [this](double progress) {
            series_.setProgress(progress);
            update();
        });
    } else if (first || series_.targetValues() != values) {
        series_.reset(values, kSpeedChartFullScale);
    }
    relayout();
    update();
}

void SpeedLineChart::relayout() {
    const SpeedLineChartLayout layout = currentLayout();
    // The overhang is positive when the content is wider than the view; scrolling is enabled only
    // above 1 px.
    const double overhang = layout.lanes.contentWidth - layout.viewportWidth;
    setOverhang(overhang, overhang > 1, layout.viewportWidth);
    // Keeps the right edge of the latest lane with data inside the viewport.
    keepOpening(latestLaneRight(layout.lanes, drawn_, [](const SpeedSample& s) { return s.carriesData(); }),
                layout.viewportWidth);
    placeMarker();
}

void SpeedLineChart::placeMarker() {
    const auto index = speedLineMarkerIndex(drawn_, hover().sampleId);
    std::optional<QPointF> target;
    if (index) {
        const SpeedLineChartLayout layout = currentLayout();
        target = speedLinePoints(layout.lanes.contentWidth, SpeedLineChartLayout::kPlotHeight,
                                 drawn_)[static_cast<std::size_t>(*index)];
    }
    marker_.moveTo(target);
}

void SpeedLineChart::mouseMoveEvent(QMouseEvent* event) {
    const QPointF content(event->position().x() + scrollOffset(), event->position().y());
    // Passing the negated offset maps the anchor back to viewport coordinates. Example: with an
    // offset of 100, a mouse at x 50 becomes content x 150, and the anchor's x goes back to 50.
    report(speedLineHover(currentLayout(), drawn_, content, -scrollOffset(), height()));
}

void SpeedLineChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SpeedLineChartLayout layout = currentLayout();
    const chart_painting::LineChartRows rows = chart_painting::lineChartRows(kSpeedChartHeight);
    const QRectF plot(0, 0, layout.lanes.contentWidth, SpeedLineChartLayout::kPlotHeight);
    const bool hovered = hover().sampleId.has_value();
    // While any sample is hovered, the line's two opacity values drop to 0.28 and 0.24.
    const chart_painting::ChartLineLook look{theme::color(ThemeColor::systemOrange), false, hovered ? 0.28 : 1.0,
                                             hovered ? 0.24 : 1.0};
    chart_painting::drawViewport(painter, QRectF(0, 0, layout.viewportWidth, kSpeedChartHeight), {}, [&](QPainter& p) {
        p.translate(-scrollOffset(), 0);
        // from and to are the visible span in content coordinates; the line and the labels use
        // them to limit their drawing.
        const double from = scrollOffset();
        const double to = from + layout.viewportWidth;
        p.save();
        p.translate(0, rows.plotTop);
        // The line runs from the left edge to the right edge.
        chart_painting::drawLineSeries(p, series_.displayedValues(), series_.displayedMaxValue(), plot, 0, look,
                                       marker_.point(), from, to);
        p.restore();
        // Only labels in visible lanes are drawn.
        const IndexRange lanes = layout.lanes.visible(from, layout.viewportWidth, 0);
        for (auto i = static_cast<std::size_t>(lanes.first); i < static_cast<std::size_t>(lanes.end); ++i) {
            chart_painting::drawLaneLabel(p, drawn_[i].label, layout.lanes.center(static_cast<int>(i)),
                                          rows.labelCenter, layout.lanes.laneWidth,
                                          speedLineLabelOpacity(drawn_[i], hover().sampleId), from, to);
        }
    });
}

}  // namespace zembo

#include "moc_speed_line_chart.cpp"
