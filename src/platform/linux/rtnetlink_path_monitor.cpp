#include "platform/linux/rtnetlink_path_monitor.h"

#include "platform/linux/rtnetlink_interfaces.h"
#include "platform/logging.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zembo {

RtnetlinkPathMonitor::RtnetlinkPathMonitor(RtnetlinkInterfaces& interfaces) : interfaces_(interfaces) {}

RtnetlinkPathMonitor::~RtnetlinkPathMonitor() {
    delete notifier_;
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void RtnetlinkPathMonitor::setUpdateHandler(std::function<void(bool)> handler) { handler_ = std::move(handler); }

void RtnetlinkPathMonitor::start() {
    if (started_) {
        return;
    }
    started_ = true;
    fd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    sockaddr_nl groups{};
    groups.nl_family = AF_NETLINK;
    // Links and addresses too: the kernel drops the routes of a link that
    // goes down, or of an address that goes away, without a route notice.
    groups.nl_groups =
        RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&groups), sizeof groups) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        qCInfo(zemboLog) << "Zembo: no network path notices; relying on the interface counters";
        QTimer::singleShot(0, &context_, [this] { deliver(true); });
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, &context_, [this] { readNotices(); });
    // Read after the socket listens, so no change between the two is missed;
    // a notice handled before this delivery has told the newer state already.
    const bool satisfied = interfaces_.hasDefaultRoute();
    QTimer::singleShot(0, &context_, [this, satisfied] {
        if (!delivered_) {
            deliver(satisfied);
        }
    });
}

void RtnetlinkPathMonitor::readNotices() {
    // Only whether something changed matters: each notice is dropped unread.
    for (;;) {
        char byte = 0;
        const ssize_t received = ::recv(fd_, &byte, sizeof byte, MSG_DONTWAIT | MSG_TRUNC);
        if (received >= 0 || errno == EINTR || errno == ENOBUFS) {
            continue;
        }
        break;
    }
    const bool satisfied = interfaces_.hasDefaultRoute();
    if (delivered_ != satisfied) {
        deliver(satisfied);
    }
}

void RtnetlinkPathMonitor::deliver(bool satisfied) {
    delivered_ = satisfied;
    if (handler_) {
        handler_(satisfied);
    }
}

}  // namespace zembo
