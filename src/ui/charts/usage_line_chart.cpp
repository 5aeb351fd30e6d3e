#include "ui/charts/usage_line_chart.h"

#include "ui/charts/chart_painting.h"
#include "ui/kit/motion.h"
#include "ui/kit/scroll_gesture_monitor.h"
#include "ui/kit/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace zembo {

UsageLineChart::UsageLineChart(const ChartEnvironment& environment, QWidget* parent)
    : QWidget(parent),
      environment_(environment),
      scroll_(environment.scheduler),
      exclusion_(new PanelHorizontalScrollExclusionView(this)) {
    setMouseTracking(true);
    setFixedHeight(static_cast<int>(kUsageChartHeight));
    drawn_ = drawnUsageSamples({});
    series_.reset(ChartValueVector{std::vector<double>(1, 0.0)}, maxValue_);
    scroll_.onOffsetChanged = [this] { update(); };
}

UsageLineChartLayout UsageLineChart::currentLayout() const {
    return UsageLineChartLayout::make(width(), static_cast<int>(drawn_.size()), isScrollable_, scroll_.offset());
}

double UsageLineChart::plotTop() const {
    const double stack = UsageLineChartLayout::kPlotHeight + UsageLineChartLayout::kLabelSpacing +
                         chart_painting::laneLabelHeight();
    return (kUsageChartHeight - stack) / 2.0;
}

void UsageLineChart::setData(UsagePeriod period, std::vector<UsageSample> samples, double maxValue,
                             bool isScrollable) {
    std::vector<UsageSample> drawn = drawnUsageSamples(samples);
    const QString signature = usageChartDataSignature(period, drawn);
    const QString plotSignature = usageLinePlotSignature(drawn, maxValue);
    const bool newContent = !signature_ || signature != *signature_;
    if (!newContent && plotSignature == plotSignature_ && drawn == drawn_ && isScrollable == isScrollable_) {
        return;
    }
    const bool replaced = signature_.has_value() && newContent;
    period_ = period;
    drawn_ = std::move(drawn);
    maxValue_ = maxValue;
    isScrollable_ = isScrollable;
    signature_ = signature;
    const bool figuresChanged = plotSignature != plotSignature_;
    plotSignature_ = plotSignature;
    if (replaced) {
        scroll_.reset();
        report(std::nullopt);
    }
    if (newContent) {
        // A new content layer: its plot starts from zeros and rises once on screen.
        series_.reset(ChartValueVector{std::vector<double>(drawn_.size(), 0.0)}, std::max(maxValue_, 0.000001));
        risePending_ = true;
        if (isVisible()) {
            risePending_ = false;
            moveSeries();
        }
    } else if (figuresChanged) {
        moveSeries();
    }
    hoverChangedHere();
    checkMaximumOffset();
    update();
}

void UsageLineChart::moveSeries() {
    series_.retarget(usageChartValues(drawn_), std::max(maxValue_, 0.000001));
    series_.setProgress(0.0);
    motion::animate(this, Timing::easeInOut(0.44), [this](double progress) {
        series_.setProgress(progress);
        update();
    });
}

void UsageLineChart::setHover(const ChartHoverState& hover) {
    if (hover == hover_) {
        return;
    }
    hover_ = hover;
    hoverChangedHere();
}

void UsageLineChart::hoverChangedHere() {
    const double targetOpacity = hover_.sampleId ? 0.26 : 1.0;
    if (targetOpacity != plotOpacity_) {
        const double from = plotOpacity_;
        motion::animate(this, Timing::easeOut(0.12), [this, from, targetOpacity](double progress) {
            plotOpacity_ = motion::interpolate(from, targetOpacity, progress);
            update();
        });
    }
    const auto index = usageLineMarkerIndex(drawn_, hover_.sampleId);
    std::optional<QPointF> target;
    if (index) {
        target = usageLinePoints(drawn_, currentLayout(), maxValue_)[static_cast<std::size_t>(*index)];
    }
    marker_.moveTo(target);
}

void UsageLineChart::checkMaximumOffset() {
    const double maximumOffset = currentLayout().window.maximumOffset;
    if (maximumOffset != lastMaximumOffset_) {
        lastMaximumOffset_ = maximumOffset;
        scroll_.maximumOffsetChanged(maximumOffset);
    }
    exclusion_->setGeometry(isScrollable_ ? rect() : QRect());
}

void UsageLineChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    checkMaximumOffset();
    hoverChangedHere();
}

void UsageLineChart::report(const std::optional<ChartHover>& hover) {
    ChartHoverState next;
    next.set(hover);
    if (next == hover_) {
        return;
    }
    hover_ = next;
    hoverChangedHere();
    emit hoverChanged(hover);
}

void UsageLineChart::mouseMoveEvent(QMouseEvent* event) {
    const UsageLineChartLayout layout = currentLayout();
    const QPointF position = event->position();
    report(usageLineHover(layout, drawn_, maxValue_, position));
    scroll_.follow(position.x(), layout.width, layout.window.maximumOffset, isScrollable_);
    QWidget::mouseMoveEvent(event);
}

void UsageLineChart::leaveEvent(QEvent* event) {
    scroll_.stop();
    report(std::nullopt);
    QWidget::leaveEvent(event);
}

void UsageLineChart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (risePending_) {
        risePending_ = false;
        moveSeries();
    }
}

void UsageLineChart::hideEvent(QHideEvent* event) {
    scroll_.stop();
    QWidget::hideEvent(event);
}

void UsageLineChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const UsageLineChartLayout layout = currentLayout();
    const QColor purple = theme::color(palettePurple());
    const double top = plotTop();
    const QRectF plot(0, 0, layout.lanes.contentWidth, UsageLineChartLayout::kPlotHeight);
    const double labelCenter = top + UsageLineChartLayout::kPlotHeight + UsageLineChartLayout::kLabelSpacing +
                               chart_painting::laneLabelHeight() / 2.0;
    const ChartHorizontalFadeMask mask{layout.window.leadingFade, layout.window.trailingFade};
    chart_painting::drawViewport(painter, QRectF(0, 0, layout.width, kUsageChartHeight), mask, [&](QPainter& p) {
        p.translate(-layout.window.visibleOffset, 0);
        const double from = layout.window.visibleOffset;
        const double to = from + layout.width;
        const IndexRange shown = layout.lanes.visible(from, layout.width, 0);
        p.save();
        p.translate(0, top);
        p.setOpacity(plotOpacity_);
        const ChartValueVector values = series_.displayedValues();
        const int n = static_cast<int>(values.values.size());
        const double inset = layout.horizontalInset;
        const IndexRange points = indicesWithin(
            inset, n > 1 ? std::max(0.0, layout.lanes.contentWidth - 2.0 * inset) / (n - 1) : 0, n, from, to);
        const double maxValue = series_.displayedMaxValue();
        QPen pen(purple, UsageLineChartLayout::kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        p.strokePath(
            chart_painting::curvePath(smoothChartPath(values, plot, maxValue, layout.horizontalInset), points), pen);
        p.setPen(Qt::NoPen);
        p.setBrush(purple);
        for (const QRectF& dot : chartDotRects(values, plot, maxValue, UsageLineChartLayout::kDotDiameter,
                                               layout.horizontalInset, true)) {
            if (dot.right() >= from && dot.left() <= to) {
                p.drawEllipse(dot);
            }
        }
        p.setOpacity(1.0);
        if (const auto& marker = marker_.point()) {
            const double d = UsageLineChartLayout::kMarkerDiameter;
            p.drawEllipse(QRectF(marker->x() - d / 2.0, marker->y() - d / 2.0, d, d));
        }
        p.restore();
        for (auto i = static_cast<std::size_t>(shown.first); i < static_cast<std::size_t>(shown.end); ++i) {
            chart_painting::drawLaneLabel(p, drawn_[i].label, layout.lanes.center(static_cast<int>(i)), labelCenter,
                                          layout.lanes.laneWidth, usageLineLabelOpacity(drawn_[i], hover_.sampleId));
        }
    });
}

}  // namespace zembo
