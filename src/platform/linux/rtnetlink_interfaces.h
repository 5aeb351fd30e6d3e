#pragma once

#include "platform/network_interfaces.h"

#include <memory>
#include <mutex>

namespace zembo {

class RtnetlinkChannel;

// The kernel's view over rtnetlink: 64-bit link counters, IPv4 addresses and
// the default routes of the main table (lowest metric wins). Every call goes
// through one netlink socket, opened on first use and kept: it reads the
// network namespace of the thread that first used it. Safe from any thread.
// Wireless devices are those the kernel marks in sysfs (a "phy80211" link or
// a "wireless" folder under the interface).
//
// The routes are read again only after the kernel announced a change of a
// route, an address or a link (on a second socket that listens for them);
// until then the last reading answers, as the counters are read every two
// seconds all day and the routes hardly ever change. Route interfaces are
// named from the last interface listing while no link changed since.
class RtnetlinkInterfaces final : public NetworkInterfaces {
public:
    // sysfsNetPath: where the kernel lists the interfaces (tests give a folder of their own).
    explicit RtnetlinkInterfaces(QString sysfsNetPath = QStringLiteral("/sys/class/net"));
    ~RtnetlinkInterfaces() override;

    InterfaceEnumeration enumerateInterfaces() override;
    bool isWirelessInterface(const QString& interfaceName) override;
    std::optional<DefaultRoute> defaultRoute(AddressFamily family) override;
    std::optional<QString> ipv4Router(const QString& interfaceName) override;
    QStringList ipv4Addresses(const QString& interfaceName) override;

    // Whether the main table holds a default route of either family.
    bool hasDefaultRoute();

private:
    struct Cache;

    QString sysfsNetPath_;
    std::mutex mutex_;
    std::unique_ptr<RtnetlinkChannel> channel_;
    std::unique_ptr<Cache> cache_;
};

}  // namespace zembo
