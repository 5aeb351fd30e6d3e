#pragma once

#include "platform/network_interfaces.h"

namespace zembo {

// The kernel's view over rtnetlink: 64-bit link counters, IPv4 addresses and
// the default routes of the main table (lowest metric wins). Each call opens
// its own netlink socket, so it reads the network namespace of the calling
// thread.
class RtnetlinkInterfaces final : public NetworkInterfaces {
public:
    InterfaceEnumeration enumerateInterfaces() override;
    bool hasInterface(const QString& interfaceName) override;
    std::optional<DefaultRoute> defaultRoute(AddressFamily family) override;
    std::optional<QString> ipv4Router(const QString& interfaceName) override;
    QStringList ipv4Addresses(const QString& interfaceName) override;
};

}  // namespace zembo
