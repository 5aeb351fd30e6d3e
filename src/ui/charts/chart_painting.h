#pragma once

#include "ui/charts/chart_lanes.h"
#include "ui/charts/chart_primitives.h"
#include "ui/kit/view_color.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class QPainter;

namespace zembo::chart_painting {

// Drawing shared by the history charts.

// The faint neutral of the bars' tracks and of the donut's segments that
// are not selected: white 0.1 in dark, black 0.06 in light.
QColor faintFill(ColorScheme scheme);
// Only the part of the curve through the points of that range (segment i
// joins point i to point i + 1).
QPainterPath curvePath(const ChartCurve& curve, IndexRange points);

// A sample's label: plain text, 10 px medium, secondary colour at the
// opacity, one lane wide, shrinking to 0.72 and tightening before it is
// cut. A label that the plot's edge would cut (visibleLeft to visibleRight
// of the content is on screen) is left out.
void drawLaneLabel(QPainter& painter, const QString& label, double centerX, double centerY, double laneWidth,
                   double opacity, double visibleLeft, double visibleRight);
double laneLabelHeight();

// How wide the column of value labels is: at least `minimum`, and as wide
// as its widest label, so that no label of a value axis is ever cut.
double valueColumnWidth(const std::array<QString, 3>& labels, double pixelSize, double minimum);
// The column of three value labels at the right of a bar chart: a stack
// with 18 px between the texts, trailing-aligned and centred in a box of
// width x plotHeight whose top lies 1 px below the top of the plot-high
// column centred in the chart's height.
void drawValueColumn(QPainter& painter, double left, double width, double plotHeight, double chartHeight,
                     const std::array<QString, 3>& labels, double pixelSize);

// A line chart stacks its plot, a gap and the lane labels, centred in the
// chart's height: where the plot's top and the labels' centre line lie.
struct LineChartRows {
    double plotTop;
    double labelCenter;
};
LineChartRows lineChartRows(double chartHeight);

// How a line chart draws its series (its sizes are LineChartMetrics).
struct ChartLineLook {
    QColor color;
    // A dot on a value of 0 too.
    bool showsZeroValues;
    double lineOpacity;
    double dotOpacity;
};

// A line chart's series in the plot's frame: the smooth line through the
// values, then their dots, each at its opacity and only where it meets
// [from, to] in x, then the hover marker at full opacity. The painter is
// left with no pen and the series' colour as its brush.
void drawLineSeries(QPainter& painter, const ChartValueVector& values, double maxValue, const QRectF& plot,
                    double horizontalInset, const ChartLineLook& look, const std::optional<QPointF>& marker,
                    double from, double to);

// Paints the content clipped to the viewport; while a fade flag is set the
// content fades out over the outer 14 px of that side.
void drawViewport(QPainter& painter, const QRectF& viewport, const ChartHorizontalFadeMask& mask,
                  const std::function<void(QPainter&)>& paint);

}  // namespace zembo::chart_painting
