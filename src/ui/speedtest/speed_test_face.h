#pragma once

#include "speedtest/speed_test_result.h"

namespace zembo {

// What the speed-test card shows. Each face is its own branch: a change of
// face (running to success included) replaces the whole face.
enum class SpeedTestFace {
    startCard,    // the round "Start" button
    runningDial,  // the dial filling with the live rate
    successDial,  // the same dial with the check mark
    result,       // the result view
};

// The face for the session's phase. Complete shows the result only while
// the session holds one; without it the start card comes back.
SpeedTestFace speedTestFace(SpeedTestPhase phase, bool hasResult);

}  // namespace zembo
