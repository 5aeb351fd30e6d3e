#include "telemetry/network/network_probes.h"

#include "fake_network_platform.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using namespace zembo::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

QString utf8Text(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(SanitizedWiFiNameTest, DropsInvisibleAndControlCharacters) {
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases{
        {utf8Text("Home\u200B\u00A0"), utf8Text("Home")},
        {utf8Text("\u200B\u200C\u200D\u2060\uFEFF"), std::nullopt},
        {QString(QChar(0)) + utf8Text("Ca") + QChar(0) + utf8Text("fé"), utf8Text("Café")},
        {utf8Text("Evil\u202Egnp.exe"), utf8Text("Evilgnp.exe")},  // a direction override is a format character
        {utf8Text("Tab\there\x1b[2J"), utf8Text("Tabhere[2J")},
        {utf8Text("A\u00A0B"), utf8Text("A B")},
        {utf8Text("   "), std::nullopt},
        {std::nullopt, std::nullopt},
        {utf8Text("Kim’s iPhone 📱"), utf8Text("Kim’s iPhone 📱")},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(sanitizedWiFiName(input), expected) << input.value_or(utf8Text("<absent>")).toStdString();
    }
}

TEST(DictionaryMarksPersonalHotspotTest, KnownKeysThenAnyHotspotKeySayingTrue) {
    const std::vector<std::pair<QVariantMap, bool>> cases{
        {{{"IsPersonalHotspot", true}}, true},
        {{{"IsPersonalHotspot", false}}, false},
        {{{"PersonalHotspot", 1}}, true},
        {{{"Personal Hotspot", 0.0}}, false},
        {{{"kSCNetworkInterfaceTypePersonalHotspot", utf8Text("Personal HOTSPÖT")}}, true},
        {{{"PersonalHotspot", utf8Text("yes")}}, false},
        {{{"isHotspotNetwork", utf8Text("TRUE")}}, true},
        {{{"HÖTSPOT_state", QVariantList{utf8Text("x"), utf8Text("trüe")}}}, true},
        {{{"hotspot", utf8Text("no")}}, false},
        {{{"Mode", utf8Text("hotspot true")}}, false},  // the key must name a hotspot
        {{}, false},
    };
    for (const auto& [dictionary, expected] : cases) {
        EXPECT_EQ(dictionaryMarksPersonalHotspot(dictionary), expected) << dictionary.firstKey().toStdString();
    }
}

TEST(UniqueNonEmptyNamesTest, KeepsFirstOccurrencesWithoutTrimming) {
    EXPECT_THAT(uniqueNonEmptyNames({utf8Text("en0"), utf8Text("en0"), utf8Text(""), utf8Text("en1"), utf8Text(" en1"), utf8Text("en0")}),
                ElementsAre(utf8Text("en0"), utf8Text("en1"), utf8Text(" en1")));
}

TEST(HotspotNameWordTest, PhoneHotspotWords) {
    for (const char* name : {"Kim iPhone", "My Personal Hotspot", "IPAD de Léa", "AndroidAP_1234", "hotspot42"}) {
        EXPECT_TRUE(hasHotspotNameWord(utf8Text(name))) << name;
    }
    for (const char* name : {"Office", "iPhon", "Android AP"}) {
        EXPECT_FALSE(hasHotspotNameWord(utf8Text(name))) << name;
    }
}

TEST(WiFiLinkOutputTest, ReadsTheNameOfAConnectedInterface) {
    const std::vector<std::pair<QByteArray, std::optional<QString>>> cases{
        {"Connected to aa:bb:cc:dd:ee:ff (on wlan0)\n\tSSID: Home\n\tfreq: 2412\n", utf8Text("Home")},
        {"Connected to aa:bb:cc:dd:ee:ff (on wlan0)\n\tSSID: Caf\\xc3\\xa9 Guest\n", utf8Text("Café Guest")},
        {"Connected to aa:bb:cc:dd:ee:ff (on wlan0)\n\tSSID: \\x20A\\x5cB\\x20\n", utf8Text(" A\\B ")},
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
    NetworkProbesTest() { interfaces.wireless = {utf8Text("en0"), utf8Text("en1"), utf8Text("wlan0"), utf8Text("wlan1")}; }

    void setLink(const char* name, const QByteArray& output, int status = 0) {
        runner.outcomesByInterface[utf8Text(name)] = FakeProcessRunner::exited(status, output);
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
        {"connected", FakeProcessRunner::exited(0, connectedTo("Home")), true, utf8Text("Home")},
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
        runner.outcomesByInterface[utf8Text("wlan0")] = c.outcome;
        const std::optional<WiFiReading> reading = probes.networksetupWiFiReading(utf8Text("wlan0"));
        ASSERT_EQ(reading.has_value(), c.expectReading) << c.title;
        if (reading) {
            EXPECT_EQ(reading->ssid, c.ssid) << c.title;
            EXPECT_FALSE(reading->bssid) << c.title;
            EXPECT_FALSE(reading->isPersonalHotspot) << c.title;
        }
    }
    EXPECT_EQ(runner.runs.back(), (QStringList{utf8Text("/usr/sbin/iw"), utf8Text("dev"), utf8Text("wlan0"), utf8Text("link")}));

    // No child process for an interface the kernel does not report as
    // wireless, even one whose answer would name a network.
    runner.runs.clear();
    runner.outcomesByInterface[utf8Text("eth0")] = FakeProcessRunner::exited(0, connectedTo("Home"));
    EXPECT_FALSE(probes.networksetupWiFiReading(utf8Text("eth0")));
    EXPECT_FALSE(probes.isWiFiInterface(utf8Text("eth0")));
    EXPECT_FALSE(probes.networksetupWiFiReading(utf8Text("en9")));
    EXPECT_FALSE(probes.networksetupWiFiReading(utf8Text("")));
    EXPECT_THAT(runner.runs, IsEmpty());
}

TEST_F(NetworkProbesTest, StatusDictionaryReading) {
    // An empty "SSID_STR" gives way to the bytes under "SSID".
    store.values[{WiFiStatusDomain::State, utf8Text("en0")}] =
        QVariantMap{{"SSID_STR", utf8Text("  ")}, {"SSID", utf8Text("Café").toUtf8()}, {"BSSID", utf8Text(" AA:BB ")}};
    std::optional<WiFiReading> reading = probes.airPortStoreReading(utf8Text("en0"));
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->ssid, utf8Text("Café"));
    EXPECT_EQ(reading->bssid, utf8Text("AA:BB"));

    // Bytes that are not UTF-8 are skipped; a live entry with nothing in it
    // gives way to the saved setup.
    store.values[{WiFiStatusDomain::State, utf8Text("en1")}] = QVariantMap{{"SSID", QByteArray("\xff\xfe")}};
    store.values[{WiFiStatusDomain::Setup, utf8Text("en1")}] = QVariantMap{{"BSSID_STR", utf8Text("0a:0b")}};
    reading = probes.airPortStoreReading(utf8Text("en1"));
    ASSERT_TRUE(reading);
    EXPECT_FALSE(reading->ssid);
    EXPECT_EQ(reading->bssid, utf8Text("0a:0b"));
    EXPECT_TRUE(probes.isWiFiInterface(utf8Text("en1")));

    // Neither name nor id, but a hotspot mark.
    store.values[{WiFiStatusDomain::State, utf8Text("wlan0")}] = QVariantMap{{"IsPersonalHotspot", true}};
    reading = probes.airPortStoreReading(utf8Text("wlan0"));
    ASSERT_TRUE(reading);
    EXPECT_TRUE(reading->isPersonalHotspot);

    // Not a dictionary, or nothing useful in it: no reading.
    store.values[{WiFiStatusDomain::State, utf8Text("eth0")}] = QVariant(utf8Text("SSID"));
    store.values[{WiFiStatusDomain::Setup, utf8Text("eth0")}] = QVariantMap{{"SSID", 42}};
    EXPECT_FALSE(probes.airPortStoreReading(utf8Text("eth0")));
}

TEST_F(NetworkProbesTest, IPv4InfoPrefersTheInterfaceRouter) {
    // The router alone must always be the one the whole reading gives.
    auto router = [this] {
        const std::optional<QString> alone = probes.interfaceIPv4Router(utf8Text("en0"));
        EXPECT_EQ(alone, probes.interfaceIPv4Info(utf8Text("en0")).router);
        return alone;
    };
    interfaces.addresses[utf8Text("en0")] = {utf8Text(" 192.168.1.20 "), utf8Text(""), utf8Text("10.0.0.2")};
    interfaces.ipv4Default = DefaultRoute{utf8Text("eth0"), utf8Text(" 10.0.0.1 ")};
    InterfaceIPv4Info info = probes.interfaceIPv4Info(utf8Text("en0"));
    EXPECT_THAT(info.addresses, ElementsAre(utf8Text("192.168.1.20"), utf8Text("10.0.0.2")));
    EXPECT_EQ(router(), utf8Text("10.0.0.1"));  // only the system-wide entry has one

    interfaces.routers[utf8Text("en0")] = utf8Text("192.168.1.1");
    EXPECT_EQ(router(), utf8Text("192.168.1.1"));

    interfaces.routers[utf8Text("en0")] = utf8Text("  ");
    EXPECT_EQ(router(), utf8Text("10.0.0.1"));  // a blank router is none

    interfaces.ipv4Default->gateway = utf8Text(" ");
    EXPECT_FALSE(router());
    interfaces.ipv4Default.reset();
    EXPECT_FALSE(router());
}

TEST_F(NetworkProbesTest, HotspotAddressPrefixes) {
    const std::vector<std::tuple<std::optional<QString>, QStringList, bool>> cases{
        {utf8Text("172.20.10.1"), {utf8Text("172.20.10.2")}, true},
        {std::nullopt, {utf8Text("10.0.0.5"), utf8Text("192.168.43.17")}, true},
        {utf8Text("192.168.42.129"), {}, true},
        {utf8Text("192.168.137.1"), {}, true},
        {utf8Text("192.168.1.1"), {utf8Text("192.168.1.20")}, false},
        {utf8Text("172.20.100.1"), {}, false},
        {std::nullopt, {}, false},
    };
    for (const auto& [router, addresses, expected] : cases) {
        interfaces.routers.clear();
        if (router) {
            interfaces.routers[utf8Text("en0")] = *router;
        }
        interfaces.addresses[utf8Text("en0")] = addresses;
        EXPECT_EQ(probes.hasHotspotAddressPrefix(utf8Text("en0")), expected) << router.value_or(utf8Text("-")).toStdString();
    }
}

TEST_F(NetworkProbesTest, IsWiFiInterfaceAsksEachSourceInTurn) {
    EXPECT_FALSE(probes.isWiFiInterface(utf8Text("  ")));
    client.interfaces = {{utf8Text("wlan0"), std::nullopt, std::nullopt}};
    EXPECT_TRUE(probes.isWiFiInterface(utf8Text(" wlan0 ")));  // the trimmed name counts

    setLink("en0", connectedTo("Home"));
    EXPECT_TRUE(probes.isWiFiInterface(utf8Text("en0")));
    // Connected without a readable name: the command alone does not make it Wi-Fi.
    setLink("en1", "Connected to 02:00:00:00:00:01 (on en1)\n\tfreq: 2412\n");
    EXPECT_FALSE(probes.isWiFiInterface(utf8Text("en1")));
    setLink("wlan1", "command failed: Operation not supported (-95)\n", 161);
    EXPECT_FALSE(probes.isWiFiInterface(utf8Text("wlan1")));
}

TEST_F(NetworkProbesTest, ReadingComesFromTheFirstSourceWithAName) {
    // The client names a network on en1 while the primary interface is en0.
    client.interfaces = {{utf8Text("en0"), std::nullopt, utf8Text("00:00:00:00:00:0a")},
                         {utf8Text("en1"), utf8Text("Office"), utf8Text("00:00:00:00:00:0b")}};
    WiFiReading reading = probes.currentWiFiReading(utf8Text("en0"));
    EXPECT_EQ(reading.ssid, utf8Text("Office"));
    EXPECT_EQ(reading.bssid, utf8Text("00:00:00:00:00:0b"));
    EXPECT_FALSE(reading.isPersonalHotspot);

    // The default interface next, with its own id.
    client.interfaces = {{utf8Text("en0"), std::nullopt, utf8Text("00:00:00:00:00:0a")}};
    client.defaultStatus = WiFiInterfaceStatus{utf8Text("wlan9"), utf8Text(" Lab\u200B "), std::nullopt};
    reading = probes.currentWiFiReading(utf8Text("en0"));
    EXPECT_EQ(reading.ssid, utf8Text("Lab"));
    EXPECT_FALSE(reading.bssid);

    // Then the status dictionaries, with their own id and hotspot mark.
    client.defaultStatus.reset();
    store.values[{WiFiStatusDomain::State, utf8Text("en1")}] =
        QVariantMap{{"SSID_STR", utf8Text("Kim")}, {"BSSID", utf8Text("0c")}, {"PersonalHotspot", true}};
    reading = probes.currentWiFiReading(utf8Text("en0"));
    EXPECT_EQ(reading.ssid, utf8Text("Kim"));
    EXPECT_EQ(reading.bssid, utf8Text("0c"));
    EXPECT_TRUE(reading.isPersonalHotspot);
}

TEST_F(NetworkProbesTest, CommandNameCarriesNoIdAndNoHotspotMark) {
    client.interfaces = {{utf8Text("wlan0"), std::nullopt, utf8Text("00:00:00:00:00:0a")}};
    store.values[{WiFiStatusDomain::State, utf8Text("en0")}] = QVariantMap{{"IsPersonalHotspot", true}};
    setLink("wlan0", connectedTo("Cafe"));
    const WiFiReading reading = probes.currentWiFiReading(utf8Text("wlan0"));
    EXPECT_EQ(reading.ssid, utf8Text("Cafe"));
    EXPECT_FALSE(reading.bssid);
    EXPECT_FALSE(reading.isPersonalHotspot);
}

TEST_F(NetworkProbesTest, WithoutANameTheFirstIdAndAnyHotspotMarkAreKept) {
    client.interfaces = {{utf8Text("en0"), std::nullopt, utf8Text("  ")}, {utf8Text("wlan0"), std::nullopt, utf8Text("00:00:00:00:00:0b")}};
    store.values[{WiFiStatusDomain::State, utf8Text("en1")}] = QVariantMap{{"BSSID", utf8Text("ff")}, {"IsPersonalHotspot", true}};
    const WiFiReading reading = probes.currentWiFiReading(utf8Text("en0"));
    EXPECT_FALSE(reading.ssid);
    EXPECT_EQ(reading.bssid, utf8Text("00:00:00:00:00:0b"));
    EXPECT_TRUE(reading.isPersonalHotspot);
    // The command was tried once per candidate, with no repeat of en0.
    EXPECT_EQ(runner.runs.size(), 3u);
    EXPECT_EQ(runner.runs[0].at(2), utf8Text("en0"));
    EXPECT_EQ(runner.runs[1].at(2), utf8Text("en1"));
    EXPECT_EQ(runner.runs[2].at(2), utf8Text("wlan0"));
}

TEST_F(NetworkProbesTest, EmptyInterfaceNameIsNoCandidate) {
    client.interfaces = {{utf8Text("en0"), std::nullopt, std::nullopt}};
    probes.currentWiFiReading(utf8Text(""));
    ASSERT_EQ(runner.runs.size(), 2u);
    EXPECT_EQ(runner.runs[0].at(2), utf8Text("en0"));
    EXPECT_EQ(runner.runs[1].at(2), utf8Text("en1"));
}

}  // namespace
}  // namespace zembo
