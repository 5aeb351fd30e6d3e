/*
 * Rate-limits swipes against the uptime of the last accepted one.
 */
#include "ui/panel/swipe_gate.h"

#include <cmath>

namespace zembo {

bool SwipeGate::accept(double uptimeSeconds) {
    const auto nowMs = static_cast<std::int64_t>(std::llround(uptimeSeconds * 1000.0));
    // Exactly 480 ms apart still refuses; 481 ms passes.
    if (nowMs - lastAcceptedMs_ <= kQuietMilliseconds) {
        return false;
    }
    lastAcceptedMs_ = nowMs;
    return true;
}

}  // namespace zembo
