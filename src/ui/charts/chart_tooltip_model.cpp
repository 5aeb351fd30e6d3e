#include "ui/charts/chart_tooltip_model.h"

#include "telemetry/model/formatting.h"
#include "ui/charts/usage_chart_model.h"

#include <algorithm>
#include <cmath>

namespace zembo {

QRect chartTooltipFrame(QPointF anchor, QSizeF hostSize, QPointF hostTopLeft) {
    // Into the host's y-up coordinates, then onto a y-up screen whose
    // y is the negated Qt y.
    const QPointF hostFlipped(anchor.x(), hostSize.height() - anchor.y());
    const double hostBottomUp = -(hostTopLeft.y() + hostSize.height());
    const QPointF screenUp(hostTopLeft.x() + hostFlipped.x(), hostBottomUp + hostFlipped.y());
    // The frame's origin is its bottom-left corner in y-up coordinates.
    const double left = screenUp.x() - kChartTooltipSize.width() / 2.0;
    const double bottomUp = screenUp.y() + kChartTooltipVerticalOffset;
    const double topDown = -(bottomUp + kChartTooltipSize.height());
    return QRect(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(topDown)), kChartTooltipSize.width(),
                 kChartTooltipSize.height());
}

QRect keptInArea(const QRect& frame, const QRect& area) {
    QRect kept = frame;
    kept.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    kept.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return kept;
}

ChartTooltipContent chartTooltipContent(const UsageSample& sample, const UserDefaults& defaults) {
    ChartTooltipContent c;
    c.title = sample.rangeText();
    const double received = static_cast<double>(sample.receivedBytes) / 1e9;
    const double sent = static_cast<double>(sample.sentBytes) / 1e9;
    c.titleValue = usageSampleGB(sample);
    c.titleFigure = formatByteQuantity(c.titleValue, defaults).text();
    c.downloadValue = received;
    c.downloadFigure = formatByteQuantity(received, defaults).text();
    c.uploadValue = sent;
    c.uploadFigure = formatByteQuantity(sent, defaults).text();
    c.titleScale = 0.82;
    c.figureScale = 0.72;
    return c;
}

ChartTooltipContent chartTooltipContent(const SpeedSample& sample) {
    ChartTooltipContent c;
    c.title = sample.rangeText();
    c.titleValue = sample.blendedSpeed();
    c.titleFigure = formatRateQuantity(c.titleValue).text();
    c.downloadValue = sample.download;
    c.downloadFigure = formatRateQuantity(sample.download).text();
    c.uploadValue = sample.upload;
    c.uploadFigure = formatRateQuantity(sample.upload).text();
    c.titleScale = 0.9;
    // Rates in Inter, whose digits are wider than the system face's, need
    // more than 0.8 for four digits and a unit ("1000 Mbps") beside the
    // arrow; 0.7 keeps every rate the formatter writes whole.
    c.figureScale = 0.7;
    return c;
}

}  // namespace zembo
