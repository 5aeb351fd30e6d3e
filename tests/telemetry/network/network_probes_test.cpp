#include "telemetry/network/network_probes.h"

#include "fake_network_platform.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using namespace zembo::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(SanitizedWiFiNameTest, DropsInvisibleAndControlCharacters) {
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases{
        {u("Home\u200B\u00A0"), u("Home")},
        {u("\u200B\u200C\u200D\u2060\uFEFF"), std::nullopt},
        {QString(QChar(0)) + u("Ca") + QChar(0) + u("fé"), u("Café")},
        {u("Evil\u202Egnp.exe"), u("Evilgnp.exe")},  // a direction override is a format character
        {u("Tab\there\x1b[2J"), u("Tabhere[2J")},
        {u("A\u00A0B"), u("A B")},
        {u("   "), std::nullopt},
        {std::nullopt, std::nullopt},
        {u("Kim’s iPhone 📱"), u("Kim’s iPhone 📱")},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(sanitizedWiFiName(input), expected) << input.value_or(u("<absent>")).toStdString();
    }
}

TEST(DictionaryMarksPersonalHotspotTest, KnownKeysThenAnyHotspotKeySayingTrue) {
    const std::vector<std::pair<QVariantMap, bool>> cases{
        {{{"IsPersonalHotspot", true}}, true},
        {{{"IsPersonalHotspot", false}}, false},
        {{{"PersonalHotspot", 1}}, true},
        {{{"Personal Hotspot", 0.0}}, false},
        {{{"kSCNetworkInterfaceTypePersonalHotspot", u("Personal HOTSPÖT")}}, true},
        {{{"PersonalHotspot", u("yes")}}, false},
        {{{"isHotspotNetwork", u("TRUE")}}, true},
        {{{"HÖTSPOT_state", QVariantList{u("x"), u("trüe")}}}, true},
        {{{"hotspot", u("no")}}, false},
        {{{"Mode", u("hotspot true")}}, false},  // the key must name a hotspot
        {{}, false},
    };
    for (const auto& [dictionary, expected] : cases) {
        EXPECT_EQ(dictionaryMarksPersonalHotspot(dictionary), expected) << dictionary.firstKey().toStdString();
    }
}

TEST(UniqueNonEmptyNamesTest, KeepsFirstOccurrencesWithoutTrimming) {
    EXPECT_THAT(uniqueNonEmptyNames({u("en0"), u("en0"), u(""), u("en1"), u(" en1"), u("en0")}),
                ElementsAre(u("en0"), u("en1"), u(" en1")));
}

TEST(HotspotNameWordTest, PhoneHotspotWords) {
    for (const char* name : {"Kim iPhone", "My Personal Hotspot", "IPAD de Léa", "AndroidAP_1234", "hotspot42"}) {
        EXPECT_TRUE(hasHotspotNameWord(u(name))) << name;
    }
    for (const char* name : {"Office", "iPhon", "Android AP"}) {
        EXPECT_FALSE(hasHotspotNameWord(u(name))) << name;
    }
}

TEST(WiFiLinkOutputTest, ReadsTheNameOfAConnectedInterface) {
    const std::vector<std::pair<QByteArray, std::optional<QString>>> cases{
        {"Connected to aa:bb:cc:dd:ee:ff (on wlan0)\n\tSSID: Home\n\tfreq: 2412\n", u("Home")},
        {"Connected to aa:bb:cc:dd:ee:ff (on wlan0)\n\tSSID: Caf\\xc3\\xa9 Guest\n", u("Café Guest")},
        {"Connected to aa:bb:cc:dd:ee:ff (on wlan0)\n\tSSID: \\x20A\\x5cB\\x20\n", u(" A\\B ")},
        {"Connected to aa:bb:cc:dd:ee:ff (on wlan0)\n\tSSID: \\xff\\xfe\n", std::nullopt},  // not UTF-8
        {"Connected to aa:bb:cc:dd:ee:ff (on wlan0)\n\tfreq: 2412\n", std::nullopt},
        {"Not connected.\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [output, expected] : cases) {
        EXPECT_EQ(ssidFromWiFiLinkOutput(output), expected) << output.toStdString();
    }
}

class NetworkProbesTest : public ::testing::Test {
protected:
    NetworkProbesTest() { interfaces.wireless = {u("en0"), u("en1"), u("wlan0"), u("wlan1")}; }

    void setLink(const char* name, const QByteArray& output, int status = 0) {
        runner.outcomesByInterface[u(name)] = FakeProcessRunner::exited(status, output);
    }
    static QByteArray connectedTo(const char* ssid) {
        return QByteArray("Connected to 02:00:00:00:00:01 (on x)\n\tSSID: ") + ssid + "\n";
    }

    FakeNetworkInterfaces interfaces;
    FakeWiFiClient client;
    FakeWiFiStatusStore store;
    FakeProcessRunner runner;
    NetworkProbes probes{interfaces, client, store, runner};
};

TEST_F(NetworkProbesTest, WiFiCommandReading) {
    struct Case {
        const char* title;
        ProcessOutcome outcome;
        bool expectReading;
        std::optional<QString> ssid;
    };
    ProcessOutcome notStarted;
    ProcessOutcome timedOut = FakeProcessRunner::exited(0, connectedTo("Home"));
    timedOut.timedOut = true;
    const std::vector<Case> cases{
        {"connected", FakeProcessRunner::exited(0, connectedTo("Home")), true, u("Home")},
        {"name made only of zero-width characters",
         FakeProcessRunner::exited(0, connectedTo("\\xe2\\x80\\x8b")), true, std::nullopt},
        {"not associated", FakeProcessRunner::exited(0, "Not connected.\n"), false, {}},
        {"failure status with the right text", FakeProcessRunner::exited(1, connectedTo("Home")), false, {}},
        {"could not start", notStarted, false, {}},
        {"killed after the time limit", timedOut, false, {}},
        {"output not UTF-8", FakeProcessRunner::exited(0, connectedTo("Home") + "\xff"), false, {}},
        {"blank output", FakeProcessRunner::exited(0, " \n"), false, {}},
    };
    for (const Case& c : cases) {
        runner.outcomesByInterface[u("wlan0")] = c.outcome;
        const std::optional<WiFiReading> reading = probes.networksetupWiFiReading(u("wlan0"));
        ASSERT_EQ(reading.has_value(), c.expectReading) << c.title;
        if (reading) {
            EXPECT_EQ(reading->ssid, c.ssid) << c.title;
            EXPECT_FALSE(reading->bssid) << c.title;
            EXPECT_FALSE(reading->isPersonalHotspot) << c.title;
        }
    }
    EXPECT_EQ(runner.runs.back(), (QStringList{u("/usr/sbin/iw"), u("dev"), u("wlan0"), u("link")}));

    // No child process for an interface the kernel does not report as
    // wireless, even one whose answer would name a network.
    runner.runs.clear();
    runner.outcomesByInterface[u("eth0")] = FakeProcessRunner::exited(0, connectedTo("Home"));
    EXPECT_FALSE(probes.networksetupWiFiReading(u("eth0")));
    EXPECT_FALSE(probes.isWiFiInterface(u("eth0")));
    EXPECT_FALSE(probes.networksetupWiFiReading(u("en9")));
    EXPECT_FALSE(probes.networksetupWiFiReading(u("")));
    EXPECT_THAT(runner.runs, IsEmpty());
}

TEST_F(NetworkProbesTest, StatusDictionaryReading) {
    // An empty "SSID_STR" gives way to the bytes under "SSID".
    store.values[{WiFiStatusDomain::State, u("en0")}] =
        QVariantMap{{"SSID_STR", u("  ")}, {"SSID", u("Café").toUtf8()}, {"BSSID", u(" AA:BB ")}};
    std::optional<WiFiReading> reading = probes.airPortStoreReading(u("en0"));
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->ssid, u("Café"));
    EXPECT_EQ(reading->bssid, u("AA:BB"));

    // Bytes that are not UTF-8 are skipped; a live entry with nothing in it
    // gives way to the saved setup.
    store.values[{WiFiStatusDomain::State, u("en1")}] = QVariantMap{{"SSID", QByteArray("\xff\xfe")}};
    store.values[{WiFiStatusDomain::Setup, u("en1")}] = QVariantMap{{"BSSID_STR", u("0a:0b")}};
    reading = probes.airPortStoreReading(u("en1"));
    ASSERT_TRUE(reading);
    EXPECT_FALSE(reading->ssid);
    EXPECT_EQ(reading->bssid, u("0a:0b"));
    EXPECT_TRUE(probes.isWiFiInterface(u("en1")));

    // Neither name nor id, but a hotspot mark.
    store.values[{WiFiStatusDomain::State, u("wlan0")}] = QVariantMap{{"IsPersonalHotspot", true}};
    reading = probes.airPortStoreReading(u("wlan0"));
    ASSERT_TRUE(reading);
    EXPECT_TRUE(reading->isPersonalHotspot);

    // Not a dictionary, or nothing useful in it: no reading.
    store.values[{WiFiStatusDomain::State, u("eth0")}] = QVariant(u("SSID"));
    store.values[{WiFiStatusDomain::Setup, u("eth0")}] = QVariantMap{{"SSID", 42}};
    EXPECT_FALSE(probes.airPortStoreReading(u("eth0")));
}

TEST_F(NetworkProbesTest, IPv4InfoPrefersTheInterfaceRouter) {
    // The router alone must always be the one the whole reading gives.
    auto router = [this] {
        const std::optional<QString> alone = probes.interfaceIPv4Router(u("en0"));
        EXPECT_EQ(alone, probes.interfaceIPv4Info(u("en0")).router);
        return alone;
    };
    interfaces.addresses[u("en0")] = {u(" 192.168.1.20 "), u(""), u("10.0.0.2")};
    interfaces.ipv4Default = DefaultRoute{u("eth0"), u(" 10.0.0.1 ")};
    InterfaceIPv4Info info = probes.interfaceIPv4Info(u("en0"));
    EXPECT_THAT(info.addresses, ElementsAre(u("192.168.1.20"), u("10.0.0.2")));
    EXPECT_EQ(router(), u("10.0.0.1"));  // only the system-wide entry has one

    interfaces.routers[u("en0")] = u("192.168.1.1");
    EXPECT_EQ(router(), u("192.168.1.1"));

    interfaces.routers[u("en0")] = u("  ");
    EXPECT_EQ(router(), u("10.0.0.1"));  // a blank router is none

    interfaces.ipv4Default->gateway = u(" ");
    EXPECT_FALSE(router());
    interfaces.ipv4Default.reset();
    EXPECT_FALSE(router());
}

TEST_F(NetworkProbesTest, HotspotAddressPrefixes) {
    const std::vector<std::tuple<std::optional<QString>, QStringList, bool>> cases{
        {u("172.20.10.1"), {u("172.20.10.2")}, true},
        {std::nullopt, {u("10.0.0.5"), u("192.168.43.17")}, true},
        {u("192.168.42.129"), {}, true},
        {u("192.168.137.1"), {}, true},
        {u("192.168.1.1"), {u("192.168.1.20")}, false},
        {u("172.20.100.1"), {}, false},
        {std::nullopt, {}, false},
    };
    for (const auto& [router, addresses, expected] : cases) {
        interfaces.routers.clear();
        if (router) {
            interfaces.routers[u("en0")] = *router;
        }
        interfaces.addresses[u("en0")] = addresses;
        EXPECT_EQ(probes.hasHotspotAddressPrefix(u("en0")), expected) << router.value_or(u("-")).toStdString();
    }
}

TEST_F(NetworkProbesTest, IsWiFiInterfaceAsksEachSourceInTurn) {
    EXPECT_FALSE(probes.isWiFiInterface(u("  ")));
    client.interfaces = {{u("wlan0"), std::nullopt, std::nullopt}};
    EXPECT_TRUE(probes.isWiFiInterface(u(" wlan0 ")));  // the trimmed name counts

    setLink("en0", connectedTo("Home"));
    EXPECT_TRUE(probes.isWiFiInterface(u("en0")));
    // Connected without a readable name: the command alone does not make it Wi-Fi.
    setLink("en1", "Connected to 02:00:00:00:00:01 (on en1)\n\tfreq: 2412\n");
    EXPECT_FALSE(probes.isWiFiInterface(u("en1")));
    setLink("wlan1", "command failed: Operation not supported (-95)\n", 161);
    EXPECT_FALSE(probes.isWiFiInterface(u("wlan1")));
}

TEST_F(NetworkProbesTest, ReadingComesFromTheFirstSourceWithAName) {
    // The client names a network on en1 while the primary interface is en0.
    client.interfaces = {{u("en0"), std::nullopt, u("00:00:00:00:00:0a")},
                         {u("en1"), u("Office"), u("00:00:00:00:00:0b")}};
    WiFiReading reading = probes.currentWiFiReading(u("en0"));
    EXPECT_EQ(reading.ssid, u("Office"));
    EXPECT_EQ(reading.bssid, u("00:00:00:00:00:0b"));
    EXPECT_FALSE(reading.isPersonalHotspot);

    // The default interface next, with its own id.
    client.interfaces = {{u("en0"), std::nullopt, u("00:00:00:00:00:0a")}};
    client.defaultStatus = WiFiInterfaceStatus{u("wlan9"), u(" Lab\u200B "), std::nullopt};
    reading = probes.currentWiFiReading(u("en0"));
    EXPECT_EQ(reading.ssid, u("Lab"));
    EXPECT_FALSE(reading.bssid);

    // Then the status dictionaries, with their own id and hotspot mark.
    client.defaultStatus.reset();
    store.values[{WiFiStatusDomain::State, u("en1")}] =
        QVariantMap{{"SSID_STR", u("Kim")}, {"BSSID", u("0c")}, {"PersonalHotspot", true}};
    reading = probes.currentWiFiReading(u("en0"));
    EXPECT_EQ(reading.ssid, u("Kim"));
    EXPECT_EQ(reading.bssid, u("0c"));
    EXPECT_TRUE(reading.isPersonalHotspot);
}

TEST_F(NetworkProbesTest, CommandNameCarriesNoIdAndNoHotspotMark) {
    client.interfaces = {{u("wlan0"), std::nullopt, u("00:00:00:00:00:0a")}};
    store.values[{WiFiStatusDomain::State, u("en0")}] = QVariantMap{{"IsPersonalHotspot", true}};
    setLink("wlan0", connectedTo("Cafe"));
    const WiFiReading reading = probes.currentWiFiReading(u("wlan0"));
    EXPECT_EQ(reading.ssid, u("Cafe"));
    EXPECT_FALSE(reading.bssid);
    EXPECT_FALSE(reading.isPersonalHotspot);
}

TEST_F(NetworkProbesTest, WithoutANameTheFirstIdAndAnyHotspotMarkAreKept) {
    client.interfaces = {{u("en0"), std::nullopt, u("  ")}, {u("wlan0"), std::nullopt, u("00:00:00:00:00:0b")}};
    store.values[{WiFiStatusDomain::State, u("en1")}] = QVariantMap{{"BSSID", u("ff")}, {"IsPersonalHotspot", true}};
    const WiFiReading reading = probes.currentWiFiReading(u("en0"));
    EXPECT_FALSE(reading.ssid);
    EXPECT_EQ(reading.bssid, u("00:00:00:00:00:0b"));
    EXPECT_TRUE(reading.isPersonalHotspot);
    // The command was tried once per candidate, with no repeat of en0.
    EXPECT_EQ(runner.runs.size(), 3u);
    EXPECT_EQ(runner.runs[0].at(2), u("en0"));
    EXPECT_EQ(runner.runs[1].at(2), u("en1"));
    EXPECT_EQ(runner.runs[2].at(2), u("wlan0"));
}

TEST_F(NetworkProbesTest, EmptyInterfaceNameIsNoCandidate) {
    client.interfaces = {{u("en0"), std::nullopt, std::nullopt}};
    probes.currentWiFiReading(u(""));
    ASSERT_EQ(runner.runs.size(), 2u);
    EXPECT_EQ(runner.runs[0].at(2), u("en0"));
    EXPECT_EQ(runner.runs[1].at(2), u("en1"));
}

}  // namespace
}  // namespace zembo
