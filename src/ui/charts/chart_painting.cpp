/*
 * Draws the history charts' parts with a QPainter: the faint neutral fill, a slice of a smoothed
 * curve, lane and value labels, a line series with its dots and hover marker, and a viewport whose
 * sides can fade. drawLineSeries builds its curve with smoothChartPath, then cuts it with
 * curvePath to the point indices that indicesWithin finds for [from, to], so it strokes only the
 * visible stretch. lineChartRows and drawLaneLabel share the same 10 px label font, so the rows'
 * spacing and the drawn labels agree. drawViewport hands a caller's paint function a painter whose
 * origin is the viewport's top-left. When a fade is on, that painter draws into an offscreen layer
 * first.
 */
#include "ui/charts/chart_painting.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/theme.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace zembo::chart_painting {

QColor faintFill(ColorScheme scheme) { return scheme == ColorScheme::dark ? theme::white(0.1) : theme::black(0.06); }

QPainterPath curvePath(const ChartCurve& curve, IndexRange points) {
    QPainterPath path;
    if (!curve.start) {
        return path;
    }
    const int segments = static_cast<int>(curve.segments.size());
    // The range is a half-open range of points, and k points need k - 1 segments, so the last
    // segment bound is points.end - 1. Clamping it to first turns an empty or inverted range into
    // a bare moveTo. Example: 4 segments and range {1, 4} give first 1 and end 3; the path starts
    // at segments[0].end (point 1), and cubics 1 and 2 carry it to point 3.
    const int first = std::clamp(points.first, 0, segments);
    const int end = std::clamp(points.end - 1, first, segments);
    path.moveTo(first == 0 ? *curve.start : curve.segments[static_cast<std::size_t>(first - 1)].end);
    for (int i = first; i < end; ++i) {
        const ChartCubic& c = curve.segments[static_cast<std::size_t>(i)];
        path.cubicTo(c.control1, c.control2, c.end);
    }
    return path;
}

namespace {

QFont labelFont() { return fonts::font(10, FontWeight::medium); }

}  // namespace

double laneLabelHeight() { return QFontMetricsF(labelFont()).height(); }

void drawLaneLabel(QPainter& painter, const QString& label, double centerX, double centerY, double laneWidth,
                   double opacity, double visibleLeft, double visibleRight) {
    const QFont font = labelFont();
    const fonts::FittedText fitted = fonts::fitText(label, font, laneWidth, 0.72, fonts::Tightening::allowed);
    // The test uses the width after shrinking and tightening, so a label that only fits once
    // shrunk still shows.
    if (!laneLabelShows(centerX, fitted.width, visibleLeft, visibleRight)) return;
    const double h = QFontMetricsF(font).height();
    // The box is one lane wide and one line high, centred on (centerX, centerY).
    fonts::drawFittedText(painter, QRectF(centerX - laneWidth / 2.0, centerY - h / 2.0, laneWidth, h),
                          Qt::AlignHCenter | Qt::AlignVCenter, fitted, font,
                          theme::withOpacity(theme::color(ThemeColor::secondaryLabel), opacity));
}

namespace {

QFont valueFont(double pixelSize) { return fonts::font(pixelSize, FontWeight::medium); }

}  // namespace

double valueColumnWidth(const std::array<QString, 3>& labels, double pixelSize, double minimum) {
    const QFont font = valueFont(pixelSize);
    double widest = minimum;
    // Each width is rounded up to a whole pixel, and the widest wins.
    for (const QString& text : labels) widest = std::max(widest, std::ceil(fonts::plainWidth(text, font)));
    return widest;
}

void drawValueColumn(QPainter& painter, double left, double width, double plotHeight, double chartHeight,
                     const std::array<QString, 3>& labels, double pixelSize) {
    const QFont font = valueFont(pixelSize);
    const double h = QFontMetricsF(font).height();
    // Example: chartHeight 200 and plotHeight 150 give a box top of (200 - 151) / 2 + 1 = 25.5.
    // With h = 14 the stack is 3 * 14 + 2 * 18 = 78, so the first label's top is 25.5 + 36 = 61.5.
    const double boxTop = (chartHeight - (plotHeight + 1.0)) / 2.0 + 1.0;
    const double stackHeight = 3.0 * h + 2.0 * 18.0;
    double y = boxTop + (plotHeight - stackHeight) / 2.0;
    const QColor color = theme::color(ThemeColor::secondaryLabel);
    for (const QString& text : labels) {
        fonts::drawFittedText(painter, QRectF(left, y, width, h), Qt::AlignRight | Qt::AlignVCenter, text, font, color);
        y += h + 18.0;
    }
}

LineChartRows lineChartRows(double chartHeight) {
    const double plotHeight = LineChartMetrics::kPlotHeight;
    const double labelSpacing = LineChartMetrics::kLabelSpacing;
    // The stack is plot, gap and one label line. The label centre is the plot's bottom plus the
    // gap plus half a line.
    const double stack = plotHeight + labelSpacing + laneLabelHeight();
    const double top = (chartHeight - stack) / 2.0;
    return {top, top + plotHeight + labelSpacing + laneLabelHeight() / 2.0};
}

void drawLineSeries(QPainter& painter, const ChartValueVector& values, double maxValue, const QRectF& plot,
                    double horizontalInset, const ChartLineLook& look, const std::optional<QPointF>& marker,
                    double from, double to) {
    // The points run between the insets; while the series changes length
    // they are spread over the longer one.
    const int n = static_cast<int>(values.values.size());
    const double inset = horizontalInset;
    // The step is computed the same way as in chartLinePoints, so the indices match the drawn
    // points. Example: width 300, inset 10 and n = 5 give a step of 70; a single point gets a step
    // of 0.
    const IndexRange points =
        indicesWithin(inset, n > 1 ? std::max(0.0, plot.width() - 2.0 * inset) / (n - 1) : 0, n, from, to);
    QPen pen(look.color, LineChartMetrics::kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    // The painter's opacity, not the pen colour, dims the line and then the dots.
    painter.setOpacity(look.lineOpacity);
    painter.strokePath(curvePath(smoothChartPath(values, plot, maxValue, inset), points), pen);
    painter.setOpacity(look.dotOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.color);
    for (const QRectF& dot :
         chartDotRects(values, plot, maxValue, LineChartMetrics::kDotDiameter, inset, look.showsZeroValues)) {
        // A dot is drawn if any part of its square overlaps [from, to], so dots at the edge are
        // drawn partly rather than dropped.
        if (dot.right() >= from && dot.left() <= to) {
            painter.drawEllipse(dot);
        }
    }
    // The opacity is reset so the marker and anything the caller paints next are opaque; pen and
    // brush stay as set here.
    painter.setOpacity(1.0);
    if (marker) {
        const double d = LineChartMetrics::kMarkerDiameter;
        painter.drawEllipse(QRectF(marker->x() - d / 2.0, marker->y() - d / 2.0, d, d));
    }
}

void drawViewport(QPainter& painter, const QRectF& viewport, const ChartHorizontalFadeMask& mask,
                  const std::function<void(QPainter&)>& paint) {
    // With no fade, it paints straight onto the target, clipped and translated. save and restore
    // undo both for the caller.
    if (!mask.showsLeadingFade && !mask.showsTrailingFade) {
        painter.save();
        painter.setClipRect(viewport, Qt::IntersectClip);
        painter.translate(viewport.topLeft());
        paint(painter);
        painter.restore();
        return;
    }
    // The layer follows the painter's device pixel ratio, so the faded content is as sharp as the
    // direct path.
    QImage layer = drawing::layerImage(viewport.size(), drawing::devicePixelRatio(painter));
    {
        QPainter p(&layer);
        // The hints are copied so antialiasing matches the direct path.
        p.setRenderHints(painter.renderHints());
        p.setClipRect(QRectF(QPointF(0, 0), viewport.size()));
        paint(p);
        // The mask keeps what it covers in white and hides what it covers in clear.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const double w = viewport.width();
        const double h = viewport.height();
        const double fade = ChartHorizontalFadeMask::kFadeWidth;
        QLinearGradient leading(0, 0, fade, 0);
        // With a side's fade off, its gradient is white all across, so that strip keeps full
        // alpha. Both strips are always filled. Example: width 300 gives strips 0..14 and
        // 286..300; a pixel at x = 7 keeps about half its alpha on a fading side.
        leading.setColorAt(0, mask.showsLeadingFade ? QColor(255, 255, 255, 0) : QColor(Qt::white));
        leading.setColorAt(1, Qt::white);
        p.fillRect(QRectF(0, 0, fade, h), leading);
        QLinearGradient trailing(w - fade, 0, w, 0);
        trailing.setColorAt(0, Qt::white);
        trailing.setColorAt(1, mask.showsTrailingFade ? QColor(255, 255, 255, 0) : QColor(Qt::white));
        p.fillRect(QRectF(w - fade, 0, fade, h), trailing);
    }
    // The block above ends p before the layer is drawn, so all painting into the image has
    // finished.
    painter.drawImage(viewport.topLeft(), layer);
}

}  // namespace zembo::chart_painting
