/*
 * Forwards each of the three measuring stages unchanged to the transport it was built over. The
 * engine keeps no state of its own, so progress, cancellation and the completion all follow the
 * transport's rules. Its transport is held by reference and must outlive the engine.
 */
#include "speedtest/speed_test_engine.h"

namespace zembo {

void TransportSpeedTestEngine::measureLatency(SpeedTestCancellationPtr cancellation,
                                              std::function<void(std::vector<double>)> completion) {
    transport_.measureLatency(std::move(cancellation), std::move(completion));
}

void TransportSpeedTestEngine::measureDownload(SpeedTestProgress progress, SpeedTestCancellationPtr cancellation,
                                               std::function<void(SpeedTestRateOutcome)> completion) {
    transport_.measureDownload(std::move(progress), std::move(cancellation), std::move(completion));
}

void TransportSpeedTestEngine::measureUpload(SpeedTestProgress progress, double downloadMbps,
                                             SpeedTestCancellationPtr cancellation,
                                             std::function<void(SpeedTestRateOutcome)> completion) {
    transport_.measureUpload(std::move(progress), downloadMbps, std::move(cancellation), std::move(completion));
}

}  // namespace zembo
