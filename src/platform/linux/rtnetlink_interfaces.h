#pragma once

#include "platform/network_interfaces.h"

#include <memory>
#include <mutex>

namespace zembo {

class RtnetlinkChannel;

// A netlink socket that hears the kernel's notices of changed links,
// addresses and routes. Links and addresses count too: the kernel drops the
// routes of a link that goes down, or of an address that goes away, without
// a route notice of its own. It reads the network namespace of the thread
// that opens it.
class RtnetlinkNotices {
public:
    RtnetlinkNotices();
    ~RtnetlinkNotices();
    RtnetlinkNotices(const RtnetlinkNotices&) = delete;
    RtnetlinkNotices& operator=(const RtnetlinkNotices&) = delete;

    // False when the kernel cannot be listened to.
    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }

    enum class Drained { nothing, notices, broken };
    // Reads every queued notice without waiting: `notices` when one was there
    // (or some were lost), `broken` when the socket failed.
    Drained drain();

private:
    int fd_ = -1;
};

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
// seconds all day and the routes hardly ever change. Likewise the links'
// names and states: while no notice came, a listing asks the kernel for the
// 64-bit link statistics alone and pairs them with the last full listing,
// which is read again whenever the links differ from it. Route interfaces
// are named from that listing, and interface names looked up in it; which
// interfaces are wireless is kept likewise.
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

    // While announced, a listener that hears the same notices on its own
    // socket (the path monitor, woken by the event loop) tells of every
    // change through announceChange(), and a call reads no notices of its
    // own: the counters, read every two seconds, then cost the kernel no
    // more than their own listing. A change shows from the announcement
    // on. Unannounced again, the calls listen for themselves as before.
    void setChangesAnnounced(bool announced);
    // Links, addresses or routes changed: whatever was kept is read anew.
    void announceChange();

private:
    struct Cache;

    QString sysfsNetPath_;
    std::mutex mutex_;
    std::unique_ptr<RtnetlinkChannel> channel_;
    std::unique_ptr<Cache> cache_;
};

}  // namespace zembo
