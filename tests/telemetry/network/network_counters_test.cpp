/*
 * Tests how interface counters are captured into a snapshot and turned into per-tick transfer
 * figures. captureCounterSnapshot sorts each up, counted, non-loopback interface by its name into
 * physical, tunnel or realtime-only maps, or leaves it out. It also picks a primary interface from
 * the system default routes or by traffic. tickTransfer then compares two snapshots class by
 * class: usage leaves auxiliary bytes out and counts tunnelled traffic once, and realtimeBytes
 * merges the three classes into the live figure. transferRateMbps and the diagnostics line turn
 * byte counts into megabits per second.
 */
#include "telemetry/network/network_counters.h"

#include "fake_clock.h"
#include "fake_network_platform.h"
#include "platform/user_defaults.h"
#include "platform/settings_keys.h"

#include <QRegularExpression>
#include <gmock/gmock.h>

namespace zembo {
namespace {

using testing::FakeClock;
using testing::FakeNetworkInterfaces;

// Builds an interface that the snapshot counts. Tests flip isUp, isLoopback or hasCounters
// afterwards to get the interfaces it leaves out.
InterfaceCounters up(const char* name, std::uint64_t received, std::uint64_t sent = 0) {
    return InterfaceCounters{QString::fromLatin1(name), true, false, true, received, sent};
}

enum class Class { Physical, Tunnel, Auxiliary, Absent };

// The physical map is looked up first, so an interface found there reads as physical even if
// another map also held it.
Class classOf(const NetworkCounterSnapshot& snapshot, const QString& name) {
    if (snapshot.interfaces.count(name)) return Class::Physical;
    if (snapshot.tunnelInterfaces.count(name)) return Class::Tunnel;
    if (snapshot.realtimeOnlyInterfaces.count(name)) return Class::Auxiliary;
    return Class::Absent;
}

class CounterSnapshotTest : public ::testing::Test {
protected:
    NetworkCounterSnapshot capture() { return captureCounterSnapshot(system, clock); }
    // Sets only the IPv4 default route's interface, with no gateway.
    void setSystemPrimary(const char* name) { system.ipv4Default = DefaultRoute{QString::fromLatin1(name), {}}; }

    FakeNetworkInterfaces system;
    FakeClock clock{Date(1000.0)};
};

struct ClassificationCase {
    const char* systemPrimary;  // nullptr: none
    std::vector<std::pair<const char*, Class>> expected;
};

class InterfaceClassificationTest : public CounterSnapshotTest,
                                    public ::testing::WithParamInterface<ClassificationCase> {};

// Without a default route, en0, eth0 and wlp2s0 are physical. utun, tunnel, pppoe, wg and the
// other tunnel-like names are tunnels, and bridge, p2p, docker, br- and virbr names are auxiliary.
// Loopback, awdl, veth, vnet and ifb names are left out, as are down interfaces and interfaces
// without counters.
TEST_P(InterfaceClassificationTest, SortsEachInterfaceByItsName) {
    InterfaceCounters loopback = up("lo0", 500);
    loopback.isLoopback = true;
    // en5 has billions of bytes but is down, showing that traffic does not save a down interface.
    InterfaceCounters down = up("en5", 9'000'000'000ULL, 9'000'000'000ULL);
    down.isUp = false;
    InterfaceCounters noCounters = up("en6", 0);
    noCounters.hasCounters = false;
    // clang-format off
    system.enumeration.interfaces = {
        up("en0", 1000),   loopback,         up("awdl0", 10),   up("utun3", 10),   up("bridge100", 10),
        up("p2p0", 10),    up("tunnel0", 10), up("pppoe0", 10), up("loopback0", 10), down,
        noCounters,        up("eth0", 10),   up("wlp2s0", 10),  up("wg0", 10),     up("tailscale0", 10),
        up("docker0", 10), up("br-1a2b", 10), up("virbr0", 10), up("veth9f3", 10), up("vnet3", 10),
        up("ifb0", 10),
    };
    // clang-format on
    if (GetParam().systemPrimary) {
        setSystemPrimary(GetParam().systemPrimary);
    }
    const NetworkCounterSnapshot snapshot = capture();
    for (const auto& [name, expected] : GetParam().expected) {
        EXPECT_EQ(classOf(snapshot, QString::fromLatin1(name)), expected) << name;
    }
}

// The default route promotes only the auxiliary interface it names; the other auxiliaries stay
// where they were.
INSTANTIATE_TEST_SUITE_P(
    Names, InterfaceClassificationTest,
    // clang-format off
    ::testing::Values(
        ClassificationCase{nullptr,
                           {{"en0", Class::Physical},      {"lo0", Class::Absent},        {"awdl0", Class::Absent},
                            {"utun3", Class::Tunnel},      {"bridge100", Class::Auxiliary}, {"p2p0", Class::Auxiliary},
                            {"tunnel0", Class::Tunnel},    {"pppoe0", Class::Tunnel},     {"loopback0", Class::Absent},
                            {"en5", Class::Absent},        {"en6", Class::Absent},        {"eth0", Class::Physical},
                            {"wlp2s0", Class::Physical},   {"wg0", Class::Tunnel},        {"tailscale0", Class::Tunnel},
                            {"docker0", Class::Auxiliary}, {"br-1a2b", Class::Auxiliary}, {"virbr0", Class::Auxiliary},
                            {"veth9f3", Class::Absent},    {"vnet3", Class::Absent},      {"ifb0", Class::Absent}}},
        // An auxiliary interface that carries the default route is physical.
        ClassificationCase{"bridge100", {{"bridge100", Class::Physical}, {"p2p0", Class::Auxiliary}}},
        ClassificationCase{"p2p0", {{"p2p0", Class::Physical}, {"bridge100", Class::Auxiliary}}},
        ClassificationCase{"docker0", {{"docker0", Class::Physical}}},
        // A tunnel stays a tunnel even when it carries the default route.
        ClassificationCase{"wg0", {{"wg0", Class::Tunnel}}}));
// clang-format on

struct PrimaryCase {
    const char* title;
    std::vector<InterfaceCounters> interfaces;
    std::optional<DefaultRoute> ipv4;
    std::optional<DefaultRoute> ipv6;
    const char* expectedPrimary;
    bool expectedUsable;
};

class PrimaryInterfaceTest : public CounterSnapshotTest, public ::testing::WithParamInterface<PrimaryCase> {};

// The system primary wins only if it is listed and not a tunnel or left out; otherwise the
// physical interface with the largest received plus sent is chosen. Equal sums go to the first
// listed, 300+200 against 400+100. If no physical interface moved, an auxiliary one with traffic
// beats a tunnel, and a tunnel is used only when nothing else moved. With no traffic at all the
// primary is "network" and nothing is usable.
TEST_P(PrimaryInterfaceTest, ChoosesTheSystemPrimaryOrTheBusiest) {
    system.enumeration.interfaces = GetParam().interfaces;
    system.ipv4Default = GetParam().ipv4;
    system.ipv6Default = GetParam().ipv6;
    const NetworkCounterSnapshot snapshot = capture();
    EXPECT_EQ(snapshot.primaryInterface, QString::fromLatin1(GetParam().expectedPrimary));
    EXPECT_EQ(snapshot.hasUsableInterface(), GetParam().expectedUsable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrimaryInterfaceTest,
    // clang-format off
    ::testing::Values(
        PrimaryCase{"system primary wins over a busier one",
                    {up("en0", 10), up("en1", 5'000'000)}, DefaultRoute{"en0", {}}, {}, "en0", true},
        PrimaryCase{"equal sums: the first listed", {up("en1", 300, 200), up("en0", 400, 100)}, {}, {}, "en1", true},
        PrimaryCase{"nothing moved: no primary", {up("en0", 0), up("en1", 0)}, {}, {}, "network", false},
        PrimaryCase{"system primary that is a tunnel is not taken",
                    {up("utun0", 9000), up("en0", 10)}, DefaultRoute{"utun0", {}}, {}, "en0", true},
        PrimaryCase{"system primary that is excluded falls back to the busiest",
                    {up("veth0", 9000), up("en0", 10)}, DefaultRoute{"veth0", {}}, {}, "en0", true},
        PrimaryCase{"auxiliary before tunnel", {up("en0", 0), up("utun0", 9000), up("bridge0", 1)}, {}, {}, "bridge0", true},
        PrimaryCase{"a tunnel only when nothing else moved", {up("en0", 0), up("utun0", 9000)}, {}, {}, "utun0", true},
        PrimaryCase{"blank IPv4 primary: the IPv6 one",
                    {up("en0", 9000), up("en1", 10)}, DefaultRoute{"  ", {}}, DefaultRoute{"en1", {}}, "en1", true},
        PrimaryCase{"system primary not listed: the busiest",
                    {up("en0", 10), up("en1", 20)}, DefaultRoute{"en7", {}}, {}, "en1", true}),
    // clang-format on
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character of the title becomes an underscore.
        QString name = QString::fromLatin1(info.param.title);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return name.toStdString();
    });

// A refused enumeration still gives a stamped snapshot, with the flag set, no interfaces and the
// "network" primary.
TEST_F(CounterSnapshotTest, RefusedOrEmptyEnumerationGivesAnEmptySnapshot) {
    system.enumeration.failed = true;
    NetworkCounterSnapshot snapshot = capture();
    EXPECT_TRUE(snapshot.enumerationFailed);
    EXPECT_TRUE(snapshot.interfaces.empty());
    EXPECT_EQ(snapshot.primaryInterface, QStringLiteral("network"));
    EXPECT_EQ(snapshot.timestamp, Date(1000.0));
    EXPECT_FALSE(snapshot.hasUsableInterface());

    // An empty but successful enumeration gives the same primary without the failure flag.
    system.enumeration = {};
    snapshot = capture();
    EXPECT_FALSE(snapshot.enumerationFailed);
    EXPECT_EQ(snapshot.primaryInterface, QStringLiteral("network"));
}

// Both figures exceed 2^32, so any narrowing on the way would show.
TEST_F(CounterSnapshotTest, KeepsSixtyFourBitCounters) {
    system.enumeration.interfaces = {up("eth0", 6'000'000'000ULL, 5'000'000'000ULL)};
    const NetworkCounterSnapshot snapshot = capture();
    EXPECT_EQ(snapshot.interfaces.at(QStringLiteral("eth0")).receivedBytes, 6'000'000'000ULL);
    EXPECT_EQ(snapshot.interfaces.at(QStringLiteral("eth0")).sentBytes, 5'000'000'000ULL);
}

// Each InterfaceMap entry is given as {received, sent}; the tunnel and auxiliary maps default to
// empty.
NetworkCounterSnapshot snapshotOf(NetworkCounterSnapshot::InterfaceMap physical,
                                  NetworkCounterSnapshot::InterfaceMap tunnel = {},
                                  NetworkCounterSnapshot::InterfaceMap auxiliary = {}) {
    NetworkCounterSnapshot snapshot;
    snapshot.interfaces = std::move(physical);
    snapshot.tunnelInterfaces = std::move(tunnel);
    snapshot.realtimeOnlyInterfaces = std::move(auxiliary);
    return snapshot;
}

struct TransferCase {
    std::uint64_t physical, tunnel, auxiliary;
    std::uint64_t usage, realtime;
};

class TickTransferTest : public ::testing::TestWithParam<TransferCase> {};

// Each class starts from its own base and grows by the case's figure received and half that figure
// sent. In every case the usage figure equals the larger of the physical and tunnel figures, never
// their sum, and ignores auxiliary bytes.
TEST_P(TickTransferTest, CountsVpnTrafficOnceAndDeduplicatesTheLiveFigure) {
    const auto& c = GetParam();
    const NetworkCounterSnapshot previous =
        snapshotOf({{"en0", {1000, 50}}}, {{"utun0", {2000, 60}}}, {{"bridge0", {3000, 70}}});
    const NetworkCounterSnapshot current = snapshotOf({{"en0", {1000 + c.physical, 50 + c.physical / 2}}},
                                                      {{"utun0", {2000 + c.tunnel, 60 + c.tunnel / 2}}},
                                                      {{"bridge0", {3000 + c.auxiliary, 70 + c.auxiliary / 2}}});
    const TickTransfer transfer = tickTransfer(current, previous);
    EXPECT_EQ(transfer.physicalReceived, c.physical);
    EXPECT_EQ(transfer.tunnelReceived, c.tunnel);
    EXPECT_EQ(transfer.auxiliaryReceived, c.auxiliary);
    EXPECT_EQ(transfer.usageReceived, c.usage);
    EXPECT_EQ(transfer.realtimeReceived, c.realtime);
    // The sent direction is computed on its own from halved figures.
    EXPECT_EQ(transfer.usageSent, c.usage / 2);
    // For 10,000,000, 5,000,000 and 2,000,000 sent halves are 5,000,000, 2,500,000 and 1,000,000;
    // none reaches 72 % of the largest, so all three add up.
    EXPECT_EQ(transfer.realtimeSent, realtimeBytes(c.physical / 2, c.tunnel / 2, c.auxiliary / 2));
}

INSTANTIATE_TEST_SUITE_P(Figures, TickTransferTest,
                         ::testing::Values(TransferCase{10'000'000, 9'500'000, 0, 10'000'000, 10'000'000},
                                           TransferCase{10'000'000, 5'000'000, 2'000'000, 10'000'000, 17'000'000},
                                           TransferCase{0, 4'000'000, 3'000'000, 4'000'000, 4'000'000},
                                           TransferCase{0, 0, 5'000, 0, 5'000}, TransferCase{0, 0, 0, 0, 0}));

TEST(RealtimeBytesTest, LeavesOutFiguresAtLeastSeventyTwoPercentOfTheLargest) {
    struct Case {
        std::uint64_t a, b, c, expected;
    };
    // A figure counts as a copy of the largest, and is left out, when it is at least 72 % of it.
    // With 100, 72 and 0 the 72 is dropped, giving 100; with 100, 71 and 0 it is added, giving
    // 171.
    for (const Case& c : std::vector<Case>{{100, 100, 100, 100},  // ties count once
                                           {100, 72, 0, 100},     // exactly 72 % is the same traffic
                                           {100, 71, 0, 171},
                                           {0, 100, 71, 171},  // the order of the arguments does not matter
                                           {71, 0, 100, 171},
                                           {UINT64_MAX, UINT64_MAX / 2, 0, UINT64_MAX}}) {  // saturates
        EXPECT_EQ(realtimeBytes(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
    }
}

// Only names present in both readings count, and each direction of each interface adds zero when
// the counter went down. Received is 0 from en0 plus 300 from en1, that is 300. Sent is 200 from
// en0 plus 0 from en1, that is 200.
TEST(CounterDeltaTest, CountsOnlyInterfacesInBothReadingsAndNeverGoesNegative) {
    const NetworkCounterSnapshot::InterfaceMap previous{
        {"en0", {4'294'967'000ULL, 100}}, {"en1", {500, 500}}, {"en2", {10, 10}}};
    const NetworkCounterSnapshot::InterfaceMap current{
        {"en0", {200, 300}},       // received wrapped: 0; sent grew by 200
        {"en1", {800, 400}},       // sent went down (reset): 0; received grew by 300
        {"en3", {9'000, 9'000}}};  // new: nothing; en2 gone: nothing
    const InterfaceByteCount delta = counterDelta(current, previous);
    EXPECT_EQ(delta.receivedBytes, 300u);
    EXPECT_EQ(delta.sentBytes, 200u);
}

// (UINT64_MAX − 5) + 100 would wrap, so the total is held at UINT64_MAX.
TEST(CounterDeltaTest, SumSaturatesInsteadOfWrapping) {
    const NetworkCounterSnapshot::InterfaceMap previous{{"en0", {0, 0}}, {"en1", {0, 0}}};
    const NetworkCounterSnapshot::InterfaceMap current{{"en0", {UINT64_MAX - 5, 0}}, {"en1", {100, 0}}};
    EXPECT_EQ(counterDelta(current, previous).receivedBytes, UINT64_MAX);
}

// The rate is bytes × 8 / 1,000,000 divided by the interval, with at least one second: 3,000,000
// bytes over 3 s gives 8 Mbps. 400,000 bytes over 0.4 s, or over a negative interval, is taken
// over 1 s and gives 3.2.
TEST(TransferRateTest, IntervalsBelowOneSecondCountAsOne) {
    EXPECT_DOUBLE_EQ(transferRateMbps(3'000'000, 3.0), 8.0);
    EXPECT_DOUBLE_EQ(transferRateMbps(400'000, 0.4), 3.2);
    EXPECT_DOUBLE_EQ(transferRateMbps(400'000, -5.0), 3.2);
}

TEST(InterfaceDiagnosticsTest, PrintsTheDownloadRatesOnlyWhileEnabled) {
    UserDefaults defaults;
    TickTransfer transfer;
    transfer.realtimeReceived = 1'250'000;
    transfer.usageReceived = 1'000'000;
    transfer.physicalReceived = 1'000'000;
    transfer.tunnelReceived = 250'000;
    transfer.auxiliaryReceived = 0;
    transfer.realtimeSent = 99'000'000;

    ::testing::internal::CaptureStdout();
    // With empty defaults the diagnostics key is off, so nothing is printed.
    logInterfaceDiagnostics(defaults, 2.0, transfer);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    defaults.setBool(keys::debug::interfaceDiagnostics, true);
    ::testing::internal::CaptureStdout();
    // Over 2 s, 1,250,000 bytes give 5.00 Mbps, 1,000,000 give 4.00 and 250,000 give 1.00. Only
    // received figures are printed, so the large sent value never appears.
    logInterfaceDiagnostics(defaults, 2.0, transfer);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[Zembo interfaces] realtime 5.00 Mbps, usage 4.00 Mbps, physical 4.00 Mbps, tunnel 1.00 Mbps, "
              "auxiliary 0.00 Mbps\n");

    // Read on every call: switching it off stops the line at once.
    defaults.setBool(keys::debug::interfaceDiagnostics, false);
    // The line builder returns nothing once the key is switched off.
    EXPECT_FALSE(interfaceDiagnosticsLine(defaults, 2.0, transfer).has_value());
}

}  // namespace
}  // namespace zembo
