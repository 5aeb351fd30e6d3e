/*
 * Sets the bounds of an analytics request. Sends requests through the HTTP client and wraps the
 * started task in a Cancel.
 */
#include "analytics/analytics_requests.h"

#include "net/http_client.h"

namespace zembo {

HttpLimits analyticsRequestLimits(double idleSeconds) {
    HttpLimits limits;
    limits.idle = idleSeconds;
    limits.total = 120.0;
    limits.maxBodyBytes = 1024 * 1024;
    return limits;
}

AnalyticsRequests::Cancel ClientAnalyticsRequests::send(HttpRequest request, HttpLimits limits, Completion completion) {
    auto task = client_.start(std::move(request), limits, scheduler_, std::move(completion));
    // The lambda keeps the task, so the cancel still reaches it after send returns.
    return [task] { task->cancel(); };
}

}  // namespace zembo
