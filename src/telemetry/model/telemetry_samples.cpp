#include "telemetry/model/telemetry_samples.h"

#include <algorithm>
#include <limits>

namespace zembo {
namespace {

QString sampleId(const QString& label, const std::optional<QString>& rangeLabel,
                 const std::optional<QString>& markerTime) {
    return label + QLatin1Char('-') + rangeLabel.value_or(markerTime.value_or(QString()));
}

// A whole decimal number with an optional sign and nothing else (no blanks);
// anything else, an empty text or a number out of range reads as 0.
std::int64_t labelHour(const QString& label) {
    qsizetype i = 0;
    bool negative = false;
    if (i < label.size() && (label[i] == QLatin1Char('+') || label[i] == QLatin1Char('-'))) {
        negative = label[i] == QLatin1Char('-');
        ++i;
    }
    if (i == label.size()) {
        return 0;
    }
    // Accumulate towards the sign so that the most negative value fits.
    std::int64_t value = 0;
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    for (; i < label.size(); ++i) {
        const char16_t c = label[i].unicode();
        if (c < u'0' || c > u'9') {
            return 0;
        }
        const int digit = c - u'0';
        if (negative) {
            if (value < (kMin + digit) / 10) return 0;
            value = value * 10 - digit;
        } else {
            if (value > (kMax - digit) / 10) return 0;
            value = value * 10 + digit;
        }
    }
    return value;
}

QString hourRangeText(const QString& label) {
    const std::int64_t hour = labelHour(label);
    // The end hour is capped at 24; written so that a huge hour cannot overflow.
    const std::int64_t end = hour >= 22 ? 24 : hour + 2;
    return QString::asprintf("%02lld:00 - %02lld:00", static_cast<long long>(hour), static_cast<long long>(end));
}

}  // namespace

QString UsageSample::id() const { return sampleId(label, rangeLabel, markerTime); }

QString UsageSample::rangeText() const { return rangeLabel ? *rangeLabel : hourRangeText(label); }

QString SpeedSample::id() const { return sampleId(label, rangeLabel, markerTime); }

QString SpeedSample::rangeText() const { return rangeLabel ? *rangeLabel : hourRangeText(label); }

QString SpeedSample::markerTimeFor(SpeedExtremeMode mode) const {
    const std::optional<QString>& extreme = mode == SpeedExtremeMode::peak ? peakMarkerTime : lowestMarkerTime;
    if (extreme) {
        return *extreme;
    }
    if (markerTime) {
        return *markerTime;
    }
    return label + QStringLiteral(":00:00");
}

double averageBlendedSpeed(const std::vector<SpeedSample>& samples) {
    double sum = 0;
    int kept = 0;
    for (const SpeedSample& s : samples) {
        if (s.carriesData()) {
            ++kept;
            sum += s.blendedSpeed();
        }
    }
    return kept == 0 ? 0 : sum / kept;
}

}  // namespace zembo
