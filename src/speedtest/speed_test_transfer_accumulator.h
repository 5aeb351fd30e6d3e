#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <mutex>

namespace zembo {

// What one transfer stream returns: how many of its requests succeeded.
struct SpeedTestTransferWorkerResult {
    std::int64_t samples = 0;
};

// The byte count that the streams of one transfer phase share. Its
// operations run one at a time, so every (elapsed, total) pair belongs
// together and no addition is lost. Elapsed time is on the monotonic clock.
class SpeedTestTransferAccumulator {
public:
    struct Reading {
        double elapsed = 0.0;    // seconds since the accumulator was created
        std::int64_t total = 0;  // bytes counted so far
    };

    explicit SpeedTestTransferAccumulator(const Clock& clock);

    // Adds the bytes (saturating) and returns the new reading in the same step.
    Reading add(std::int64_t bytes);
    Reading snapshot() const;

private:
    const Clock& clock_;
    const double startedAt_;
    mutable std::mutex mutex_;
    std::int64_t byteCount_ = 0;
};

}  // namespace zembo
