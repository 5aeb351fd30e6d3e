#pragma once

#include "notifications/zembo_notification_context.h"

#include <cstdint>
#include <functional>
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

// A tick's context, made the first time a rule asks for it. Most ticks post
// nothing, and making the texts is most of a quiet tick's rule work.
class LazyNotificationContext {
public:
    explicit LazyNotificationContext(std::function<ZemboNotificationContext()> make) : make_(std::move(make)) {}

    const ZemboNotificationContext& get() const {
        if (!made_) {
            made_ = make_();
        }
        return *made_;
    }

private:
    std::function<ZemboNotificationContext()> make_;
    mutable std::optional<ZemboNotificationContext> made_;
};

}  // namespace zembo
