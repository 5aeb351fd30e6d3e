#pragma once

#include "analytics/analytics_requests.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>

namespace zembo {

class RandomSource;
class Scheduler;

// The in-process header that names the gate allowed to forward a request.
// The gate removes it before a request leaves the machine.
inline constexpr const char* kZemboPostHogTransportHeader = "X-Zembo-PostHog-Transport";

// The request gate: the only way the analytics client's requests reach the
// network. While open it forwards a request that names it in the
// "X-Zembo-PostHog-Transport" header, without that header and otherwise
// unchanged; any other request, and every request once it is closed, fails
// with the cancelled failure and nothing is sent. Closing it cancels what it
// forwarded that is still under way, so nothing the client still holds
// after a shutdown reaches the network, whatever the client does. Main
// thread only.
class ZemboPostHogTransport final : public AnalyticsRequests {
public:
    // Forwards to `network`; refusals complete on the scheduler. The
    // identifier is a new UUID, upper case.
    ZemboPostHogTransport(AnalyticsRequests& network, Scheduler& scheduler, RandomSource& random);
    // Destroying a transport invalidates it.
    ~ZemboPostHogTransport() override;
    ZemboPostHogTransport(const ZemboPostHogTransport&) = delete;
    ZemboPostHogTransport& operator=(const ZemboPostHogTransport&) = delete;

    const QString& identifier() const { return identifier_; }
    // Closes the gate for good; calling it again does no harm.
    void invalidate();
    bool isAllowed() const { return allowed_; }
    // The forwarded requests still under way.
    std::size_t forwardedCount() const { return forwarded_.size(); }

    Cancel send(HttpRequest request, HttpLimits limits, Completion completion) override;

private:
    bool namesThisGate(const HttpRequest& request) const;

    AnalyticsRequests& network_;
    Scheduler& scheduler_;
    const QString identifier_;
    bool allowed_ = true;
    std::uint64_t nextForward_ = 0;
    std::map<std::uint64_t, Cancel> forwarded_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zembo
