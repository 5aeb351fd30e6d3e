#pragma once

#include "platform/network_interfaces.h"

#include <cstdint>
#include <optional>

struct nlmsghdr;

namespace zembo {

// One link as the kernel's link listing (RTM_NEWLINK) describes it: its
// index, name, state and byte counters. Nothing for a message of another
// type or one without a name.
struct LinkMessage {
    int index = 0;
    InterfaceCounters interface;
};
std::optional<LinkMessage> readLinkMessage(const nlmsghdr& message);

// One link's byte counters as the kernel's statistics listing
// (RTM_NEWSTATS, asked for the 64-bit link statistics only) gives them.
// Nothing for a message of another type; hasCounters is false when the
// message carries no link statistics.
struct LinkStatsMessage {
    int index = 0;
    bool hasCounters = false;
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;
};
std::optional<LinkStatsMessage> readLinkStatsMessage(const nlmsghdr& message);

}  // namespace zembo
