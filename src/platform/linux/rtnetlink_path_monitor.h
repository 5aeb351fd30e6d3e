#pragma once

#include "platform/path_monitor.h"

#include <QObject>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace zembo {

class RtnetlinkInterfaces;
class RtnetlinkNotices;

// The network path as the kernel sees it: satisfied while a default route
// exists (IPv4 or IPv6, main table), which is what a usable path means. It
// listens for the kernel's link, address and route notices on a netlink
// socket and reads the routes again only when one arrives: no polling, no
// plugin, no thread. Without netlink it reports a satisfied path once, so
// that the interface counters alone decide. Main thread only; the socket
// reads the network namespace of the thread that starts it.
class RtnetlinkPathMonitor final : public PathMonitor {
public:
    explicit RtnetlinkPathMonitor(RtnetlinkInterfaces& interfaces);
    ~RtnetlinkPathMonitor() override;

    void setUpdateHandler(std::function<void(bool satisfied)> handler) override;
    void start() override;

private:
    void readNotices();
    void deliver(bool satisfied);

    RtnetlinkInterfaces& interfaces_;
    std::function<void(bool)> handler_;
    QObject context_;
    std::unique_ptr<RtnetlinkNotices> notices_;
    QSocketNotifier* notifier_ = nullptr;
    bool started_ = false;
    std::optional<bool> delivered_;
};

}  // namespace zembo
