#include "speedtest/speed_test_cancellation.h"

namespace zembo {

void SpeedTestCancellation::cancel() {
    if (cancelled_) {
        return;
    }
    cancelled_ = true;
    // Handlers abort requests, whose completions remove other handlers:
    // run from a copy.
    auto handlers = std::move(handlers_);
    handlers_.clear();
    for (auto& [id, handler] : handlers) {
        if (handler) {
            handler();
        }
    }
}

SpeedTestCancellation::HandlerId SpeedTestCancellation::onCancel(std::function<void()> handler) {
    const HandlerId id = nextId_++;
    if (!cancelled_) {
        handlers_.emplace(id, std::move(handler));
    }
    return id;
}

void SpeedTestCancellation::removeHandler(HandlerId id) { handlers_.erase(id); }

}  // namespace zembo
