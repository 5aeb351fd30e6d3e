#pragma once

#include "notifications/zembo_notification_context.h"

#include <cstdint>
#include <optional>

namespace zembo {

struct NetworkUsage;
class UserDefaults;

// The context the tick's rules start from: today's received and sent bytes
// as byte texts (following the usage-units setting in defaults), the
// realtime download rate as a rate text, the current network's display name
// ("Disconnected" for a nameless network that is not connected) and its
// status. The latency reads "Unknown"; only speedMbps of the numbers is set.
ZemboNotificationContext makeNotificationContext(const NetworkUsage& network, std::uint64_t receivedBytes,
                                                 std::uint64_t sentBytes, double speedMbps,
                                                 const UserDefaults& defaults);

// A tick's context, made from these inputs the first time a rule asks for
// it. Most ticks post nothing, and making the texts is most of a quiet
// tick's rule work. The network and the defaults must outlive it.
class LazyNotificationContext {
public:
    LazyNotificationContext(const NetworkUsage& network, std::uint64_t receivedBytes, std::uint64_t sentBytes,
                            double speedMbps, const UserDefaults& defaults)
        : network_(network),
          receivedBytes_(receivedBytes),
          sentBytes_(sentBytes),
          speedMbps_(speedMbps),
          defaults_(defaults) {}

    const ZemboNotificationContext& get() const {
        if (!made_) {
            made_ = makeNotificationContext(network_, receivedBytes_, sentBytes_, speedMbps_, defaults_);
        }
        return *made_;
    }

private:
    const NetworkUsage& network_;
    std::uint64_t receivedBytes_;
    std::uint64_t sentBytes_;
    double speedMbps_;
    const UserDefaults& defaults_;
    mutable std::optional<ZemboNotificationContext> made_;
};

}  // namespace zembo
