#pragma once

#include <cstdint>

namespace zembo {

// The quiet time after an accepted panel swipe: a swipe is taken only when
// more than 0.48 s of uptime have passed since the last one taken. A trackpad
// reports one gesture as a burst of wheel events; without the gate a single
// swipe would step through several pages.
//
// Times are compared in whole milliseconds: in seconds as doubles, a swipe
// exactly 0.48 s after the last one could come out a hair longer and pass.
class SwipeGate {
public:
    static constexpr std::int64_t kQuietMilliseconds = 480;

    // Whether a swipe at this uptime (seconds) is taken; a taken one starts
    // a new quiet time, an ignored one does not extend it.
    bool accept(double uptimeSeconds);

private:
    // Starts at uptime 0, as the panel's own record does: the first swipe in
    // the first 0.48 s after boot is ignored too.
    std::int64_t lastAcceptedMs_ = 0;
};

}  // namespace zembo
