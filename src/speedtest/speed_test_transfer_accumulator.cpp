/*
 * Counts the bytes of one transfer phase under a mutex, pairing each total with the seconds
 * elapsed since construction.
 */
#include "speedtest/speed_test_transfer_accumulator.h"

#include <limits>

namespace zembo {

SpeedTestTransferAccumulator::SpeedTestTransferAccumulator(const Clock& clock)
    : clock_(clock), startedAt_(clock.uptime()) {}

SpeedTestTransferAccumulator::Reading SpeedTestTransferAccumulator::add(std::int64_t bytes) {
    std::lock_guard lock(mutex_);
    if (bytes > 0) {
        constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
        // Saturates at the int64 maximum; a zero or negative count leaves the total as it is but
        // still returns a fresh reading.
        byteCount_ = bytes > kMax - byteCount_ ? kMax : byteCount_ + bytes;
    }
    return {clock_.uptime() - startedAt_, byteCount_};
}

SpeedTestTransferAccumulator::Reading SpeedTestTransferAccumulator::snapshot() const {
    std::lock_guard lock(mutex_);
    return {clock_.uptime() - startedAt_, byteCount_};
}

}  // namespace zembo
