#pragma once

#include "net/http_types.h"

#include <functional>

namespace zembo {

class HttpClient;
class Scheduler;

// How the analytics send a request: straight through the program's HTTP
// client, or through the request gate before it. Tests put a recorder in
// its place.
class AnalyticsRequests {
public:
    using Completion = std::function<void(HttpResult)>;
    // Ends a request: its completion runs with the cancelled failure, later,
    // unless it ran already.
    using Cancel = std::function<void()>;

    virtual ~AnalyticsRequests() = default;
    // Starts a request and returns what cancels it, empty when nothing went
    // out. The completion runs exactly once, later, on the thread that sent
    // it, never inside send().
    virtual Cancel send(HttpRequest request, HttpLimits limits, Completion completion) = 0;
};

// The bounds of an analytics request: the given wait for data, two minutes
// in all (the wait starts again with every byte, so a server that sends one
// now and then would otherwise hold a request as long as it liked), and an
// answer of 1 MiB at most (analytics answers are a few bytes).
HttpLimits analyticsRequestLimits(double idleSeconds);

// Straight through an HTTP client, whose time-outs and completions run on
// the scheduler (of the client's thread).
class ClientAnalyticsRequests final : public AnalyticsRequests {
public:
    ClientAnalyticsRequests(HttpClient& client, Scheduler& scheduler) : client_(client), scheduler_(scheduler) {}
    Cancel send(HttpRequest request, HttpLimits limits, Completion completion) override;

private:
    HttpClient& client_;
    Scheduler& scheduler_;
};

}  // namespace zembo
