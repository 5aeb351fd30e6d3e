#pragma once

#include "telemetry/model/periods.h"
#include "telemetry/model/telemetry_samples.h"
#include "ui/charts/chart_lanes.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace zembo {

// What the speed bar and line charts share: download speed on a fixed
// scale of 0 to 150 Mbps, one lane per sample, lanes of at least 58 px for
// the custom period (the content then scrolls under the user's own
// scrolling), hover only on samples that carry data.

inline constexpr double kSpeedChartHeight = 92.0;
inline constexpr double kSpeedChartFullScale = 150.0;
inline constexpr double kSpeedCustomLaneWidth = 58.0;

// An empty series becomes one "--" sample without data.
std::vector<SpeedSample> drawnSpeedSamples(const std::vector<SpeedSample>& samples);

// The anchor's x: a point of the content moved by the scroll offset (0 at
// rest, negative when scrolled) and kept within the plot area.
double speedAnchorX(double contentX, double scrollOffsetX, double plotWidth);

struct SpeedBarChartLayout {
    static constexpr double kPlotHeight = 76.0;
    static constexpr double kLabelCenterY = 82.0;
    static constexpr double kAxisWidth = 28.0;

    double plotWidth = 1;
    ChartLanes lanes;
    double barWidth = 0;
    double cornerRadius = 0;

    static SpeedBarChartLayout make(SpeedPeriod period, double width, int sampleCount);
};

BarWidthRule speedBarWidthRule(SpeedPeriod period);

// The scale labels do not follow any value: "150", "75", "0".
inline const std::array<QString, 3> kSpeedScaleLabels = {QStringLiteral("150"), QStringLiteral("75"),
                                                         QStringLiteral("0")};

// At least 18 px for a sample with data; no upper limit (the plot cuts it).
double speedBarHeight(const SpeedSample& sample);
bool isSpeedSampleDimmed(const SpeedSample& sample, const std::optional<QString>& hoveredSampleId);

// The bar under a point of the content and the top centre of its bar.
std::optional<ChartHover> speedBarHover(const SpeedBarChartLayout& layout, const std::vector<SpeedSample>& drawn,
                                        QPointF contentPoint, double scrollOffsetX);

struct SpeedLineChartLayout : LineChartMetrics {
    double viewportWidth = 1;
    ChartLanes lanes;

    static SpeedLineChartLayout make(double width, int sampleCount, bool isScrollable);
};

// From the left edge to the right edge, y unclamped (above 150 Mbps the
// point lies above the plot).
std::vector<QPointF> speedLinePoints(double width, double height, const std::vector<SpeedSample>& samples);

// Labels and whole hundredths of the speeds: the line animates when it changes.
QString speedLineDataSignature(const std::vector<SpeedSample>& samples);

// The sample whose point is nearest in x (halves away from zero); nothing
// when that sample has no data, even if a neighbour has.
std::optional<ChartHover> speedLineHover(const SpeedLineChartLayout& layout, const std::vector<SpeedSample>& drawn,
                                         QPointF contentPoint, double scrollOffsetX,
                                         double chartHeight = kSpeedChartHeight);

std::optional<int> speedLineMarkerIndex(const std::vector<SpeedSample>& drawn,
                                        const std::optional<QString>& hoveredSampleId);

// Labels: 1 with nothing hovered or for the hovered sample, else 0.35 (bars
// use 0.45 and only for dimmed samples).
double speedLineLabelOpacity(const SpeedSample& sample, const std::optional<QString>& hoveredSampleId);

}  // namespace zembo
