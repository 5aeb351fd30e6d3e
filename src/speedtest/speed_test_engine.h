#pragma once

#include "speedtest/speed_test_cancellation.h"
#include "speedtest/speed_test_transport.h"

#include <functional>
#include <vector>

namespace zembo {

// The three measuring stages a speed test runs, as the session sees them.
// Every completion runs exactly once, later, from the main thread's event
// loop, also when the run is cancelled.
class SpeedTestEngine {
public:
    virtual ~SpeedTestEngine() = default;

    // Round-trip times in milliseconds of the probes that succeeded; never
    // fails (a cancellation hands back the samples so far).
    virtual void measureLatency(SpeedTestCancellationPtr cancellation,
                                std::function<void(std::vector<double>)> completion) = 0;
    virtual void measureDownload(SpeedTestProgress progress, SpeedTestCancellationPtr cancellation,
                                 std::function<void(SpeedTestRateOutcome)> completion) = 0;
    virtual void measureUpload(SpeedTestProgress progress, double downloadMbps, SpeedTestCancellationPtr cancellation,
                               std::function<void(SpeedTestRateOutcome)> completion) = 0;
};

// The engine over the speed-test service's transport.
class TransportSpeedTestEngine final : public SpeedTestEngine {
public:
    explicit TransportSpeedTestEngine(SpeedTestTransport& transport) : transport_(transport) {}

    void measureLatency(SpeedTestCancellationPtr cancellation,
                        std::function<void(std::vector<double>)> completion) override;
    void measureDownload(SpeedTestProgress progress, SpeedTestCancellationPtr cancellation,
                         std::function<void(SpeedTestRateOutcome)> completion) override;
    void measureUpload(SpeedTestProgress progress, double downloadMbps, SpeedTestCancellationPtr cancellation,
                       std::function<void(SpeedTestRateOutcome)> completion) override;

private:
    SpeedTestTransport& transport_;
};

}  // namespace zembo
