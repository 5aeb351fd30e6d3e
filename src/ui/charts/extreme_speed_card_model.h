#pragma once

#include "telemetry/model/telemetry_samples.h"
#include "ui/kit/view_color.h"

#include <QString>
#include <optional>

namespace zembo {

// The small card beside the average speed: the period's peak or lowest
// speed and when it was seen, with two dots telling which is on view.
struct ExtremeSpeedCardContent {
    static constexpr double kWidth = 146;
    static constexpr double kHeight = 61;

    QString title;                                    // "Peak" or "Lowest"
    QString symbol;                                   // the symbol's name
    ThemeColor symbolColor = ThemeColor::systemCyan;  // red for lowest
    QString speedText;                                // "<amount> <unit>", "--" without a sample
    double speedValue = 0;
    QString timeText;  // the marker time, "--:--:--" without a sample
    double upperDotOpacity = 0.88;
    double lowerDotOpacity = 0.28;

    bool operator==(const ExtremeSpeedCardContent&) const = default;
};

ExtremeSpeedCardContent extremeSpeedCardContent(SpeedExtremeMode mode, const std::optional<SpeedSample>& sample);

}  // namespace zembo
