#pragma once

#include "telemetry/model/telemetry_samples.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace zembo::testing {

inline UsageSample sample(const QString& label, std::uint64_t received, std::uint64_t sent = 0) {
    return UsageSample{label, received, sent, std::nullopt, std::nullopt};
}

// `count` buckets labelled by their index, each with `bytes` received.
inline std::vector<UsageSample> usageSeries(int count, std::uint64_t bytes = 1'000'000'000) {
    std::vector<UsageSample> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(sample(QString::number(i), bytes));
    }
    return out;
}

inline SpeedSample speed(const QString& label, double download, double upload = 0) {
    SpeedSample s;
    s.label = label;
    s.download = download;
    s.upload = upload;
    return s;
}

// `count` buckets labelled by their index, each with `download` Mbps.
inline std::vector<SpeedSample> speedSeries(int count, double download = 75) {
    std::vector<SpeedSample> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(speed(QString::number(i), download));
    }
    return out;
}

}  // namespace zembo::testing
