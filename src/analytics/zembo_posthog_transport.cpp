/*
 * send either refuses a request or forwards it to the network, recording the request's cancel
 * under a running number. invalidate closes the gate and runs every recorded cancel. forwarded_ is
 * the state the two share, and each forwarded completion erases its own entry.
 */
#include "analytics/zembo_posthog_transport.h"

#include "platform/random_source.h"
#include "platform/scheduler.h"

namespace zembo {

ZemboPostHogTransport::ZemboPostHogTransport(AnalyticsRequests& network, Scheduler& scheduler, RandomSource& random)
    : network_(network), scheduler_(scheduler), identifier_(random.uuidString().toUpper()) {}

ZemboPostHogTransport::~ZemboPostHogTransport() { invalidate(); }

void ZemboPostHogTransport::invalidate() {
    allowed_ = false;
    // Each cancelled request's completion comes later, through the
    // network, and takes it off the list then.
    for (const auto& [number, cancel] : std::map(forwarded_)) {
        if (cancel) {
            cancel();
        }
    }
}

bool ZemboPostHogTransport::namesThisGate(const HttpRequest& request) const {
    const auto named = httpHeader(request.headers, kZemboPostHogTransportHeader);
    return named && *named == identifier_.toUtf8();
}

AnalyticsRequests::Cancel ZemboPostHogTransport::send(HttpRequest request, HttpLimits limits, Completion completion) {
    if (!allowed_ || !namesThisGate(request)) {
        // Posting the refusal means the caller's completion never runs before send returns.
        scheduler_.post([completion = std::move(completion)] {
            HttpResult refused;
            refused.failure = HttpFailure::cancelled;
            completion(std::move(refused));
        });
        return {};
    }
    removeHttpHeader(request.headers, kZemboPostHogTransportHeader);
    // Each forward gets its own number, so its completion erases exactly its own entry.
    const std::uint64_t number = nextForward_++;
    std::weak_ptr<int> alive = alive_;
    Cancel cancel = network_.send(std::move(request), limits,
                                  [this, alive, number, completion = std::move(completion)](HttpResult result) {
                                      // alive_ dies with the transport. Once it is gone, `this` is
                                      // not touched, but the caller's completion still runs.
                                      if (alive.lock()) {
                                          forwarded_.erase(number);
                                      }
                                      completion(std::move(result));
                                  });
    forwarded_.emplace(number, cancel);
    return cancel;
}

}  // namespace zembo
