#pragma once

// The network as the analytics see it, recorded: each request waits until
// the test answers it, and a cancelled one ends with the cancelled failure.
// Completions run on the manual scheduler, as the HTTP client's run later.

#include "analytics/analytics_requests.h"
#include "manual_scheduler.h"

#include <vector>

namespace zembo::testing {

class RecordingRequests final : public AnalyticsRequests {
public:
    struct Sent {
        HttpRequest request;
        HttpLimits limits;
        Completion completion;
        bool cancelled = false;
    };

    explicit RecordingRequests(ManualScheduler& scheduler) : scheduler_(scheduler) {}

    Cancel send(HttpRequest request, HttpLimits limits, Completion completion) override {
        sent.push_back({std::move(request), limits, std::move(completion)});
        const std::size_t index = sent.size() - 1;
        return [this, index] {
            if (!sent[index].cancelled && sent[index].completion) {
                sent[index].cancelled = true;
                HttpResult result;
                result.failure = HttpFailure::cancelled;
                answer(index, result);
            }
        };
    }

    // Ends the request with the result, on the scheduler.
    void answer(std::size_t index, HttpResult result) {
        scheduler_.post([completion = std::exchange(sent[index].completion, nullptr), result]() mutable {
            if (completion) {
                completion(std::move(result));
            }
        });
    }

    std::vector<Sent> sent;

private:
    ManualScheduler& scheduler_;
};

}  // namespace zembo::testing
