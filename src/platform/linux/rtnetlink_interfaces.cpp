#include "platform/linux/rtnetlink_interfaces.h"
#include "platform/linux/rtnetlink_messages.h"

#include <QByteArray>
#include <QFile>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <net/if.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zembo {
namespace {

using MessageHandler = std::function<void(const nlmsghdr&)>;

}  // namespace

// One NETLINK_ROUTE socket and one receive buffer for every request: a
// counter reading every two seconds opens no socket and fills no buffer of
// its own. Each request carries a sequence number of its own, so answers
// left over from an earlier request that was cut short are recognised and
// skipped; a socket that failed is closed and opened afresh next time.
class RtnetlinkChannel {
public:
    ~RtnetlinkChannel() { close(); }

    // Sends one dump request and hands every answer message to the handler.
    // `restart` is called before the handler sees a repeated answer (after
    // the buffer had to grow). False when the kernel could not be asked or
    // answered with an error.
    bool dump(std::uint16_t type, const void* body, std::size_t bodySize, const MessageHandler& handler,
              const std::function<void()>& restart) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt > 0) {
                restart();
            }
            switch (tryDump(type, body, bodySize, handler)) {
                case Outcome::done: return true;
                case Outcome::failed: return false;
                case Outcome::truncated: break;  // the buffer has grown: ask again
            }
        }
        return false;
    }

private:
    enum class Outcome { done, failed, truncated };

    bool open() {
        fd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (fd_ < 0) {
            return false;
        }
        timeval timeout{2, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        return true;
    }

    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    Outcome fail() {
        close();
        return Outcome::failed;
    }

    Outcome tryDump(std::uint16_t type, const void* body, std::size_t bodySize, const MessageHandler& handler) {
        if (fd_ < 0 && !open()) {
            return Outcome::failed;
        }
        const std::uint32_t sequence = ++sequence_;
        alignas(nlmsghdr) char request[NLMSG_SPACE(64)] = {};
        if (bodySize > 64) {
            return Outcome::failed;
        }
        auto* header = reinterpret_cast<nlmsghdr*>(request);
        header->nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(bodySize));
        header->nlmsg_type = type;
        header->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
        header->nlmsg_seq = sequence;
        std::memcpy(NLMSG_DATA(header), body, bodySize);

        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        for (;;) {
            if (::sendto(fd_, request, header->nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) >=
                0) {
                break;
            }
            if (errno != EINTR) {
                return fail();
            }
        }

        if (buffer_.empty()) {
            // Larger than any batch the kernel sends a dump in (32 KiB).
            buffer_.resize(64 * 1024);
        }
        for (;;) {
            iovec io{buffer_.data(), buffer_.size()};
            msghdr message{};
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            // MSG_TRUNC: the length of the whole batch, even when it did not fit.
            const ssize_t received = ::recvmsg(fd_, &message, MSG_TRUNC);
            if (received < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return fail();
            }
            if (received == 0) {
                return fail();
            }
            if ((message.msg_flags & MSG_TRUNC) != 0 || static_cast<std::size_t>(received) > buffer_.size()) {
                // The rest of this dump would still be on its way: a new socket asks again.
                buffer_.resize(std::max(buffer_.size() * 2, static_cast<std::size_t>(received)));
                close();
                return Outcome::truncated;
            }
            int remaining = static_cast<int>(received);
            for (auto* part = reinterpret_cast<nlmsghdr*>(buffer_.data()); NLMSG_OK(part, remaining);
                 part = NLMSG_NEXT(part, remaining)) {
                if (part->nlmsg_seq != sequence) {
                    continue;  // from an earlier request
                }
                if (part->nlmsg_type == NLMSG_DONE) {
                    return Outcome::done;
                }
                if (part->nlmsg_type == NLMSG_ERROR) {
                    const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(part));
                    return error->error == 0 ? Outcome::done : Outcome::failed;
                }
                handler(*part);
            }
        }
    }

    int fd_ = -1;
    std::uint32_t sequence_ = 0;
    std::vector<char> buffer_;
};

namespace {

// Every attribute of a message, by type (the last one wins).
template <typename Body, unsigned short maxType>
std::array<const rtattr*, maxType + 1u> attributes(const nlmsghdr& message) {
    std::array<const rtattr*, maxType + 1u> found{};
    const auto* body = static_cast<const Body*>(NLMSG_DATA(&message));
    int length = static_cast<int>(message.nlmsg_len) - static_cast<int>(NLMSG_LENGTH(sizeof(Body)));
    for (auto* attribute =
             reinterpret_cast<const rtattr*>(reinterpret_cast<const char*>(body) + NLMSG_ALIGN(sizeof(Body)));
         RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type <= maxType) {
            found[attribute->rta_type] = attribute;
        }
    }
    return found;
}

std::size_t payloadSize(const rtattr* attribute) { return RTA_PAYLOAD(attribute); }

// The byte counters of a link's statistics attribute, 64-bit when the kernel
// gives them, else 32-bit; nothing without either.
std::optional<std::pair<std::uint64_t, std::uint64_t>> linkByteCounters(const rtattr* stats64, const rtattr* stats32) {
    if (stats64 && payloadSize(stats64) >= sizeof(rtnl_link_stats64)) {
        rtnl_link_stats64 stats{};
        std::memcpy(&stats, RTA_DATA(stats64), sizeof stats);
        return std::pair{stats.rx_bytes, stats.tx_bytes};
    }
    if (stats32 && payloadSize(stats32) >= sizeof(rtnl_link_stats)) {
        rtnl_link_stats stats{};
        std::memcpy(&stats, RTA_DATA(stats32), sizeof stats);
        return std::pair<std::uint64_t, std::uint64_t>{stats.rx_bytes, stats.tx_bytes};
    }
    return std::nullopt;
}

QString interfaceNameOf(int index) {
    char name[IF_NAMESIZE] = {};
    if (index <= 0 || ::if_indextoname(static_cast<unsigned>(index), name) == nullptr) {
        return QString();
    }
    return QString::fromUtf8(name);
}

int interfaceIndexOf(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    if (bytes.isEmpty() || bytes.size() >= IF_NAMESIZE || bytes.contains('\0')) {
        return 0;
    }
    return static_cast<int>(::if_nametoindex(bytes.constData()));
}

QString addressText(int family, const rtattr* attribute) {
    char text[INET6_ADDRSTRLEN] = {};
    const std::size_t expected = family == AF_INET ? 4 : 16;
    if (attribute == nullptr || payloadSize(attribute) < expected ||
        ::inet_ntop(family, RTA_DATA(attribute), text, sizeof text) == nullptr) {
        return QString();
    }
    return QString::fromLatin1(text);
}

struct RouteEntry {
    int interfaceIndex = 0;
    std::optional<QString> gateway;
    std::uint32_t metric = 0;
};

// The default routes of the main table for one family, in the kernel's
// order; nothing when the kernel could not be asked.
std::optional<std::vector<RouteEntry>> defaultRoutes(RtnetlinkChannel& channel, int family) {
    std::vector<RouteEntry> routes;
    rtmsg request{};
    request.rtm_family = static_cast<unsigned char>(family);
    const bool answered = channel.dump(
        RTM_GETROUTE, &request, sizeof request,
        [&](const nlmsghdr& message) {
            if (message.nlmsg_type != RTM_NEWROUTE) {
                return;
            }
            const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(&message));
            if (route->rtm_family != family || route->rtm_dst_len != 0 || route->rtm_type != RTN_UNICAST) {
                return;
            }
            const auto found = attributes<rtmsg, RTA_MAX>(message);
            std::uint32_t table = route->rtm_table;
            if (found[RTA_TABLE] && payloadSize(found[RTA_TABLE]) >= sizeof(std::uint32_t)) {
                std::memcpy(&table, RTA_DATA(found[RTA_TABLE]), sizeof table);
            }
            if (table != RT_TABLE_MAIN) {
                return;
            }
            RouteEntry entry;
            if (found[RTA_PRIORITY] && payloadSize(found[RTA_PRIORITY]) >= sizeof(std::uint32_t)) {
                std::memcpy(&entry.metric, RTA_DATA(found[RTA_PRIORITY]), sizeof entry.metric);
            }
            if (found[RTA_OIF] && payloadSize(found[RTA_OIF]) >= sizeof(int)) {
                std::memcpy(&entry.interfaceIndex, RTA_DATA(found[RTA_OIF]), sizeof entry.interfaceIndex);
                if (found[RTA_GATEWAY]) {
                    const QString gateway = addressText(family, found[RTA_GATEWAY]);
                    if (!gateway.isEmpty()) {
                        entry.gateway = gateway;
                    }
                }
            } else if (found[RTA_MULTIPATH] && payloadSize(found[RTA_MULTIPATH]) >= sizeof(rtnexthop)) {
                // A multipath route: its first next hop stands for it.
                const auto* hop = static_cast<const rtnexthop*>(RTA_DATA(found[RTA_MULTIPATH]));
                entry.interfaceIndex = hop->rtnh_ifindex;
                int length = static_cast<int>(hop->rtnh_len) - static_cast<int>(sizeof(rtnexthop));
                for (auto* attribute = RTNH_DATA(hop); RTA_OK(attribute, length);
                     attribute = RTA_NEXT(attribute, length)) {
                    if (attribute->rta_type == RTA_GATEWAY) {
                        const QString gateway = addressText(family, attribute);
                        if (!gateway.isEmpty()) {
                            entry.gateway = gateway;
                        }
                    }
                }
            }
            if (entry.interfaceIndex > 0) {
                routes.push_back(entry);
            }
        },
        [&] { routes.clear(); });
    if (!answered) {
        return std::nullopt;
    }
    return routes;
}

// The route with the lowest metric; the first listed among equals.
std::optional<RouteEntry> preferredRoute(const std::vector<RouteEntry>& routes) {
    std::optional<RouteEntry> best;
    for (const RouteEntry& route : routes) {
        if (!best || route.metric < best->metric) {
            best = route;
        }
    }
    return best;
}

// Whether anything changed since the last look, on a notice socket of its own.
class RtnetlinkChangeWatch {
public:
    // Always true at the first look, after lost notices, and whenever the
    // kernel cannot be listened to.
    bool changedSinceLastLook() {
        if (!notices_) {
            notices_ = std::make_unique<RtnetlinkNotices>();
            if (!notices_->isOpen()) {
                notices_.reset();
            }
            return true;
        }
        switch (notices_->drain()) {
            case RtnetlinkNotices::Drained::nothing: return false;
            case RtnetlinkNotices::Drained::notices: return true;
            case RtnetlinkNotices::Drained::broken: break;
        }
        notices_.reset();
        return true;
    }

    // Stops listening; the next look listens anew and counts as a change.
    void stop() { notices_.reset(); }

private:
    std::unique_ptr<RtnetlinkNotices> notices_;
};

}  // namespace

// What stays true until the kernel announces a change. Guarded by the mutex.
struct RtnetlinkInterfaces::Cache {
    RtnetlinkChangeWatch watch;
    std::optional<std::vector<RouteEntry>> ipv4Routes;
    std::optional<std::vector<RouteEntry>> ipv6Routes;
    // The links of the last complete listing, in its order.
    std::optional<std::vector<LinkMessage>> links;
    // Whether the kernel answers a statistics listing (older kernels do not).
    bool statsAnswer = true;
    // Which names sysfs marked as wireless. A device gets or loses its marks
    // only as it is registered or unregistered, which the kernel announces.
    std::map<QString, bool> wireless;

    // Whether a listener announces the changes; then whether one came.
    bool announced = false;
    bool changeAnnounced = false;

    void forgetWhatChanged() {
        if (announced ? std::exchange(changeAnnounced, false) : watch.changedSinceLastLook()) {
            ipv4Routes.reset();
            ipv6Routes.reset();
            links.reset();
            wireless.clear();
        }
    }

    // The default routes of the family, read again only after a change.
    std::vector<RouteEntry> routes(RtnetlinkChannel& channel, int family) {
        forgetWhatChanged();
        std::optional<std::vector<RouteEntry>>& kept = family == AF_INET ? ipv4Routes : ipv6Routes;
        if (kept) {
            return *kept;
        }
        std::optional<std::vector<RouteEntry>> read = defaultRoutes(channel, family);
        if (!read) {
            return {};  // not kept: the next call asks again
        }
        kept = std::move(read);
        return *kept;
    }

    // The index of the interface of that name, from the last listing while
    // no notice came (a link renamed, added or removed sends one), else as
    // the kernel answers it; 0 for none.
    int interfaceIndex(const QString& name) {
        forgetWhatChanged();
        if (links && !name.isEmpty()) {
            for (const LinkMessage& link : *links) {
                if (link.interface.name == name) {
                    return link.index;
                }
            }
        }
        return interfaceIndexOf(name);
    }

    QString interfaceName(int index) const {
        if (links) {
            for (const LinkMessage& link : *links) {
                if (link.index == index) {
                    return link.interface.name;
                }
            }
        }
        return interfaceNameOf(index);
    }
};

RtnetlinkNotices::RtnetlinkNotices() {
    fd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd_ < 0) {
        return;
    }
    sockaddr_nl groups{};
    groups.nl_family = AF_NETLINK;
    groups.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&groups), sizeof groups) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RtnetlinkNotices::~RtnetlinkNotices() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

RtnetlinkNotices::Drained RtnetlinkNotices::drain() {
    if (fd_ < 0) {
        return Drained::broken;
    }
    Drained result = Drained::nothing;
    for (;;) {
        char byte = 0;
        // One notice per call; MSG_TRUNC drops what does not fit.
        const ssize_t received = ::recv(fd_, &byte, sizeof byte, MSG_DONTWAIT | MSG_TRUNC);
        if (received >= 0 || errno == ENOBUFS) {
            // ENOBUFS: notices were lost; what is still queued is read on.
            result = Drained::notices;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return result;
        } else if (errno != EINTR) {
            return Drained::broken;
        }
    }
}

std::optional<LinkMessage> readLinkMessage(const nlmsghdr& message) {
    if (message.nlmsg_type != RTM_NEWLINK || message.nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg))) {
        return std::nullopt;
    }
    const auto* link = static_cast<const ifinfomsg*>(NLMSG_DATA(&message));
    const auto found = attributes<ifinfomsg, IFLA_MAX>(message);
    if (!found[IFLA_IFNAME]) {
        return std::nullopt;
    }
    LinkMessage read;
    read.index = link->ifi_index;
    InterfaceCounters& entry = read.interface;
    const auto* name = static_cast<const char*>(RTA_DATA(found[IFLA_IFNAME]));
    entry.name = QString::fromUtf8(name, static_cast<qsizetype>(::strnlen(name, payloadSize(found[IFLA_IFNAME]))));
    entry.isUp = (link->ifi_flags & IFF_UP) != 0;
    entry.isLoopback = (link->ifi_flags & IFF_LOOPBACK) != 0;
    if (const auto counters = linkByteCounters(found[IFLA_STATS64], found[IFLA_STATS])) {
        entry.receivedBytes = counters->first;
        entry.sentBytes = counters->second;
    } else {
        entry.hasCounters = false;
    }
    return read;
}

std::optional<LinkStatsMessage> readLinkStatsMessage(const nlmsghdr& message) {
    if (message.nlmsg_type != RTM_NEWSTATS || message.nlmsg_len < NLMSG_LENGTH(sizeof(if_stats_msg))) {
        return std::nullopt;
    }
    const auto* header = static_cast<const if_stats_msg*>(NLMSG_DATA(&message));
    const auto found = attributes<if_stats_msg, IFLA_STATS_MAX>(message);
    LinkStatsMessage read;
    read.index = static_cast<int>(header->ifindex);
    if (const auto counters = linkByteCounters(found[IFLA_STATS_LINK_64], nullptr)) {
        read.hasCounters = true;
        read.receivedBytes = counters->first;
        read.sentBytes = counters->second;
    }
    return read;
}

namespace {

// The counters of the links of the last listing, from the kernel's
// statistics alone (a link listing fills every link's addresses, options and
// per-protocol figures besides). Nothing when the links are no longer those
// of the listing, or when the kernel could not be asked (`refused` is then set).
std::optional<InterfaceEnumeration> countersOfKnownLinks(RtnetlinkChannel& channel,
                                                         const std::vector<LinkMessage>& links, bool& refused) {
    std::map<int, LinkStatsMessage> byIndex;
    if_stats_msg request{};
    request.family = AF_UNSPEC;
    request.filter_mask = IFLA_STATS_FILTER_BIT(IFLA_STATS_LINK_64);
    const bool answered = channel.dump(
        RTM_GETSTATS, &request, sizeof request,
        [&](const nlmsghdr& message) {
            if (const std::optional<LinkStatsMessage> read = readLinkStatsMessage(message)) {
                byIndex[read->index] = *read;
            }
        },
        [&] { byIndex.clear(); });
    refused = !answered;
    if (!answered || byIndex.size() != links.size()) {
        return std::nullopt;
    }
    InterfaceEnumeration result;
    result.interfaces.reserve(links.size());
    for (const LinkMessage& link : links) {
        const auto it = byIndex.find(link.index);
        if (it == byIndex.end()) {
            return std::nullopt;
        }
        InterfaceCounters entry = link.interface;
        entry.hasCounters = it->second.hasCounters;
        entry.receivedBytes = it->second.receivedBytes;
        entry.sentBytes = it->second.sentBytes;
        result.interfaces.push_back(std::move(entry));
    }
    return result;
}

}  // namespace

InterfaceEnumeration RtnetlinkInterfaces::enumerateInterfaces() {
    std::lock_guard lock(mutex_);
    // Names and states change only with a notice; the counters alone are read
    // while none came.
    cache_->forgetWhatChanged();
    bool statsRefused = false;
    if (cache_->links && cache_->statsAnswer) {
        if (std::optional<InterfaceEnumeration> counters =
                countersOfKnownLinks(*channel_, *cache_->links, statsRefused)) {
            return std::move(*counters);
        }
    }

    InterfaceEnumeration result;
    std::vector<LinkMessage> links;
    ifinfomsg request{};
    request.ifi_family = AF_UNSPEC;
    const bool answered = channel_->dump(
        RTM_GETLINK, &request, sizeof request,
        [&](const nlmsghdr& message) {
            if (std::optional<LinkMessage> read = readLinkMessage(message)) {
                result.interfaces.push_back(read->interface);
                links.push_back(std::move(*read));
            }
        },
        [&] {
            result.interfaces.clear();
            links.clear();
        });
    if (!answered) {
        result.failed = true;
        result.interfaces.clear();
        return result;
    }
    if (statsRefused) {
        // The statistics were asked for and refused where the listing was
        // given: a kernel without them is listed in full from now on.
        cache_->statsAnswer = false;
    }
    cache_->links = std::move(links);
    return result;
}

RtnetlinkInterfaces::RtnetlinkInterfaces(QString sysfsNetPath)
    : sysfsNetPath_(std::move(sysfsNetPath)),
      channel_(std::make_unique<RtnetlinkChannel>()),
      cache_(std::make_unique<Cache>()) {}

RtnetlinkInterfaces::~RtnetlinkInterfaces() = default;

bool RtnetlinkInterfaces::isWirelessInterface(const QString& interfaceName) {
    // A name is one path component: never a way out of the folder.
    const QByteArray name = interfaceName.toUtf8();
    if (name.isEmpty() || name.size() >= IF_NAMESIZE || name == "." || name == ".." || name.contains('/') ||
        name.contains('\0')) {
        return false;
    }
    // Detection asks every few seconds about the same interface: sysfs is
    // looked at again only after the kernel announced a change.
    std::lock_guard lock(mutex_);
    cache_->forgetWhatChanged();
    if (const auto known = cache_->wireless.find(interfaceName); known != cache_->wireless.end()) {
        return known->second;
    }
    const QByteArray folder = QFile::encodeName(sysfsNetPath_) + '/' + name;
    struct stat info {};
    const bool wireless = ::stat((folder + "/phy80211").constData(), &info) == 0 ||
                          ::stat((folder + "/wireless").constData(), &info) == 0;
    cache_->wireless.emplace(interfaceName, wireless);
    return wireless;
}

void RtnetlinkInterfaces::setChangesAnnounced(bool announced) {
    std::lock_guard lock(mutex_);
    if (announced == cache_->announced) {
        return;
    }
    cache_->announced = announced;
    // What came between the last look and the listener's start is unknown.
    cache_->changeAnnounced = true;
    cache_->watch.stop();
}

void RtnetlinkInterfaces::announceChange() {
    std::lock_guard lock(mutex_);
    cache_->changeAnnounced = true;
}

std::optional<DefaultRoute> RtnetlinkInterfaces::defaultRoute(AddressFamily family) {
    QString name;
    std::optional<RouteEntry> route;
    {
        std::lock_guard lock(mutex_);
        route = preferredRoute(cache_->routes(*channel_, family == AddressFamily::IPv4 ? AF_INET : AF_INET6));
        if (!route) {
            return std::nullopt;
        }
        name = cache_->interfaceName(route->interfaceIndex);
    }
    if (name.isEmpty()) {
        return std::nullopt;
    }
    return DefaultRoute{name, route->gateway};
}

bool RtnetlinkInterfaces::hasDefaultRoute() {
    std::lock_guard lock(mutex_);
    return !cache_->routes(*channel_, AF_INET).empty() || !cache_->routes(*channel_, AF_INET6).empty();
}

std::optional<QString> RtnetlinkInterfaces::ipv4Router(const QString& interfaceName) {
    std::vector<RouteEntry> routes;
    int index = 0;
    {
        std::lock_guard lock(mutex_);
        index = cache_->interfaceIndex(interfaceName);
        if (index <= 0) {
            return std::nullopt;
        }
        routes = cache_->routes(*channel_, AF_INET);
    }
    std::erase_if(routes, [&](const RouteEntry& route) { return route.interfaceIndex != index || !route.gateway; });
    if (const std::optional<RouteEntry> route = preferredRoute(routes)) {
        return route->gateway;
    }
    return std::nullopt;
}

QStringList RtnetlinkInterfaces::ipv4Addresses(const QString& interfaceName) {
    QStringList addresses;
    std::lock_guard lock(mutex_);
    const int index = cache_->interfaceIndex(interfaceName);
    if (index <= 0) {
        return addresses;
    }
    ifaddrmsg request{};
    request.ifa_family = AF_INET;
    channel_->dump(
        RTM_GETADDR, &request, sizeof request,
        [&](const nlmsghdr& message) {
            if (message.nlmsg_type != RTM_NEWADDR) {
                return;
            }
            const auto* address = static_cast<const ifaddrmsg*>(NLMSG_DATA(&message));
            if (address->ifa_family != AF_INET || static_cast<int>(address->ifa_index) != index) {
                return;
            }
            const auto found = attributes<ifaddrmsg, IFA_MAX>(message);
            // IFA_LOCAL is the interface's own address; IFA_ADDRESS is the peer's
            // on a point-to-point link.
            const rtattr* own = found[IFA_LOCAL] ? found[IFA_LOCAL] : found[IFA_ADDRESS];
            const QString text = addressText(AF_INET, own);
            if (!text.isEmpty()) {
                addresses << text;
            }
        },
        [&] { addresses.clear(); });
    return addresses;
}

}  // namespace zembo
