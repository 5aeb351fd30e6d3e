/*
 * Tests how the current network is detected from platform readings and how NetworkContextResolver
 * caches, names and remembers it. DetectNetworkContextTest drives detectNetworkContext through
 * NetworkProbes over fake interfaces, a fake Wi-Fi client, a fake status store and a fake process
 * runner, so the naming and hotspot rules are checked end to end. NetworkContextResolverTest
 * replaces the detector with a lambda that returns the fixture's next context and counts calls.
 * This shows when the resolver reuses a cached detection, when it detects again, and what it
 * writes to the last-specific keys in UserDefaults. A second resolver built on the same defaults
 * stands for the next launch and reads those keys back.
 */
#include "telemetry/network/network_context.h"

#include "fake_clock.h"
#include "fake_network_platform.h"
#include "manual_scheduler.h"
#include "platform/user_defaults.h"
#include "telemetry/network/network_naming.h"
#include "telemetry/network/network_probes.h"
#include "platform/settings_keys.h"
#include "text_literals.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace zembo {
namespace {

using namespace zembo::testing;

using testing::q;

// The refresh test expects the first six keys after one detection of a context without a gateway,
// and all eight gone after a refresh.
const QStringList kAllKeys{keys::lastSpecific::networkName,       keys::lastSpecific::providerName,
                           keys::lastSpecific::isPersonalHotspot, keys::lastSpecific::isEthernet,
                           keys::lastSpecific::networkBSSID,      keys::lastSpecific::interfaceName,
                           keys::lastSpecific::gatewayAddress,    keys::lastSpecific::detectedAt};

// Builds a connected Wi-Fi context with the generic provider. The id is absent unless given and
// the interface is en0 by default. The result serves as detector output and as direct input to
// remember and fallback.
NetworkContext wifi(const char* name, std::optional<QString> bssid = {}, const char* interfaceName = "en0") {
    NetworkContext c;
    c.displayName = q(name);
    c.providerName = q("Local Network");
    c.connectionKind = NetworkConnectionKind::Wifi;
    c.isConnected = true;
    c.interfaceName = q(interfaceName);
    c.bssid = std::move(bssid);
    return c;
}

// Detection through the real probes on scripted system readings.
class DetectNetworkContextTest : public ::testing::Test {
protected:
    // Listing en0 as wireless makes the probes treat it as Wi-Fi; an interface not listed, such as
    // eth0 below, is detected as Ethernet.
    DetectNetworkContextTest() { interfaces.wireless = {q("en0")}; }

    FakeNetworkInterfaces interfaces;
    FakeWiFiClient client;
    FakeWiFiStatusStore store;
    FakeProcessRunner runner;
    // Declared after the four fakes, so they are built before the probes are constructed from
    // them.
    NetworkProbes probes{interfaces, client, store, runner};
};

TEST_F(DetectNetworkContextTest, NamesAndHotspots) {
    struct Case {
        const char* ssid;  // nullptr: no name readable
        const char* router;
        const char* displayName;
        NetworkConnectionKind kind;
    };
    using K = NetworkConnectionKind;
    for (const Case& c : std::vector<Case>{
             {"Kim iPhone", "192.168.1.1", "Hotspot • Kim iPhone", K::Hotspot},
             {"Office", "172.20.10.1", "Hotspot • Office", K::Hotspot},
             {"Office", "192.168.1.1", "Wifi • Office", K::Wifi},
             {"hotspot", "172.20.10.1", "hotspot", K::Wifi},  // a placeholder name is never a hotspot
             {"Wi-Fi · Office", "192.168.1.1", "Wifi • Office", K::Wifi},
             {nullptr, "172.20.10.1", "Detecting network", K::Wifi},
         }) {
        // The client reports en0 with the case's name, or none, and the fixed id "AA:01", which
        // must reach the context unchanged.
        client.interfaces = {{q("en0"), c.ssid ? std::optional<QString>(q(c.ssid)) : std::nullopt, q("AA:01")}};
        interfaces.routers[q("en0")] = q(c.router);
        const NetworkContext context = detectNetworkContext(probes, q("en0"), true);
        EXPECT_EQ(context.displayName, q(c.displayName)) << c.displayName;
        EXPECT_EQ(context.connectionKind, c.kind) << c.displayName;
        EXPECT_EQ(context.isPersonalHotspot, c.kind == K::Hotspot) << c.displayName;
        EXPECT_EQ(context.providerName, q("Local Network"));
        EXPECT_EQ(context.bssid, q("AA:01"));
        EXPECT_EQ(context.gatewayAddress, q(c.router));
        EXPECT_TRUE(context.isConnected);
    }
}

TEST_F(DetectNetworkContextTest, HotspotMarkFromTheSystem) {
    // No router is set here, so the hotspot mark can only come from the status store's
    // IsPersonalHotspot flag, with the name taken from SSID_STR.
    store.values[{WiFiStatusDomain::State, q("en0")}] =
        QVariantMap{{"SSID_STR", q("Studio")}, {"IsPersonalHotspot", true}};
    const NetworkContext context = detectNetworkContext(probes, q("en0"), true);
    EXPECT_EQ(context.displayName, q("Hotspot • Studio"));
    // The identity key is the lowercased kind and the name without its prefix.
    EXPECT_EQ(networkIdentityKey(context), q("hotspot|studio"));
}

// eth0 is not wireless, so it becomes a plain "Ethernet" context whose gateway comes from the IPv4
// default route.
TEST_F(DetectNetworkContextTest, UnrecognisedInterfaceIsEthernet) {
    interfaces.ipv4Default = DefaultRoute{q("eth0"), q("10.1.0.1")};
    // The command run for eth0 fails; the expected context shows that the failure leaves no trace
    // in the result.
    runner.outcomesByInterface[q("eth0")] = FakeProcessRunner::exited(161, "command failed\n");
    const NetworkContext context = detectNetworkContext(probes, q("eth0"), true);
    NetworkContext expected;
    expected.displayName = q("Ethernet");
    expected.providerName = q("Local Network");
    expected.connectionKind = NetworkConnectionKind::Ethernet;
    expected.isConnected = true;
    expected.interfaceName = q("eth0");
    expected.gatewayAddress = q("10.1.0.1");
    EXPECT_EQ(context, expected);
}

// A disconnected detection keeps the interface name exactly as given, blank included, and starts
// no process.
TEST_F(DetectNetworkContextTest, NotConnectedReadsNothing) {
    const NetworkContext context = detectNetworkContext(probes, q(" en0"), false);
    EXPECT_EQ(context, disconnectedNetworkContext(q(" en0")));
    EXPECT_EQ(context.displayName, q("Disconnected"));
    EXPECT_TRUE(context.providerName.isEmpty());
    EXPECT_EQ(context.connectionKind, NetworkConnectionKind::Wifi);
    EXPECT_FALSE(context.isConnected);
    EXPECT_TRUE(runner.runs.empty());
}

// Resolution with a scripted detector that counts its detections.
class NetworkContextResolverTest : public ::testing::Test {
protected:
    // The lambda captures this, so a resolver must not outlive its fixture. It returns the current
    // next with the call's interface and connection flag, so a test changes next to simulate a
    // different network.
    NetworkContextResolver makeResolver() {
        return NetworkContextResolver(defaults, clock, [this](const QString& interfaceName, bool connected) {
            ++detections;
            NetworkContext context = next;
            context.interfaceName = interfaceName;
            context.isConnected = connected;
            return context;
        });
    }

    UserDefaults defaults;
    // The clock is apart from the times passed to resolve; the remember test shows that detectedAt
    // is taken from the clock.
    FakeClock clock{Date(5000.0)};
    NetworkContext next = wifi("Wifi • Home", q("AA:BB:CC:00:11:22"));
    int detections = 0;
    // Declared last, because members are initialised in declaration order and makeResolver needs
    // defaults, clock, next and detections to exist.
    NetworkContextResolver resolver = makeResolver();
};

// Within twelve seconds of the detection the cached context is returned, even at 11.9 s and when
// the time is thirty seconds earlier. At exactly 12 s the detector runs again.
TEST_F(NetworkContextResolverTest, ReusesADetectionForLessThanTwelveSeconds) {
    const Date t0(100.0);
    resolver.resolveNetworkContext(q("en0"), true, t0);
    for (const double seconds : {2.0, 4.0, 6.0, 8.0, 10.0, 11.9, -30.0 /* clock set back */}) {
        // next changes on each pass, so a returned "Wifi • Home" proves the cached context was
        // reused.
        next = wifi("Wifi • Other");
        EXPECT_EQ(resolver.resolveNetworkContext(q("en0"), true, t0 + seconds).displayName, q("Wifi • Home"));
    }
    EXPECT_EQ(detections, 1);
    EXPECT_EQ(resolver.resolveNetworkContext(q("en0"), true, t0 + 12.0).displayName, q("Wifi • Other"));
    EXPECT_EQ(detections, 2);
}

// A different interface name detects at once.
TEST_F(NetworkContextResolverTest, InterfaceChangeUnreachableTickOrForceDetectsAgain) {
    const Date t0(100.0);
    resolver.resolveNetworkContext(q("en0"), true, t0);
    resolver.resolveNetworkContext(q("en1"), true, t0 + 1);
    EXPECT_EQ(detections, 2);

    // An unreachable tick returns the disconnected context without the detector, drops the cached
    // context and records the reachability, so the next reachable tick must detect again.
    const NetworkContext disconnected = resolver.resolveNetworkContext(q("en1"), false, t0 + 2);
    EXPECT_EQ(disconnected, disconnectedNetworkContext(q("en1")));
    EXPECT_FALSE(resolver.cachedResolvedContext());
    EXPECT_EQ(resolver.cachedContextReachability(), false);
    EXPECT_EQ(detections, 2);  // an unreachable tick runs no probe
    resolver.resolveNetworkContext(q("en1"), true, t0 + 3);
    EXPECT_EQ(detections, 3);

    // The force flag causes exactly one detection inside the cache window and is then cleared.
    resolver.setForceNetworkIdentityRefresh(true);
    resolver.resolveNetworkContext(q("en1"), true, t0 + 4);
    EXPECT_EQ(detections, 4);
    EXPECT_FALSE(resolver.forceNetworkIdentityRefresh());
    resolver.resolveNetworkContext(q("en1"), true, t0 + 5);
    EXPECT_EQ(detections, 4);

    // The flag is cleared by an unreachable resolution too.
    resolver.setForceNetworkIdentityRefresh(true);
    resolver.resolveNetworkContext(q("en1"), false, t0 + 6);
    EXPECT_FALSE(resolver.forceNetworkIdentityRefresh());
}

// The stale gateway written beforehand must be removed, because the new context has none.
TEST_F(NetworkContextResolverTest, RemembersTheLastSpecificNetworkInTheDefaults) {
    next.isPersonalHotspot = false;
    next.gatewayAddress = std::nullopt;
    defaults.setString(keys::lastSpecific::gatewayAddress, q("stale"));
    resolver.resolveNetworkContext(q("en0"), true, Date(100.0));

    EXPECT_EQ(defaults.stringValue(keys::lastSpecific::networkName), q("Wifi • Home"));
    EXPECT_EQ(defaults.stringValue(keys::lastSpecific::providerName), q("Local Network"));
    EXPECT_EQ(defaults.boolValue(keys::lastSpecific::isPersonalHotspot), false);
    EXPECT_EQ(defaults.boolValue(keys::lastSpecific::isEthernet), false);
    EXPECT_EQ(defaults.stringValue(keys::lastSpecific::networkBSSID), q("AA:BB:CC:00:11:22"));
    EXPECT_EQ(defaults.stringValue(keys::lastSpecific::interfaceName), q("en0"));
    EXPECT_FALSE(defaults.contains(keys::lastSpecific::gatewayAddress));  // absent: the key goes
    // The time of remembering is the clock's, in seconds since 1970.
    EXPECT_EQ(defaults.doubleValue(keys::lastSpecific::detectedAt), clock.now().unixSeconds());

    // A new resolver (the next launch) reads it back.
    NetworkContextResolver restored = makeResolver();
    const LastSpecificNetwork& last = restored.lastSpecificNetwork();
    EXPECT_EQ(last.networkName, q("Wifi • Home"));
    EXPECT_EQ(last.networkBSSID, q("AA:BB:CC:00:11:22"));
    EXPECT_FALSE(last.gatewayAddress);
    EXPECT_EQ(last.detectedAt, clock.now());
}

// The limit is 256 characters: 256 restores unchanged and 257 restores as absent, one field at a
// time.
TEST_F(NetworkContextResolverTest, AnOverLongRememberedTextRestoresAsNothing) {
    // A text edited into the settings by hand would otherwise come back into
    // the history, whose reader refuses texts of that length.
    const QString longest(256, QLatin1Char('n'));
    const QString tooLong = longest + QLatin1Char('n');
    defaults.setString(keys::lastSpecific::networkName, tooLong);
    defaults.setString(keys::lastSpecific::providerName, longest);
    defaults.setString(keys::lastSpecific::networkBSSID, tooLong);
    defaults.setString(keys::lastSpecific::gatewayAddress, tooLong);

    NetworkContextResolver restored = makeResolver();
    const LastSpecificNetwork& last = restored.lastSpecificNetwork();
    EXPECT_FALSE(last.networkName);
    EXPECT_EQ(last.providerName, longest);
    EXPECT_FALSE(last.networkBSSID);
    EXPECT_FALSE(last.gatewayAddress);
}

TEST_F(NetworkContextResolverTest, AbsentKeysRestoreAsNothing) {
    const LastSpecificNetwork& last = resolver.lastSpecificNetwork();
    EXPECT_FALSE(last.networkName);
    EXPECT_FALSE(last.isEthernet);
    // With no stored time, detectedAt restores as the Unix epoch.
    EXPECT_EQ(last.detectedAt, Date::fromUnixSeconds(0));
}

// A later detection that reaches only the generic name keeps the remembered name when its id
// matches the remembered one, ignoring case and surrounding blanks.
TEST_F(NetworkContextResolverTest, KnownBaseStationKeepsTheNameWhenItCanNoLongerBeRead) {
    const NetworkContext named = resolver.resolveNetworkContext(q("en0"), true, Date(100.0));
    const QString key = networkIdentityKey(named);
    EXPECT_EQ(key, q("wifi|home"));

    next = wifi("Detecting network", q(" aa:bb:cc:00:11:22 "));
    next.gatewayAddress = q("192.168.1.1");
    NetworkContext resolved = resolver.resolveNetworkContext(q("en0"), true, Date(200.0));
    EXPECT_EQ(resolved.displayName, q("Wifi • Home"));
    EXPECT_EQ(resolved.connectionKind, NetworkConnectionKind::Wifi);
    EXPECT_EQ(resolved.providerName, q("Local Network"));
    // Only the name is borrowed, so the context keeps its own id as detected and the identity key
    // stays "wifi|home".
    EXPECT_EQ(resolved.bssid, q(" aa:bb:cc:00:11:22 "));  // the detection's own id
    EXPECT_EQ(networkIdentityKey(resolved), key);

    // With a different id the generic name stays, and the identity key falls back to the
    // lowercased id.
    next = wifi("Detecting network", q("AA:BB:CC:00:11:99"));
    resolved = resolver.resolveNetworkContext(q("en0"), true, Date(300.0));
    EXPECT_EQ(resolved.displayName, q("Detecting network"));
    EXPECT_EQ(networkIdentityKey(resolved), q("wifi|bssid:aa:bb:cc:00:11:99"));
}

// The fallback copies the remembered name, kind, hotspot flag and gateway onto a generic context
// whose id matches without regard to case, while the current interface name en1 is kept.
TEST_F(NetworkContextResolverTest, FallbackTakesTheRememberedKindProviderAndMissingAddresses) {
    next = wifi("Hotspot • Kim iPhone", q("0A:0B"));
    next.connectionKind = NetworkConnectionKind::Hotspot;
    next.isPersonalHotspot = true;
    next.gatewayAddress = q("172.20.10.1");
    resolver.resolveNetworkContext(q("en0"), true, Date(100.0));

    const std::optional<NetworkContext> fallback =
        resolver.lastSpecificNetworkFallback(wifi("Wi-Fi", q("0a:0b"), "en1"));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->displayName, q("Hotspot • Kim iPhone"));
    EXPECT_EQ(fallback->connectionKind, NetworkConnectionKind::Hotspot);
    EXPECT_TRUE(fallback->isPersonalHotspot);
    EXPECT_EQ(fallback->interfaceName, q("en1"));
    EXPECT_EQ(fallback->gatewayAddress, q("172.20.10.1"));
    EXPECT_EQ(networkIdentityKey(*fallback), q("hotspot|kim iphone"));

    // Never for a specific name, a disconnected context or a missing id.
    EXPECT_FALSE(resolver.lastSpecificNetworkFallback(wifi("Wifi • Cafe", q("0a:0b"))));
    NetworkContext disconnected = wifi("Detecting network", q("0a:0b"));
    disconnected.isConnected = false;
    EXPECT_FALSE(resolver.lastSpecificNetworkFallback(disconnected));
    // This context has no id at all, so nothing can match.
    EXPECT_FALSE(resolver.lastSpecificNetworkFallback(wifi("Detecting network")));
}

TEST_F(NetworkContextResolverTest, EthernetMatchesByRouterThenByInterface) {
    struct Case {
        std::optional<QString> rememberedGateway, rememberedInterface, gateway;
        const char* interfaceName;
        bool expected;
    };
    const std::vector<Case> cases{
        {q("10.0.0.1"), q("en0"), q(" 10.0.0.1 "), "en9", true},  // routers decide when both are known
        {q("10.0.0.1"), q("en0"), q("10.0.0.2"), "en0", false},
        {q("fe80::A"), q("en0"), q("fe80::a"), "en0", false},    // compared exactly
        {std::nullopt, q("en0"), q("10.0.0.1"), " en0 ", true},  // else the interfaces
        {std::nullopt, q("en0"), std::nullopt, "en1", false},
        {std::nullopt, std::nullopt, std::nullopt, "  ", true},
        {std::nullopt, q("en0"), std::nullopt, "", false},
    };
    for (const Case& c : cases) {
        NetworkContext remembered;
        remembered.displayName = q("Ethernet");
        remembered.connectionKind = NetworkConnectionKind::Ethernet;
        remembered.isConnected = true;
        remembered.interfaceName = c.rememberedInterface.value_or(QString());
        remembered.gatewayAddress = c.rememberedGateway;
        // Each case overwrites what was remembered before, so the cases do not affect each other.
        resolver.rememberLastSpecificNetwork(remembered);

        NetworkContext current = remembered;
        current.interfaceName = q(c.interfaceName);
        current.gatewayAddress = c.gateway;
        EXPECT_EQ(resolver.ethernetMatchesLastSpecificNetwork(current), c.expected)
            << c.gateway.value_or(q("-")).toStdString() << " " << c.interfaceName;
    }
    // Only a remembered wired network matches.
    resolver.rememberLastSpecificNetwork(wifi("Wifi • Home"));
    // A wired context never matches when the remembered network is Wi-Fi.
    NetworkContext wired = wifi("Ethernet");
    wired.connectionKind = NetworkConnectionKind::Ethernet;
    EXPECT_FALSE(resolver.ethernetMatchesLastSpecificNetwork(wired));
}

TEST_F(NetworkContextResolverTest, GenericNamesAreNeverRemembered) {
    resolver.rememberLastSpecificNetwork(wifi("Detecting network", q("aa")));
    EXPECT_FALSE(resolver.lastSpecificNetwork().networkName);
    // A generic name is refused before anything is stored, so not even the id reaches the
    // defaults.
    EXPECT_TRUE(defaults.storedKeys().isEmpty());
}

// A refresh clears every key, the restored network, the cached context and the cached primary
// interface.
TEST_F(NetworkContextResolverTest, RefreshForgetsEverythingAndDetectsAtOnce) {
    resolver.resolveNetworkContext(q("en0"), true, Date(100.0));
    for (const QString& key : kAllKeys.mid(0, 6)) {
        EXPECT_TRUE(defaults.contains(key)) << key.toStdString();
    }
    resolver.refreshNetworkIdentity();
    for (const QString& key : kAllKeys) {
        EXPECT_FALSE(defaults.contains(key)) << key.toStdString();
    }
    EXPECT_FALSE(resolver.lastSpecificNetwork().networkName);
    EXPECT_EQ(resolver.lastSpecificNetwork().detectedAt, kDistantPast);
    EXPECT_FALSE(resolver.cachedResolvedContext());
    EXPECT_FALSE(resolver.cachedContextPrimaryInterface());

    // One second later, well inside the twelve-second window, the detector still runs because the
    // cache is gone.
    resolver.resolveNetworkContext(q("en0"), true, Date(101.0));
    EXPECT_EQ(detections, 2);
}

TEST_F(NetworkContextResolverTest, RememberedPlaceholderIsForgottenOnTheNextConnectedDetection) {
    // A remembered name with nothing after the prefix counts as a placeholder.
    defaults.setString(keys::lastSpecific::networkName, q("Wifi • "));
    defaults.setString(keys::lastSpecific::networkBSSID, q("aa:bb:cc:00:11:22"));
    NetworkContextResolver restored = makeResolver();
    next = wifi("Detecting network", q("aa:bb:cc:00:11:22"));
    // The detection has the same id, yet the placeholder is not adopted; both the name and the id
    // keys are removed.
    const NetworkContext resolved = restored.resolveNetworkContext(q("en0"), true, Date(100.0));
    EXPECT_EQ(resolved.displayName, q("Detecting network"));
    EXPECT_FALSE(restored.lastSpecificNetwork().networkName);
    EXPECT_FALSE(defaults.contains(keys::lastSpecific::networkName));
    EXPECT_FALSE(defaults.contains(keys::lastSpecific::networkBSSID));
}

// Detection runs every twelve seconds all day: seeing the same network again
// must not rewrite the settings file each time, yet the file ends up current.
TEST(NetworkContextResolverSettingsFileTest, TheSameNetworkAgainAsksForNoFileWrite) {
    // A file-backed UserDefaults defers each write by kWriteDelaySeconds through the manual
    // scheduler.
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    FakeClock clock{Date(5000.0)};
    ManualScheduler scheduler{&clock};
    UserDefaults defaults(path, scheduler);
    NetworkContext next = wifi("Wifi • Home", q("AA:BB:CC:00:11:22"));
    NetworkContextResolver resolver(defaults, clock, [&](const QString&, bool) { return next; });

    resolver.resolveNetworkContext(q("en0"), true, clock.now());
    // Advancing the scheduler by the delay runs the pending write, so a fresh reader of the file
    // sees it.
    scheduler.advance(UserDefaults::kWriteDelaySeconds);
    ASSERT_EQ(UserDefaults(path).stringValue(keys::lastSpecific::networkName), q("Wifi • Home"));

    clock.advance(60);
    resolver.resolveNetworkContext(q("en0"), true, clock.now());
    // The same network a minute later leaves no delayed write pending, though the in-memory
    // detectedAt moves on.
    EXPECT_EQ(scheduler.pendingDelayed(), 0u);
    EXPECT_EQ(defaults.doubleValue(keys::lastSpecific::detectedAt), clock.now().unixSeconds());

    // Another network is written soon, with the latest time stamp.
    clock.advance(60);
    next = wifi("Wifi • Office", q("AA:BB:CC:00:11:33"));
    resolver.resolveNetworkContext(q("en0"), true, clock.now());
    // A different network schedules exactly one write.
    EXPECT_EQ(scheduler.pendingDelayed(), 1u);
    scheduler.advance(UserDefaults::kWriteDelaySeconds);
    UserDefaults written(path);
    EXPECT_EQ(written.stringValue(keys::lastSpecific::networkName), q("Wifi • Office"));
    // The scheduler moves the shared clock as it advances, so now minus the delay is the moment
    // the new network was detected.
    EXPECT_EQ(written.doubleValue(keys::lastSpecific::detectedAt),
              (clock.now() - UserDefaults::kWriteDelaySeconds).unixSeconds());
}

}  // namespace
}  // namespace zembo
