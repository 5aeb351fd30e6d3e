/*
 * Tests the rtnetlink interface reader, the path monitor built on it, and the netlink message
 * readers. The VethPairTest fixture needs root. It builds two namespaces joined by a veth pair,
 * and each test moves its thread into the first namespace with EnterNamespace only around reading
 * calls. Between readings, ip commands change links, addresses and routes, and the tests check
 * that byte counters, default routes, routers, addresses, names, wireless marks and the path state
 * follow the kernel. NetlinkMessage builds kernel-shaped messages in memory, so
 * readLinkStatsMessage and readLinkMessage are tested without a socket. A temporary folder stands
 * in for sysfs when wireless marks are tested.
 */
#include "platform/linux/rtnetlink_interfaces.h"
#include "platform/linux/rtnetlink_messages.h"
#include "platform/linux/rtnetlink_path_monitor.h"
#include "text_literals.h"

#include "fake_clock.h"
#include "network_namespace.h"
#include "telemetry/network/network_counters.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <QJsonDocument>
#include <QJsonObject>
#include <arpa/inet.h>
#include <cstring>
#include <gmock/gmock.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace zembo {
namespace {

using namespace zembo::testing;
using ::testing::ElementsAre;

using testing::q;

// Two namespaces joined by a veth pair: "eth0" (10.77.0.1) in the first,
// "eth1" (10.77.0.2) in the second, IPv6 off and the neighbours static so
// that nothing but the test's own datagrams crosses the link.
class VethPairTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString reason = networkNamespaceUnavailableReason();
        // Skipping here also skips the test body, and no namespace is made.
        if (!reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        local = std::make_unique<NetworkNamespace>(q("a"));
        peer = std::make_unique<NetworkNamespace>(q("b"));
        ASSERT_TRUE(local->created() && peer->created());
        for (const NetworkNamespace* ns : {local.get(), peer.get()}) {
            // Both "all" and "default" are set, because "default" is what the veth links made
            // after this point inherit.
            ASSERT_TRUE(ns->sysctl(q("net.ipv6.conf.all.disable_ipv6=1")));
            ASSERT_TRUE(ns->sysctl(q("net.ipv6.conf.default.disable_ipv6=1")));
        }
        // The peer end is moved into the second namespace by the same command, so eth1 never
        // exists in the first.
        ASSERT_TRUE(local->ip({q("link"), q("add"), q("eth0"), q("type"), q("veth"), q("peer"), q("name"), q("eth1"),
                               q("netns"), peer->name()}));
        ASSERT_TRUE(local->ip({q("address"), q("add"), q("10.77.0.1/24"), q("dev"), q("eth0")}));
        ASSERT_TRUE(peer->ip({q("address"), q("add"), q("10.77.0.2/24"), q("dev"), q("eth1")}));
        // Fixed link addresses let the permanent neighbour entries below name them, so no address
        // resolution has to cross the link before the datagrams do.
        ASSERT_TRUE(local->ip({q("link"), q("set"), q("eth0"), q("address"), q("02:00:00:00:77:01")}));
        ASSERT_TRUE(peer->ip({q("link"), q("set"), q("eth1"), q("address"), q("02:00:00:00:77:02")}));
        ASSERT_TRUE(local->ip({q("neigh"), q("add"), q("10.77.0.2"), q("lladdr"), q("02:00:00:00:77:02"), q("dev"),
                               q("eth0"), q("nud"), q("permanent")}));
        ASSERT_TRUE(peer->ip({q("neigh"), q("add"), q("10.77.0.1"), q("lladdr"), q("02:00:00:00:77:01"), q("dev"),
                              q("eth1"), q("nud"), q("permanent")}));
        ASSERT_TRUE(local->ip({q("link"), q("set"), q("eth0"), q("up")}));
        ASSERT_TRUE(peer->ip({q("link"), q("set"), q("eth1"), q("up")}));
        // Metric 100 is what RoutesAndAddressesOfTheNamespace relies on: there, eth2's route with
        // metric 200 must lose to this one.
        ASSERT_TRUE(local->ip({q("route"), q("add"), q("default"), q("via"), q("10.77.0.2"), q("dev"), q("eth0"),
                               q("metric"), q("100")}));
    }

    // A UDP socket bound in the namespace, on the given address and port.
    static int udpSocketIn(const NetworkNamespace& ns, const char* address, quint16 port) {
        // The socket is made while the thread is inside the namespace and stays bound to it after
        // the guard moves the thread back, so the caller can use it from its own namespace.
        EnterNamespace inside(ns);
        if (!inside.entered()) {
            return -1;
        }
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        bound.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &bound.sin_addr);
        // Returns -1 when entering the namespace, creating the socket or binding it fails.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0) {
            return -1;
        }
        return fd;
    }

    // Sends `count` datagrams of `size` bytes and waits until all arrived.
    static bool sendAndReceive(int from, int to, const char* toAddress, quint16 toPort, int count, int size) {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(toPort);
        ::inet_pton(AF_INET, toAddress, &target.sin_addr);
        const QByteArray payload(size, 'z');
        // The buffer is one byte larger than a datagram. A longer datagram then returns a length
        // other than size, so only datagrams of exactly size bytes are counted.
        QByteArray buffer(size + 1, '\0');
        int received = 0;
        for (int i = 0; i < count; ++i) {
            if (::sendto(from, payload.constData(), payload.size(), 0, reinterpret_cast<sockaddr*>(&target),
                         sizeof target) != size) {
                return false;
            }
            // Drain as we go so the receive buffer never drops a datagram.
            while (::recv(to, buffer.data(), buffer.size(), MSG_DONTWAIT) == size) {
                ++received;
            }
        }
        // Every datagram has been sent; what has not arrived yet is waited for in polls of up to 5
        // s. A poll that times out makes the call fail rather than hang.
        while (received < count) {
            pollfd ready{to, POLLIN, 0};
            if (::poll(&ready, 1, 5000) <= 0) {
                return false;
            }
            while (::recv(to, buffer.data(), buffer.size(), MSG_DONTWAIT) == size) {
                ++received;
            }
        }
        return true;
    }

    // The kernel's own counters of eth0, as "ip -s -j" reports them.
    std::pair<quint64, quint64> kernelCounters() const {
        QByteArray output;
        // Returns {0, 0} when ip fails. The exact byte expectations in the test then fail instead
        // of passing unnoticed.
        if (!local->ip({q("-s"), q("-j"), q("link"), q("show"), q("eth0")}, &output)) {
            return {0, 0};
        }
        // ip prints an array with one object per link. stats64 holds rx and tx objects whose byte
        // counts come back as doubles, which are exact up to 2^53.
        const QJsonObject stats = QJsonDocument::fromJson(output).array().at(0).toObject()[q("stats64")].toObject();
        return {static_cast<quint64>(stats[q("rx")].toObject()[q("bytes")].toDouble()),
                static_cast<quint64>(stats[q("tx")].toObject()[q("bytes")].toDouble())};
    }

    std::unique_ptr<NetworkNamespace> local;
    std::unique_ptr<NetworkNamespace> peer;
    // One reader serves all calls of a test, so later calls can reuse what earlier listings
    // learned. Several tests check that this reuse still follows every change.
    RtnetlinkInterfaces system;
    // The clock starts at 1000 s. The counter test advances it by 2 s between its two snapshots.
    FakeClock clock{Date(1000.0)};
};

TEST_F(VethPairTest, TickTransferReportsExactlyTheBytesTheKernelCounted) {
    const int localSocket = udpSocketIn(*local, "10.77.0.1", 40001);
    const int peerSocket = udpSocketIn(*peer, "10.77.0.2", 40002);
    ASSERT_GE(localSocket, 0);
    ASSERT_GE(peerSocket, 0);

    NetworkCounterSnapshot before;
    {
        EnterNamespace inside(*local);
        ASSERT_TRUE(inside.entered());
        // The thread is inside the namespace only while the snapshot is taken.
        before = captureCounterSnapshot(system, clock);
    }
    // Read right after the reader's snapshot, so both cover the same traffic.
    const auto kernelBefore = kernelCounters();

    // 200 datagrams of 1,000 bytes out and 50 of 500 bytes back; each frame
    // adds 42 bytes of Ethernet, IPv4 and UDP headers.
    ASSERT_TRUE(sendAndReceive(localSocket, peerSocket, "10.77.0.2", 40002, 200, 1000));
    // The reply runs the other way, so eth0 counts it as received.
    ASSERT_TRUE(sendAndReceive(peerSocket, localSocket, "10.77.0.1", 40001, 50, 500));

    NetworkCounterSnapshot after;
    clock.advance(2.0);
    {
        EnterNamespace inside(*local);
        after = captureCounterSnapshot(system, clock);
    }
    const auto kernelAfter = kernelCounters();
    ::close(localSocket);
    ::close(peerSocket);

    EXPECT_FALSE(after.enumerationFailed);
    EXPECT_EQ(after.primaryInterface, q("eth0"));
    EXPECT_TRUE(after.hasUsableInterface());
    EXPECT_EQ(after.interfaces.count(q("lo")), 0u);  // the loopback is never counted

    const TickTransfer transfer = tickTransfer(after, before);
    EXPECT_EQ(transfer.physicalSent, kernelAfter.second - kernelBefore.second);
    EXPECT_EQ(transfer.physicalReceived, kernelAfter.first - kernelBefore.first);
    // 200 × (1000 + 42) gives 208,400 bytes sent, and 50 × (500 + 42) gives 27,100 bytes received.
    EXPECT_EQ(transfer.physicalSent, 200u * (1000u + 42u));
    EXPECT_EQ(transfer.physicalReceived, 50u * (500u + 42u));
    // With eth0 the only counted link, the usage and realtime totals both equal the physical ones.
    EXPECT_EQ(transfer.usageSent, transfer.physicalSent);
    EXPECT_EQ(transfer.usageReceived, transfer.physicalReceived);
    EXPECT_EQ(transfer.realtimeSent, transfer.physicalSent);
    EXPECT_EQ(transfer.realtimeReceived, transfer.physicalReceived);
}

TEST_F(VethPairTest, RoutesAndAddressesOfTheNamespace) {
    // A second way out with a higher metric, a default route in another table
    // (ignored), and IPv6 on that second interface only.
    ASSERT_TRUE(local->ip({q("link"), q("add"), q("eth2"), q("type"), q("veth"), q("peer"), q("name"), q("eth3"),
                           q("netns"), peer->name()}));
    // IPv6 is turned back on for eth2 alone, because the fixture turned it off for new links.
    ASSERT_TRUE(local->sysctl(q("net.ipv6.conf.eth2.disable_ipv6=0")));
    ASSERT_TRUE(local->ip({q("link"), q("set"), q("eth2"), q("up")}));
    ASSERT_TRUE(peer->ip({q("link"), q("set"), q("eth3"), q("up")}));
    ASSERT_TRUE(local->ip({q("address"), q("add"), q("10.88.0.1/24"), q("dev"), q("eth2")}));
    ASSERT_TRUE(local->ip({q("address"), q("add"), q("10.88.1.1/24"), q("dev"), q("eth2")}));
    ASSERT_TRUE(local->ip(
        {q("route"), q("add"), q("default"), q("via"), q("10.88.0.254"), q("dev"), q("eth2"), q("metric"), q("200")}));
    // A route added without a metric gets metric 0. If table 100 were read, this route would beat
    // eth0's.
    ASSERT_TRUE(local->ip(
        {q("route"), q("add"), q("default"), q("via"), q("10.88.0.253"), q("dev"), q("eth2"), q("table"), q("100")}));
    // nodad skips duplicate address detection, so the address is usable at once instead of
    // tentative while the test reads.
    ASSERT_TRUE(local->ip({q("-6"), q("address"), q("add"), q("fd00:88::1/64"), q("dev"), q("eth2"), q("nodad")}));
    ASSERT_TRUE(
        local->ip({q("-6"), q("route"), q("add"), q("default"), q("via"), q("fd00:88::fe"), q("dev"), q("eth2")}));

    EnterNamespace inside(*local);
    ASSERT_TRUE(inside.entered());
    const std::optional<DefaultRoute> ipv4 = system.defaultRoute(AddressFamily::IPv4);
    ASSERT_TRUE(ipv4);
    // The main table has metric 100 on eth0 and 200 on eth2, so eth0 wins.
    EXPECT_EQ(ipv4->interfaceName, q("eth0"));  // the lowest metric
    EXPECT_EQ(ipv4->gateway, q("10.77.0.2"));
    const std::optional<DefaultRoute> ipv6 = system.defaultRoute(AddressFamily::IPv6);
    ASSERT_TRUE(ipv6);
    EXPECT_EQ(ipv6->interfaceName, q("eth2"));
    EXPECT_EQ(ipv6->gateway, q("fd00:88::fe"));

    // eth2's router is its main-table gateway, not the one in table 100.
    EXPECT_EQ(system.ipv4Router(q("eth2")), q("10.88.0.254"));
    EXPECT_EQ(system.ipv4Router(q("eth0")), q("10.77.0.2"));
    EXPECT_FALSE(system.ipv4Router(q("lo")));
    EXPECT_FALSE(system.ipv4Router(q("nosuch0")));
    // Both addresses of eth2 come back, in the order they were added.
    EXPECT_THAT(system.ipv4Addresses(q("eth2")), ElementsAre(q("10.88.0.1"), q("10.88.1.1")));
    EXPECT_THAT(system.ipv4Addresses(q("eth0")), ElementsAre(q("10.77.0.1")));
    EXPECT_TRUE(system.ipv4Addresses(q("nosuch0")).isEmpty());
    EXPECT_FALSE(system.isWirelessInterface(q("eth2")));  // a veth is wired
    EXPECT_EQ(systemPrimaryInterfaceName(system), q("eth0"));

    const InterfaceEnumeration listing = system.enumerateInterfaces();
    ASSERT_FALSE(listing.failed);
    std::map<QString, InterfaceCounters> byName;
    for (const InterfaceCounters& entry : listing.interfaces) {
        byName[entry.name] = entry;
    }
    // lo, eth0 and eth2. The peer ends eth1 and eth3 live in the other namespace.
    ASSERT_EQ(byName.size(), 3u);
    EXPECT_TRUE(byName[q("lo")].isLoopback);
    EXPECT_FALSE(byName[q("eth0")].isLoopback);
    EXPECT_TRUE(byName[q("eth0")].isUp);
    EXPECT_TRUE(byName[q("eth0")].hasCounters);
}

// The routes are read again only after the kernel announced a change, so
// each kind of change must show at the next reading: the kernel drops the
// routes of a link that goes down or of an address that goes away without a
// route notice, and a renamed link must not keep its old name.
TEST_F(VethPairTest, DefaultRouteFollowsEveryChangeOfRoutesAddressesAndLinks) {
    ASSERT_TRUE(local->ip({q("link"), q("add"), q("eth2"), q("type"), q("veth"), q("peer"), q("name"), q("eth3"),
                           q("netns"), peer->name()}));
    // eth2 has an address and is up but has no route yet. It gains one in the "a better route"
    // step.
    ASSERT_TRUE(local->ip({q("address"), q("add"), q("10.88.0.1/24"), q("dev"), q("eth2")}));
    ASSERT_TRUE(local->ip({q("link"), q("set"), q("eth2"), q("up")}));
    ASSERT_TRUE(peer->ip({q("link"), q("set"), q("eth3"), q("up")}));

    struct Step {
        const char* change;
        std::vector<QStringList> commands;
        std::optional<QString> interfaceName;
        std::optional<QString> gateway;
    };
    // Added again after the address flush, which removed eth0's route along with its address.
    const QStringList eth0Route{q("route"), q("add"),  q("default"), q("via"), q("10.77.0.2"),
                                q("dev"),   q("eth0"), q("metric"),  q("100")};
    // clang-format off
    const std::vector<Step> steps = {
        {"nothing", {}, q("eth0"), q("10.77.0.2")},
        {"a better route",
         {{q("route"), q("add"), q("default"), q("via"), q("10.88.0.254"), q("dev"), q("eth2"), q("metric"), q("50")}},
         q("eth2"), q("10.88.0.254")},
        {"the better route removed",
         {{q("route"), q("del"), q("default"), q("via"), q("10.88.0.254"), q("dev"), q("eth2"), q("metric"), q("50")}},
         q("eth0"), q("10.77.0.2")},
        {"the address under the route removed", {{q("address"), q("flush"), q("dev"), q("eth0")}}, std::nullopt,
         std::nullopt},
        {"address and route back", {{q("address"), q("add"), q("10.77.0.1/24"), q("dev"), q("eth0")}, eth0Route},
         q("eth0"), q("10.77.0.2")},
        {"the link down", {{q("link"), q("set"), q("eth0"), q("down")}}, std::nullopt, std::nullopt},
        {"the link renamed and back up",
         {{q("link"), q("set"), q("eth0"), q("name"), q("wan0")},
          {q("link"), q("set"), q("wan0"), q("up")},
          {q("route"), q("add"), q("default"), q("via"), q("10.77.0.2"), q("dev"), q("wan0")}},
         q("wan0"), q("10.77.0.2")},
    };
    // clang-format on

    for (const Step& step : steps) {
        {
            // Listed as a tick does, before the change.
            EnterNamespace inside(*local);
            // The tick's listing comes before each change, so the change has to invalidate what
            // that listing left behind.
            ASSERT_TRUE(inside.entered());
            ASSERT_FALSE(system.enumerateInterfaces().failed);
        }
        for (const QStringList& command : step.commands) {
            // A command that ip refuses ends the test with the step's name.
            ASSERT_TRUE(local->ip(command)) << step.change;
        }
        EnterNamespace inside(*local);
        ASSERT_TRUE(inside.entered());
        const std::optional<DefaultRoute> route = system.defaultRoute(AddressFamily::IPv4);
        // The interface name is compared only when a route exists; otherwise both sides must be
        // empty.
        EXPECT_EQ(route ? std::optional(route->interfaceName) : std::nullopt, step.interfaceName) << step.change;
        EXPECT_EQ(route ? route->gateway : std::nullopt, step.gateway) << step.change;
        // When the step expects no route, eth0's router is asked for and must be absent too.
        const std::optional<QString> routerName = step.interfaceName ? step.interfaceName : q("eth0");
        EXPECT_EQ(system.ipv4Router(*routerName), step.gateway) << step.change;
    }
}

// Names are looked up in the last listing while no notice came: two links
// that swap names in between must not keep each other's addresses, and a
// wired link that the folder marks as wireless by the next notice is seen so.
TEST_F(VethPairTest, NamesAndWirelessMarksFollowTheNoticesBetweenListings) {
    ASSERT_TRUE(local->ip({q("link"), q("add"), q("eth2"), q("type"), q("veth"), q("peer"), q("name"), q("eth3"),
                           q("netns"), peer->name()}));
    ASSERT_TRUE(local->ip({q("address"), q("add"), q("10.88.0.1/24"), q("dev"), q("eth2")}));
    QTemporaryDir sysfs;
    ASSERT_TRUE(QDir(sysfs.path()).mkpath(q("eth0")));
    // This reader looks for wireless marks under the temporary folder instead of the real sysfs.
    // The fixture's reader still answers the address questions.
    RtnetlinkInterfaces marked(sysfs.path());
    {
        EnterNamespace inside(*local);
        ASSERT_TRUE(inside.entered());
        // This listing is the one whose names the swap below turns stale.
        ASSERT_FALSE(system.enumerateInterfaces().failed);
        EXPECT_THAT(system.ipv4Addresses(q("eth0")), ElementsAre(q("10.77.0.1")));
        EXPECT_FALSE(marked.isWirelessInterface(q("eth0")));
    }
    // The swap goes through tmp0 because two links cannot hold the same name at once.
    for (const QStringList& command : {QStringList{q("link"), q("set"), q("eth0"), q("down")},
                                       QStringList{q("link"), q("set"), q("eth0"), q("name"), q("tmp0")},
                                       QStringList{q("link"), q("set"), q("eth2"), q("name"), q("eth0")},
                                       QStringList{q("link"), q("set"), q("tmp0"), q("name"), q("eth2")}}) {
        ASSERT_TRUE(local->ip(command));
    }
    // The mark appears after the listing, so the reader has to look again at the next question
    // rather than keep its earlier answer for eth0.
    ASSERT_TRUE(QDir(sysfs.path()).mkpath(q("eth0/wireless")));

    EnterNamespace inside(*local);
    ASSERT_TRUE(inside.entered());
    EXPECT_THAT(system.ipv4Addresses(q("eth0")), ElementsAre(q("10.88.0.1")));
    EXPECT_THAT(system.ipv4Addresses(q("eth2")), ElementsAre(q("10.77.0.1")));
    EXPECT_TRUE(marked.isWirelessInterface(q("eth0")));
}

// The path is satisfied while a default route exists; each change reaches
// the handler through the kernel's notices, with no polling.
TEST_F(VethPairTest, PathMonitorFollowsTheDefaultRoute) {
    // The monitor is given the same reader the tests query.
    // InterfacesFollowTheChangesThePathMonitorAnnounces checks what that tie does.
    RtnetlinkPathMonitor monitor(system);
    std::vector<bool> updates;
    monitor.setUpdateHandler([&](bool satisfied) { updates.push_back(satisfied); });
    {
        EnterNamespace inside(*local);
        ASSERT_TRUE(inside.entered());
        // Started inside the namespace, so it follows that namespace's changes after the thread
        // has left it.
        monitor.start();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !updates.empty(); }, 10000));
    // The first update is the state found at start: the fixture's default route exists.
    EXPECT_EQ(updates, std::vector<bool>{true});

    struct Step {
        const char* change;
        std::vector<QStringList> commands;
        bool satisfied;
    };
    // clang-format off
    const std::vector<Step> steps = {
        {"the default route removed", {{q("route"), q("del"), q("default")}}, false},
        {"the default route back",
         {{q("route"), q("add"), q("default"), q("via"), q("10.77.0.2"), q("dev"), q("eth0")}}, true},
        {"the link down", {{q("link"), q("set"), q("eth0"), q("down")}}, false},
        {"the link up with its route",
         {{q("link"), q("set"), q("eth0"), q("up")},
          {q("route"), q("add"), q("default"), q("via"), q("10.77.0.2"), q("dev"), q("eth0")}},
         true},
    };
    // clang-format on
    for (const Step& step : steps) {
        const std::size_t before = updates.size();
        for (const QStringList& command : step.commands) {
            ASSERT_TRUE(local->ip(command)) << step.change;
        }
        // Waits for an update newer than the step with the expected value. A step that reported
        // nothing would time out here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return updates.size() > before && updates.back() == step.satisfied; }, 10000))
            << step.change;
    }
    // Only changes are reported: one update per step.
    EXPECT_EQ(updates, (std::vector<bool>{true, false, true, false, true}));
}

// A started path monitor tells the interfaces of each change it hears, and
// they read no notices of their own meanwhile; once it is gone they listen
// for themselves again.
TEST_F(VethPairTest, InterfacesFollowTheChangesThePathMonitorAnnounces) {
    ASSERT_TRUE(local->ip({q("link"), q("add"), q("eth2"), q("type"), q("veth"), q("peer"), q("name"), q("eth3"),
                           q("netns"), peer->name()}));
    ASSERT_TRUE(local->ip({q("address"), q("add"), q("10.88.0.1/24"), q("dev"), q("eth2")}));
    ASSERT_TRUE(local->ip({q("link"), q("set"), q("eth2"), q("up")}));
    // Reads the default route with the thread moved in for each call, and gives an empty text when
    // there is none.
    const auto routeName = [&] {
        EnterNamespace inside(*local);
        const std::optional<DefaultRoute> route = system.defaultRoute(AddressFamily::IPv4);
        return route ? route->interfaceName : QString();
    };
    const QStringList betterRoute{q("default"), q("via"), q("10.88.0.254"), q("dev"), q("eth2"), q("metric"), q("50")};
    {
        RtnetlinkPathMonitor monitor(system);
        bool delivered = false;
        monitor.setUpdateHandler([&](bool) { delivered = true; });
        {
            EnterNamespace inside(*local);
            ASSERT_TRUE(inside.entered());
            monitor.start();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return delivered; }, 10000));
        // The first delivery shows the monitor is listening before the route changes.
        EXPECT_EQ(routeName(), q("eth0"));

        // The path stays satisfied: only the announcement tells of it.
        ASSERT_TRUE(local->ip(QStringList{q("route"), q("add")} + betterRoute));
        // Polled, because the reader learns of the change only once the monitor has passed it on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return routeName() == q("eth2"); }, 10000));
        ASSERT_TRUE(local->ip(QStringList{q("route"), q("del")} + betterRoute));
        EXPECT_TRUE(QTest::qWaitFor([&] { return routeName() == q("eth0"); }, 10000));
    }

    ASSERT_TRUE(local->ip(QStringList{q("route"), q("add")} + betterRoute));
    // No waiting here. With the monitor gone, the reader's own listening must show the new route
    // at the first read.
    EXPECT_EQ(routeName(), q("eth2"));
}

// Between notices only the counters are asked for; every change of the
// links must still show at the next listing exactly as a full listing of a
// fresh reader shows it.
TEST_F(VethPairTest, ListingFollowsEveryChangeOfTheLinks) {
    struct Step {
        const char* change;
        std::vector<QStringList> commands;
    };
    // clang-format off
    const std::vector<Step> steps = {
        {"nothing", {}},
        {"a link added", {{q("link"), q("add"), q("eth2"), q("type"), q("veth"), q("peer"), q("name"), q("eth3")}}},
        {"the link up", {{q("link"), q("set"), q("eth2"), q("up")}, {q("link"), q("set"), q("eth3"), q("up")}}},
        {"a link renamed", {{q("link"), q("set"), q("eth0"), q("down")}, {q("link"), q("set"), q("eth0"), q("name"), q("wan0")}}},
        {"the link back up", {{q("link"), q("set"), q("wan0"), q("up")}}},
        {"a link removed", {{q("link"), q("del"), q("eth2")}}},
    };
    // clang-format on
    auto shape = [](const InterfaceEnumeration& listing) {
        // Each entry becomes one line, so a difference shows by name in the failure message. Byte
        // counts are left out, since they may move between the two listings.
        std::vector<std::string> lines;
        for (const InterfaceCounters& entry : listing.interfaces) {
            lines.push_back(QStringLiteral("%1 up=%2 loopback=%3 counters=%4")
                                .arg(entry.name)
                                .arg(entry.isUp)
                                .arg(entry.isLoopback)
                                .arg(entry.hasCounters)
                                .toStdString());
        }
        return lines;
    };
    for (const Step& step : steps) {
        {
            EnterNamespace inside(*local);
            ASSERT_TRUE(inside.entered());
            // A listing before each change, so the next listing can reuse it unless the change is
            // noticed.
            ASSERT_FALSE(system.enumerateInterfaces().failed) << step.change;
        }
        for (const QStringList& command : step.commands) {
            ASSERT_TRUE(local->ip(command)) << step.change;
        }
        EnterNamespace inside(*local);
        ASSERT_TRUE(inside.entered());
        const InterfaceEnumeration listing = system.enumerateInterfaces();
        // A new reader has no earlier listing to reuse, so its listing is the reference.
        RtnetlinkInterfaces fresh;
        const InterfaceEnumeration full = fresh.enumerateInterfaces();
        ASSERT_FALSE(listing.failed) << step.change;
        EXPECT_EQ(shape(listing), shape(full)) << step.change;
    }
}

TEST_F(VethPairTest, InterfaceThatIsDownIsNotCounted) {
    ASSERT_TRUE(local->ip({q("link"), q("set"), q("eth0"), q("down")}));
    EnterNamespace inside(*local);
    ASSERT_TRUE(inside.entered());
    const NetworkCounterSnapshot snapshot = captureCounterSnapshot(system, clock);
    // A link that is down is left out of the snapshot. With none left, the primary name falls back
    // to "network".
    EXPECT_TRUE(snapshot.interfaces.empty());
    EXPECT_EQ(snapshot.primaryInterface, q("network"));
    EXPECT_FALSE(snapshot.hasUsableInterface());
}

// Netlink messages as the kernel lays them out: a header, the body, then
// aligned attributes.
class NetlinkMessage {
public:
    template <typename Body>
    NetlinkMessage(std::uint16_t type, const Body& body) : bytes_(NLMSG_SPACE(sizeof(Body)), '\0') {
        std::memcpy(bytes_.data() + NLMSG_HDRLEN, &body, sizeof body);
        header().nlmsg_type = type;
        header().nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(sizeof(Body)));
    }

    NetlinkMessage& attribute(std::uint16_t type, const void* payload, std::size_t size) {
        // Each attribute starts at the aligned end of the message so far. The recorded length
        // stops at the attribute's own unpadded end.
        const std::size_t at = NLMSG_ALIGN(header().nlmsg_len);
        bytes_.resize(at + RTA_SPACE(size), '\0');
        auto* attribute = reinterpret_cast<rtattr*>(bytes_.data() + at);
        attribute->rta_type = type;
        attribute->rta_len = static_cast<std::uint16_t>(RTA_LENGTH(size));
        std::memcpy(RTA_DATA(attribute), payload, size);
        header().nlmsg_len = static_cast<std::uint32_t>(at + RTA_LENGTH(size));
        return *this;
    }

    const nlmsghdr& message() const { return *reinterpret_cast<const nlmsghdr*>(bytes_.data()); }

private:
    nlmsghdr& header() { return *reinterpret_cast<nlmsghdr*>(bytes_.data()); }
    std::vector<char> bytes_;  // new[] storage: aligned for the header
};

TEST(RtnetlinkMessagesTest, StatisticsMessagesGiveTheLinksByteCounters) {
    if_stats_msg header{};
    header.ifindex = 7;
    rtnl_link_stats64 stats{};
    // The high bits would be lost if the counter passed through 32 bits.
    stats.rx_bytes = 0xFFFF'FFFF'0000'0001ull;  // beyond 32 bits
    stats.tx_bytes = 42;
    stats.rx_packets = 5;

    const NetlinkMessage full =
        NetlinkMessage(RTM_NEWSTATS, header).attribute(IFLA_STATS_LINK_64, &stats, sizeof stats);
    const std::optional<LinkStatsMessage> read = readLinkStatsMessage(full.message());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->index, 7);
    EXPECT_TRUE(read->hasCounters);
    EXPECT_EQ(read->receivedBytes, 0xFFFF'FFFF'0000'0001ull);
    EXPECT_EQ(read->sentBytes, 42u);

    // Without the link statistics, or with fewer bytes than they take, the
    // link has no counters.
    const std::uint32_t other = 1;
    // Three cases: no attribute, a statistics attribute 8 bytes short, and an attribute of another
    // type.
    for (const NetlinkMessage& message :
         {NetlinkMessage(RTM_NEWSTATS, header),
          NetlinkMessage(RTM_NEWSTATS, header).attribute(IFLA_STATS_LINK_64, &stats, sizeof stats - 8),
          NetlinkMessage(RTM_NEWSTATS, header).attribute(IFLA_STATS_LINK_XSTATS, &other, sizeof other)}) {
        const std::optional<LinkStatsMessage> partial = readLinkStatsMessage(message.message());
        ASSERT_TRUE(partial);
        EXPECT_EQ(partial->index, 7);
        EXPECT_FALSE(partial->hasCounters);
    }

    // Another kind of message is no statistics at all.
    EXPECT_FALSE(readLinkStatsMessage(NetlinkMessage(RTM_NEWLINK, header).message()));
}

TEST(RtnetlinkMessagesTest, LinkMessagesGiveNameStateAndCounters) {
    ifinfomsg link{};
    link.ifi_index = 3;
    link.ifi_flags = IFF_UP | IFF_LOOPBACK;
    const char name[] = "lo";
    rtnl_link_stats64 stats64{};
    stats64.rx_bytes = 1ull << 40;
    stats64.tx_bytes = 9;
    rtnl_link_stats stats32{};
    stats32.rx_bytes = 11;
    stats32.tx_bytes = 12;

    // Both the 32-bit and the 64-bit statistics are present.
    const std::optional<LinkMessage> both = readLinkMessage(NetlinkMessage(RTM_NEWLINK, link)
                                                                .attribute(IFLA_IFNAME, name, sizeof name)
                                                                .attribute(IFLA_STATS, &stats32, sizeof stats32)
                                                                .attribute(IFLA_STATS64, &stats64, sizeof stats64)
                                                                .message());
    ASSERT_TRUE(both);
    EXPECT_EQ(both->index, 3);
    EXPECT_EQ(both->interface.name, q("lo"));
    EXPECT_TRUE(both->interface.isUp);
    EXPECT_TRUE(both->interface.isLoopback);
    EXPECT_TRUE(both->interface.hasCounters);
    EXPECT_EQ(both->interface.receivedBytes, 1ull << 40);  // the 64-bit counters win
    EXPECT_EQ(both->interface.sentBytes, 9u);

    // With only the 32-bit statistics, those give the counters.
    const std::optional<LinkMessage> old = readLinkMessage(NetlinkMessage(RTM_NEWLINK, link)
                                                               .attribute(IFLA_IFNAME, name, sizeof name)
                                                               .attribute(IFLA_STATS, &stats32, sizeof stats32)
                                                               .message());
    ASSERT_TRUE(old);
    EXPECT_EQ(old->interface.receivedBytes, 11u);
    EXPECT_EQ(old->interface.sentBytes, 12u);

    const std::optional<LinkMessage> bare =
        readLinkMessage(NetlinkMessage(RTM_NEWLINK, link).attribute(IFLA_IFNAME, name, sizeof name).message());
    ASSERT_TRUE(bare);
    // A link with a name but no statistics attribute is still read, just without counters.
    EXPECT_FALSE(bare->interface.hasCounters);

    // A link message without a name is rejected. So is a message of another type, even one that
    // carries a name.
    EXPECT_FALSE(readLinkMessage(NetlinkMessage(RTM_NEWLINK, link).message()));  // no name
    EXPECT_FALSE(
        readLinkMessage(NetlinkMessage(RTM_NEWADDR, link).attribute(IFLA_IFNAME, name, sizeof name).message()));
}

// The kernel marks a Wi-Fi device in sysfs with a "phy80211" link (cfg80211)
// or a "wireless" folder (wireless extensions); a name is never a path.
TEST(RtnetlinkWirelessTest, OnlyInterfacesTheKernelMarksAsWirelessAre) {
    QTemporaryDir sysfs;
    ASSERT_TRUE(QDir(sysfs.path()).mkpath(q("wlan0")));
    // phy80211 is a symbolic link back to wlan0's own folder. Only its presence is checked.
    ASSERT_TRUE(QFile::link(sysfs.filePath(q("wlan0")), sysfs.filePath(q("wlan0/phy80211"))));
    ASSERT_TRUE(QDir(sysfs.path()).mkpath(q("wlp2s0/wireless")));
    ASSERT_TRUE(QDir(sysfs.path()).mkpath(q("eth0/statistics")));
    ASSERT_TRUE(QDir(sysfs.path()).mkpath(q("phy80211")));  // what "." or ".." could reach
    // Marks under x and x/y catch "." and ".." for the reader rooted at x/y below.
    ASSERT_TRUE(QDir(sysfs.path()).mkpath(q("x/y/phy80211")));
    ASSERT_TRUE(QDir(sysfs.path()).mkpath(q("x/phy80211")));
    // From x/y, "." would reach x/y/phy80211 and ".." would reach x/phy80211. Both must still
    // count as not wireless.
    RtnetlinkInterfaces interfaces(sysfs.filePath(q("x/y")));
    RtnetlinkInterfaces real(sysfs.path());

    // clang-format off
    const std::vector<std::pair<const char*, bool>> cases = {
        {"wlan0", true}, {"wlp2s0", true}, {"eth0", false}, {"nosuch0", false}, {"", false},
        {"wlan0/", false}, {"../../wlan0", false}, {"..", false}, {".", false},
    };
    // clang-format on
    for (const auto& [name, expected] : cases) {
        // "wlan0/" and "../../wlan0" must fail, even though a path lookup from the root would
        // reach a marked folder.
        EXPECT_EQ(real.isWirelessInterface(q(name)), expected) << name;
    }
    EXPECT_FALSE(interfaces.isWirelessInterface(q("..")));
    EXPECT_FALSE(interfaces.isWirelessInterface(q(".")));
}

}  // namespace
}  // namespace zembo
