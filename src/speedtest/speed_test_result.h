#pragma once

#include "platform/date.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zembo {

class UserDefaults;

// The outcome of one speed test. The value checks nothing: how the figures
// are produced is the measuring code's business.
struct SpeedTestResult {
    double downloadMbps = 0.0;  // unrounded
    double uploadMbps = 0.0;    // unrounded; 0 when the upload stage failed
    std::int64_t pingMS = 0;    // smallest latency sample, rounded; at least 1, 0 without samples
    std::int64_t jitterMS = 0;  // mean absolute difference of neighbouring samples, rounded
    Date timestamp;             // when the result was assembled

    // Plain IEEE comparison, so +0 and -0 are equal.
    bool operator==(const SpeedTestResult&) const = default;
};

// Where the speed test stands; the start view switches its whole content on it.
enum class SpeedTestPhase {
    idle,      // no test running, no result on show
    running,   // a test is under way, or failed less than a second ago
    success,   // a result has just been produced
    complete,  // the result is shown
};

// The stored JSON form: one compact object with the five fields in
// declaration order, the timestamp as seconds since 2001-01-01 UTC.
// Nothing when a number is not finite.
std::optional<QByteArray> encodeSpeedTestResult(const SpeedTestResult& result);
// Needs all five members with their types (pingMS and jitterMS integral);
// other members are ignored.
std::optional<SpeedTestResult> decodeSpeedTestResult(const QByteArray& json);

// Replaces the saved result; a result that cannot be encoded leaves the
// older one in place, silently.
void saveLastResult(const SpeedTestResult& result, UserDefaults& defaults);
// The saved result, or nothing when none is stored or it cannot be read
// (an unreadable entry stays where it is).
std::optional<SpeedTestResult> loadLastResult(const UserDefaults& defaults);

}  // namespace zembo

template <>
struct std::hash<zembo::SpeedTestResult> {
    std::size_t operator()(const zembo::SpeedTestResult& result) const noexcept;
};
