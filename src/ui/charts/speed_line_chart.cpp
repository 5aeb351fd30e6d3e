#include "ui/charts/speed_line_chart.h"

#include "ui/charts/chart_painting.h"
#include "ui/kit/motion.h"
#include "ui/kit/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace zembo {

SpeedLineChart::SpeedLineChart(QWidget* parent)
    : HistoryChart(kSpeedChartHeight, parent) {
    drawn_ = drawnSpeedSamples({});
    series_.reset(ChartValueVector{{0.0}}, kSpeedChartFullScale);
}

SpeedLineChartLayout SpeedLineChart::currentLayout() const {
    return SpeedLineChartLayout::make(width(), static_cast<int>(drawn_.size()), isScrollable_);
}

double SpeedLineChart::plotTop() const {
    const double stack = SpeedLineChartLayout::kPlotHeight + SpeedLineChartLayout::kLabelSpacing +
                         chart_painting::laneLabelHeight();
    return (kSpeedChartHeight - stack) / 2.0;
}

void SpeedLineChart::setData(std::vector<SpeedSample> samples, bool isScrollable) {
    std::vector<SpeedSample> drawn = drawnSpeedSamples(samples);
    const QString signature = speedLineDataSignature(drawn);
    if (drawn == drawn_ && isScrollable == isScrollable_ && signature_) {
        return;
    }
    const bool first = !signature_;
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
    const double overhang = layout.lanes.contentWidth - layout.viewportWidth;
    setOverhang(overhang, overhang > 1, layout.viewportWidth);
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
    report(speedLineHover(currentLayout(), drawn_, content, -scrollOffset(), height()));
}

void SpeedLineChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SpeedLineChartLayout layout = currentLayout();
    const QColor orange = theme::color(ThemeColor::systemOrange);
    const double top = plotTop();
    const QRectF plot(0, 0, layout.lanes.contentWidth, SpeedLineChartLayout::kPlotHeight);
    const double labelCenter = top + SpeedLineChartLayout::kPlotHeight + SpeedLineChartLayout::kLabelSpacing +
                               chart_painting::laneLabelHeight() / 2.0;
    const bool hovered = hover().sampleId.has_value();
    chart_painting::drawViewport(
        painter, QRectF(0, 0, layout.viewportWidth, kSpeedChartHeight), {}, [&](QPainter& p) {
            p.translate(-scrollOffset(), 0);
            const double from = scrollOffset();
            const double to = from + layout.viewportWidth;
            p.save();
            p.translate(0, top);
            const ChartValueVector values = series_.displayedValues();
            // The points run from the left edge to the right edge; while the
            // series changes length they are spread over the longer one.
            const int n = static_cast<int>(values.values.size());
            const IndexRange points =
                indicesWithin(0, n > 1 ? layout.lanes.contentWidth / (n - 1) : 0, n, from, to);
            const double maxValue = series_.displayedMaxValue();
            QPen pen(orange, SpeedLineChartLayout::kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            pen.setMiterLimit(10);
            p.setOpacity(hovered ? 0.28 : 1.0);
            p.strokePath(chart_painting::curvePath(smoothChartPath(values, plot, maxValue, 0), points), pen);
            p.setOpacity(hovered ? 0.24 : 1.0);
            p.setPen(Qt::NoPen);
            p.setBrush(orange);
            for (const QRectF& dot :
                 chartDotRects(values, plot, maxValue, SpeedLineChartLayout::kDotDiameter, 0, false)) {
                if (dot.right() >= from && dot.left() <= to) {
                    p.drawEllipse(dot);
                }
            }
            p.setOpacity(1.0);
            if (const auto& marker = marker_.point()) {
                const double d = SpeedLineChartLayout::kMarkerDiameter;
                p.drawEllipse(QRectF(marker->x() - d / 2.0, marker->y() - d / 2.0, d, d));
            }
            p.restore();
            const IndexRange lanes = layout.lanes.visible(from, layout.viewportWidth, 0);
            for (auto i = static_cast<std::size_t>(lanes.first); i < static_cast<std::size_t>(lanes.end); ++i) {
                chart_painting::drawLaneLabel(p, drawn_[i].label, layout.lanes.center(static_cast<int>(i)),
                                              labelCenter, layout.lanes.laneWidth,
                                              speedLineLabelOpacity(drawn_[i], hover().sampleId));
            }
        });
}

}  // namespace zembo
