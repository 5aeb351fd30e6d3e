#pragma once

#include "telemetry/model/telemetry_samples.h"

#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <optional>
#include <variant>

namespace zembo {

class UserDefaults;

// The floating card with a hovered sample's figures, 200 x 92, centred on
// the chart's anchor with its bottom edge 7 px above it.
inline constexpr QSize kChartTooltipSize(200, 92);
inline constexpr double kChartTooltipVerticalOffset = 7.0;
inline constexpr double kChartTooltipCornerRadius = 16.0;

// Where the tooltip window goes, in global (screen) coordinates. The anchor
// is in the host's own coordinates (y downwards), hostTopLeft the host's
// top-left corner on the screen. The frame is worked out with y pointing
// up, bottom edge above the anchor, and flipped back to the screen's y-down
// coordinates; keptInArea then keeps it on the screen.
QRect chartTooltipFrame(QPointF anchor, QSizeF hostSize, QPointF hostTopLeft);

// The frame moved as little as it takes to lie whole in the area (a
// screen's available area); at the area's top-left where it is larger.
QRect keptInArea(const QRect& frame, const QRect& area);

// The texts of the card; every figure is "<amount> <unit>".
struct ChartTooltipContent {
    QString title;
    QString titleFigure;
    double titleValue = 0;
    QString downloadFigure;
    double downloadValue = 0;
    QString uploadFigure;
    double uploadValue = 0;
    double titleScale = 1;   // minimum scale of the title and its figure
    double figureScale = 1;  // minimum scale of the two figures

    bool operator==(const ChartTooltipContent&) const = default;
};

// Usage: total, received and sent in GB, in the user's byte unit.
ChartTooltipContent chartTooltipContent(const UsageSample& sample, const UserDefaults& defaults);
// Speed: 0.75 download + 0.6 upload, download and upload, as rates.
ChartTooltipContent chartTooltipContent(const SpeedSample& sample);

// What a tooltip shows: nothing, a usage sample or a speed sample.
using ChartTooltipSample = std::variant<std::monostate, UsageSample, SpeedSample>;

}  // namespace zembo
