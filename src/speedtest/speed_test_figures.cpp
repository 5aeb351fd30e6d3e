/*
 * Turns raw latency samples and transfer counts into the figures shown to the user, and fills
 * upload bodies with a fixed byte pattern.
 */
#include "speedtest/speed_test_figures.h"

#include <algorithm>
#include <cmath>

namespace zembo {

std::int64_t computePing(const std::vector<double>& samples) {
    if (samples.empty()) {
        return 0;
    }
    // Example: samples 18.4, 12.5 and 30 give 12.5, which std::round takes to 13.
    const double smallest = *std::min_element(samples.begin(), samples.end());
    const auto rounded = static_cast<std::int64_t>(std::round(smallest));
    // A sub-millisecond best sample such as 0.3 rounds to 0 and is reported as 1.
    return std::max<std::int64_t>(rounded, 1);
}

std::int64_t computeJitter(const std::vector<double>& samples) {
    if (samples.size() < 2) {
        return 0;
    }
    double sum = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        sum += std::abs(samples[i] - samples[i - 1]);
    }
    // Example: 10, 14 and 11 give (4 + 3) / 2 = 3.5, which rounds to 4.
    const double mean = sum / static_cast<double>(samples.size() - 1);
    return std::max<std::int64_t>(static_cast<std::int64_t>(std::round(mean)), 0);
}

double transferRateMbps(std::int64_t bytes, double elapsedSeconds) {
    // Example: 12,500,000 bytes in 2 s is 100,000,000 bits, or 50 Mbps. An elapsed time of 0 is
    // treated as 1 ms.
    return static_cast<double>(bytes) * 8.0 / std::max(elapsedSeconds, 0.001) / 1'000'000.0;
}

void fillUploadPayload(QByteArray& buffer) { buffer.fill(static_cast<char>(0xA5)); }

}  // namespace zembo
