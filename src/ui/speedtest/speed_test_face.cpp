/*
 * Picks the card's face from the test phase; only the complete phase depends on a result being
 * held.
 */
#include "ui/speedtest/speed_test_face.h"

namespace zembo {

SpeedTestFace speedTestFace(SpeedTestPhase phase, bool hasResult) {
    switch (phase) {
        case SpeedTestPhase::idle: return SpeedTestFace::startCard;
        case SpeedTestPhase::running: return SpeedTestFace::runningDial;
        case SpeedTestPhase::success: return SpeedTestFace::successDial;
        case SpeedTestPhase::complete: return hasResult ? SpeedTestFace::result : SpeedTestFace::startCard;
    }
    // Reached only for a phase value outside the listed enumerators; it falls back to the start
    // card.
    return SpeedTestFace::startCard;
}

}  // namespace zembo
