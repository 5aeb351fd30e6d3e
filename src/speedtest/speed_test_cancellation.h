#pragma once

#include <functional>
#include <map>
#include <memory>

namespace zembo {

// Stands for "the task a speed test runs in": one per run, shared by the
// latency probes and every transfer stream of that run. cancel() stops all
// of them at once: requests in flight are aborted and pauses end early.
// Used on the main thread.
class SpeedTestCancellation {
public:
    using HandlerId = int;

    bool isCancelled() const { return cancelled_; }

    // Runs every registered handler once; later calls do nothing.
    void cancel();

    // Registers a handler for the moment of cancellation. A handler
    // registered after cancel() never runs: check isCancelled() first.
    HandlerId onCancel(std::function<void()> handler);
    // Safe for unknown ids and from inside a handler.
    void removeHandler(HandlerId id);

private:
    bool cancelled_ = false;
    HandlerId nextId_ = 1;
    std::map<HandlerId, std::function<void()>> handlers_;
};

using SpeedTestCancellationPtr = std::shared_ptr<SpeedTestCancellation>;

}  // namespace zembo
