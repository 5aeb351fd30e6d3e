/*
 * Builds the card's display content from a mode and an optional sample. Title, symbol, colour and
 * dot opacities depend on the mode alone, while speed and time come from the sample, with
 * placeholder texts when there is none.
 */
#include "ui/charts/extreme_speed_card_model.h"

#include "telemetry/model/formatting.h"

namespace zembo {

ExtremeSpeedCardContent extremeSpeedCardContent(SpeedExtremeMode mode, const std::optional<SpeedSample>& sample) {
    const bool peak = mode == SpeedExtremeMode::peak;
    ExtremeSpeedCardContent c;
    c.title = peak ? QStringLiteral("Peak") : QStringLiteral("Lowest");
    c.symbol = peak ? QStringLiteral("arrow.up.circle.dotted") : QStringLiteral("arrow.down.circle.dotted");
    c.symbolColor = peak ? ThemeColor::systemCyan : ThemeColor::systemRed;
    c.upperDotOpacity = peak ? 0.88 : 0.28;
    c.lowerDotOpacity = peak ? 0.28 : 0.88;
    if (!sample) {
        c.speedText = QStringLiteral("--");
        c.timeText = QStringLiteral("--:--:--");
        return c;
    }
    // When the sample has no recorded extreme, either mode falls back to the download speed.
    c.speedValue =
        peak ? sample->extremeSpeed.value_or(sample->download) : sample->lowestSpeed.value_or(sample->download);
    c.speedText = formatRateQuantity(c.speedValue).text();
    c.timeText = sample->markerTimeFor(mode);
    return c;
}

}  // namespace zembo
