/*
 * Tests NetworkProbes, which gathers the current Wi-Fi name, BSSID and hotspot mark from several
 * platform sources. The sources are faked: interfaces, the Wi-Fi client, the status store and the
 * process runner. The pure helpers come first: sanitising names, reading hotspot marks from
 * dictionaries, removing duplicate names, spotting phone-hotspot words and parsing link-command
 * output. The fixture then wires the fakes into one NetworkProbes. Each test scripts fake state
 * and checks both the reading and runner.runs, which records every command line the probes start.
 */
#include "telemetry/network/network_probes.h"

#include "fake_network_platform.h"
#include "text_literals.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using namespace zembo::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using testing::q;

// Zero-width, format and control characters are removed, including NUL, escape and tab. A
// non-breaking space inside a name becomes a plain space, and the name is then trimmed. A name
// left empty, or absent input, gives nullopt. Emoji and the typographic apostrophe survive.
TEST(SanitizedWiFiNameTest, DropsInvisibleAndControlCharacters) {
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases{
        {q("Home\u200B\u00A0"), q("Home")},
        {q("\u200B\u200C\u200D\u2060\uFEFF"), std::nullopt},
        {QString(QChar(0)) + q("Ca") + QChar(0) + q("fé"), q("Café")},
        {q("Evil\u202Egnp.exe"), q("Evilgnp.exe")},  // a direction override is a format character
        {q("Tab\there\x1b[2J"), q("Tabhere[2J")},
        {q("A\u00A0B"), q("A B")},
        {q("   "), std::nullopt},
        {std::nullopt, std::nullopt},
        {q("Kim’s iPhone 📱"), q("Kim’s iPhone 📱")},
    };
    for (const auto& [input, expected] : cases) {
        // An absent input prints as "<absent>", so the failing row can still be identified.
        EXPECT_EQ(sanitizedWiFiName(input), expected) << input.value_or(q("<absent>")).toStdString();
    }
}

// Booleans and numbers count by their value. A string value counts only in some forms: "TRUE" and
// a hotspot phrase pass, but "yes" and "no" do not. A list counts when any of its items says true,
// diacritics folded. A key that does not name a hotspot, such as "Mode", is ignored whatever its
// value.
TEST(DictionaryMarksPersonalHotspotTest, KnownKeysThenAnyHotspotKeySayingTrue) {
    const std::vector<std::pair<QVariantMap, bool>> cases{
        {{{"IsPersonalHotspot", true}}, true},
        {{{"IsPersonalHotspot", false}}, false},
        {{{"PersonalHotspot", 1}}, true},
        {{{"Personal Hotspot", 0.0}}, false},
        {{{"kSCNetworkInterfaceTypePersonalHotspot", q("Personal HOTSPÖT")}}, true},
        {{{"PersonalHotspot", q("yes")}}, false},
        {{{"isHotspotNetwork", q("TRUE")}}, true},
        {{{"HÖTSPOT_state", QVariantList{q("x"), q("trüe")}}}, true},
        {{{"hotspot", q("no")}}, false},
        {{{"Mode", q("hotspot true")}}, false},  // the key must name a hotspot
        {{}, false},
    };
    for (const auto& [dictionary, expected] : cases) {
        EXPECT_EQ(dictionaryMarksPersonalHotspot(dictionary), expected) << dictionary.firstKey().toStdString();
    }
}

// First-seen order is kept and empty entries are dropped. The comparison is exact, so " en1" stays
// apart from "en1".
TEST(UniqueNonEmptyNamesTest, KeepsFirstOccurrencesWithoutTrimming) {
    EXPECT_THAT(uniqueNonEmptyNames({q("en0"), q("en0"), q(""), q("en1"), q(" en1"), q("en0")}),
                ElementsAre(q("en0"), q("en1"), q(" en1")));
}

// Case is ignored ("IPAD") and digits may follow a word ("hotspot42"). A partial word such as
// "iPhon" fails. "AndroidAP" only matches without the space.
TEST(HotspotNameWordTest, PhoneHotspotWords) {
    for (const char* name : {"Kim iPhone", "My Personal Hotspot", "IPAD de Léa", "AndroidAP_1234", "hotspot42"}) {
        EXPECT_TRUE(hasHotspotNameWord(q(name))) << name;
    }
    for (const char* name : {"Office", "iPhon", "Android AP"}) {
        EXPECT_FALSE(hasHotspotNameWord(q(name))) << name;
    }
}

// The name comes from the "SSID:" line of a connected link. \xNN escapes become raw bytes that
// must form UTF-8, otherwise there is no name. The result is not trimmed, so escaped spaces at the
// ends stay. A missing SSID line, a not-connected answer or empty output gives nullopt.
TEST(WiFiLinkOutputTest, ReadsTheNameOfAConnectedInterface) {
    const std::vector<std::pair<QByteArray, std::optional<QString>>> cases{
        {"Connected to aa:bb:cc:dd:ee:ff (on wlan0)\n\tSSID: Home\n\tfreq: 2412\n", q("Home")},
        {"Connected to aa:bb:cc:dd:ee:ff (on wlan0)\n\tSSID: Caf\\xc3\\xa9 Guest\n", q("Café Guest")},
        {"Connected to aa:bb:cc:dd:ee:ff (on wlan0)\n\tSSID: \\x20A\\x5cB\\x20\n", q(" A\\B ")},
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
    // Four names count as wireless. eth0 and en9 are left out, which the command test relies on.
    NetworkProbesTest() { interfaces.wireless = {q("en0"), q("en1"), q("wlan0"), q("wlan1")}; }

    // The fake runner answers the link command for this interface with the given output. The exit
    // status defaults to success.
    void setLink(const char* name, const QByteArray& output, int status = 0) {
        runner.outcomesByInterface[q(name)] = FakeProcessRunner::exited(status, output);
    }
    // The SSID is pasted in raw, so callers can pass \xNN escapes through to the parser.
    static QByteArray connectedTo(const char* ssid) {
        return QByteArray("Connected to 02:00:00:00:00:01 (on x)\n\tSSID: ") + ssid + "\n";
    }

    FakeNetworkInterfaces interfaces;
    FakeWiFiClient client;
    FakeWiFiStatusStore store;
    FakeProcessRunner runner;
    // Declared last so that the fakes it holds references to are already built, since members are
    // initialised in declaration order.
    NetworkProbes probes{interfaces, client, store, runner};
};

// A reading needs all of these: a process that started, exit status 0, no timeout, output that is
// UTF-8 and connected text. A connected link whose name sanitises to nothing still gives a
// reading, only without an ssid. A command reading never carries a BSSID or a hotspot mark.
TEST_F(NetworkProbesTest, WiFiCommandReading) {
    struct Case {
        const char* title;
        ProcessOutcome outcome;
        bool expectReading;
        std::optional<QString> ssid;
    };
    // A default ProcessOutcome is the "could not start" row.
    ProcessOutcome notStarted;
    ProcessOutcome timedOut = FakeProcessRunner::exited(0, connectedTo("Home"));
    // A clean exit with good text is still rejected once the timeout flag is set.
    timedOut.timedOut = true;
    const std::vector<Case> cases{
        {"connected", FakeProcessRunner::exited(0, connectedTo("Home")), true, q("Home")},
        {"name made only of zero-width characters", FakeProcessRunner::exited(0, connectedTo("\\xe2\\x80\\x8b")), true,
         std::nullopt},
        {"not associated", FakeProcessRunner::exited(0, "Not connected.\n"), false, {}},
        {"failure status with the right text", FakeProcessRunner::exited(1, connectedTo("Home")), false, {}},
        {"could not start", notStarted, false, {}},
        {"killed after the time limit", timedOut, false, {}},
        {"output not UTF-8", FakeProcessRunner::exited(0, connectedTo("Home") + "\xff"), false, {}},
        {"blank output", FakeProcessRunner::exited(0, " \n"), false, {}},
    };
    for (const Case& c : cases) {
        runner.outcomesByInterface[q("wlan0")] = c.outcome;
        const std::optional<WiFiReading> reading = probes.networksetupWiFiReading(q("wlan0"));
        ASSERT_EQ(reading.has_value(), c.expectReading) << c.title;
        if (reading) {
            EXPECT_EQ(reading->ssid, c.ssid) << c.title;
            EXPECT_FALSE(reading->bssid) << c.title;
            EXPECT_FALSE(reading->isPersonalHotspot) << c.title;
        }
    }
    // The exact argv is checked, with the interface as the third word. Later tests rely on that
    // index.
    EXPECT_EQ(runner.runs.back(), (QStringList{q("/usr/sbin/iw"), q("dev"), q("wlan0"), q("link")}));

    // No child process for an interface the kernel does not report as
    // wireless, even one whose answer would name a network.
    runner.runs.clear();
    runner.outcomesByInterface[q("eth0")] = FakeProcessRunner::exited(0, connectedTo("Home"));
    EXPECT_FALSE(probes.networksetupWiFiReading(q("eth0")));
    EXPECT_FALSE(probes.isWiFiInterface(q("eth0")));
    // An interface outside the wireless list and an empty name are both refused without running
    // anything.
    EXPECT_FALSE(probes.networksetupWiFiReading(q("en9")));
    EXPECT_FALSE(probes.networksetupWiFiReading(q("")));
    EXPECT_THAT(runner.runs, IsEmpty());
}

// The State dictionary for the interface is read first. A blank "SSID_STR" gives way to the UTF-8
// bytes under "SSID", and the BSSID is trimmed.
TEST_F(NetworkProbesTest, StatusDictionaryReading) {
    // An empty "SSID_STR" gives way to the bytes under "SSID".
    store.values[{WiFiStatusDomain::State, q("en0")}] =
        QVariantMap{{"SSID_STR", q("  ")}, {"SSID", q("Café").toUtf8()}, {"BSSID", q(" AA:BB ")}};
    std::optional<WiFiReading> reading = probes.airPortStoreReading(q("en0"));
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->ssid, q("Café"));
    EXPECT_EQ(reading->bssid, q("AA:BB"));

    // Bytes that are not UTF-8 are skipped; a live entry with nothing in it
    // gives way to the saved setup.
    store.values[{WiFiStatusDomain::State, q("en1")}] = QVariantMap{{"SSID", QByteArray("\xff\xfe")}};
    // The live State entry yields nothing usable, so the Setup entry is used, here through its
    // "BSSID_STR" key.
    store.values[{WiFiStatusDomain::Setup, q("en1")}] = QVariantMap{{"BSSID_STR", q("0a:0b")}};
    reading = probes.airPortStoreReading(q("en1"));
    ASSERT_TRUE(reading);
    EXPECT_FALSE(reading->ssid);
    EXPECT_EQ(reading->bssid, q("0a:0b"));
    EXPECT_TRUE(probes.isWiFiInterface(q("en1")));

    // Neither name nor id, but a hotspot mark.
    store.values[{WiFiStatusDomain::State, q("wlan0")}] = QVariantMap{{"IsPersonalHotspot", true}};
    reading = probes.airPortStoreReading(q("wlan0"));
    ASSERT_TRUE(reading);
    EXPECT_TRUE(reading->isPersonalHotspot);

    // Not a dictionary, or nothing useful in it: no reading.
    store.values[{WiFiStatusDomain::State, q("eth0")}] = QVariant(q("SSID"));
    store.values[{WiFiStatusDomain::Setup, q("eth0")}] = QVariantMap{{"SSID", 42}};
    EXPECT_FALSE(probes.airPortStoreReading(q("eth0")));
}

// Addresses are trimmed and blanks are dropped. The router is the interface's own router when it
// is not blank. Otherwise it is the trimmed system default gateway, even though that route belongs
// to eth0 here.
TEST_F(NetworkProbesTest, IPv4InfoPrefersTheInterfaceRouter) {
    // The router alone must always be the one the whole reading gives.
    auto router = [this] {
        const std::optional<QString> alone = probes.interfaceIPv4Router(q("en0"));
        EXPECT_EQ(alone, probes.interfaceIPv4Info(q("en0")).router);
        return alone;
    };
    interfaces.addresses[q("en0")] = {q(" 192.168.1.20 "), q(""), q("10.0.0.2")};
    interfaces.ipv4Default = DefaultRoute{q("eth0"), q(" 10.0.0.1 ")};
    InterfaceIPv4Info info = probes.interfaceIPv4Info(q("en0"));
    EXPECT_THAT(info.addresses, ElementsAre(q("192.168.1.20"), q("10.0.0.2")));
    EXPECT_EQ(router(), q("10.0.0.1"));  // only the system-wide entry has one

    interfaces.routers[q("en0")] = q("192.168.1.1");
    EXPECT_EQ(router(), q("192.168.1.1"));

    interfaces.routers[q("en0")] = q("  ");
    EXPECT_EQ(router(), q("10.0.0.1"));  // a blank router is none

    // A blank default gateway and a missing default route both leave no router.
    interfaces.ipv4Default->gateway = q(" ");
    EXPECT_FALSE(router());
    interfaces.ipv4Default.reset();
    EXPECT_FALSE(router());
}

TEST_F(NetworkProbesTest, HotspotAddressPrefixes) {
    const std::vector<std::tuple<std::optional<QString>, QStringList, bool>> cases{
        {q("172.20.10.1"), {q("172.20.10.2")}, true},
        {std::nullopt, {q("10.0.0.5"), q("192.168.43.17")}, true},
        {q("192.168.42.129"), {}, true},
        {q("192.168.137.1"), {}, true},
        {q("192.168.1.1"), {q("192.168.1.20")}, false},
        {q("172.20.100.1"), {}, false},
        {std::nullopt, {}, false},
    };
    for (const auto& [router, addresses, expected] : cases) {
        // Cleared so that the previous row's router does not carry over into a row with none.
        interfaces.routers.clear();
        if (router) {
            interfaces.routers[q("en0")] = *router;
        }
        interfaces.addresses[q("en0")] = addresses;
        EXPECT_EQ(probes.hasHotspotAddressPrefix(q("en0")), expected) << router.value_or(q("-")).toStdString();
    }
}

// The name is trimmed and a blank name is false. A client entry for the interface is enough.
// Otherwise the link command must yield a name. en1 and wlan1 are in the wireless list yet still
// false, so that list alone does not decide.
TEST_F(NetworkProbesTest, IsWiFiInterfaceAsksEachSourceInTurn) {
    EXPECT_FALSE(probes.isWiFiInterface(q("  ")));
    client.interfaces = {{q("wlan0"), std::nullopt, std::nullopt}};
    EXPECT_TRUE(probes.isWiFiInterface(q(" wlan0 ")));  // the trimmed name counts

    setLink("en0", connectedTo("Home"));
    EXPECT_TRUE(probes.isWiFiInterface(q("en0")));
    // Connected without a readable name: the command alone does not make it Wi-Fi.
    setLink("en1", "Connected to 02:00:00:00:00:01 (on en1)\n\tfreq: 2412\n");
    EXPECT_FALSE(probes.isWiFiInterface(q("en1")));
    setLink("wlan1", "command failed: Operation not supported (-95)\n", 161);
    EXPECT_FALSE(probes.isWiFiInterface(q("wlan1")));
}

// Client interfaces are asked first, and any of them may supply the name, not only the primary
// one. The BSSID comes from the same source as the name.
TEST_F(NetworkProbesTest, ReadingComesFromTheFirstSourceWithAName) {
    // The client names a network on en1 while the primary interface is en0.
    client.interfaces = {{q("en0"), std::nullopt, q("00:00:00:00:00:0a")},
                         {q("en1"), q("Office"), q("00:00:00:00:00:0b")}};
    WiFiReading reading = probes.currentWiFiReading(q("en0"));
    EXPECT_EQ(reading.ssid, q("Office"));
    EXPECT_EQ(reading.bssid, q("00:00:00:00:00:0b"));
    EXPECT_FALSE(reading.isPersonalHotspot);

    // The default interface next, with its own id.
    client.interfaces = {{q("en0"), std::nullopt, q("00:00:00:00:00:0a")}};
    client.defaultStatus = WiFiInterfaceStatus{q("wlan9"), q(" Lab\u200B "), std::nullopt};
    reading = probes.currentWiFiReading(q("en0"));
    EXPECT_EQ(reading.ssid, q("Lab"));
    EXPECT_FALSE(reading.bssid);

    // Then the status dictionaries, with their own id and hotspot mark.
    client.defaultStatus.reset();
    store.values[{WiFiStatusDomain::State, q("en1")}] =
        QVariantMap{{"SSID_STR", q("Kim")}, {"BSSID", q("0c")}, {"PersonalHotspot", true}};
    reading = probes.currentWiFiReading(q("en0"));
    EXPECT_EQ(reading.ssid, q("Kim"));
    EXPECT_EQ(reading.bssid, q("0c"));
    EXPECT_TRUE(reading.isPersonalHotspot);
}

// When the name comes from the link command, an id or hotspot mark that another source offers is
// dropped.
TEST_F(NetworkProbesTest, CommandNameCarriesNoIdAndNoHotspotMark) {
    client.interfaces = {{q("wlan0"), std::nullopt, q("00:00:00:00:00:0a")}};
    store.values[{WiFiStatusDomain::State, q("en0")}] = QVariantMap{{"IsPersonalHotspot", true}};
    setLink("wlan0", connectedTo("Cafe"));
    const WiFiReading reading = probes.currentWiFiReading(q("wlan0"));
    EXPECT_EQ(reading.ssid, q("Cafe"));
    EXPECT_FALSE(reading.bssid);
    EXPECT_FALSE(reading.isPersonalHotspot);
}

// No source has a name. The first non-blank BSSID is kept, so the client's "  " is skipped in
// favour of wlan0's entry rather than the store's "ff". A hotspot mark from any source is still
// kept.
TEST_F(NetworkProbesTest, WithoutANameTheFirstIdAndAnyHotspotMarkAreKept) {
    client.interfaces = {{q("en0"), std::nullopt, q("  ")}, {q("wlan0"), std::nullopt, q("00:00:00:00:00:0b")}};
    store.values[{WiFiStatusDomain::State, q("en1")}] = QVariantMap{{"BSSID", q("ff")}, {"IsPersonalHotspot", true}};
    const WiFiReading reading = probes.currentWiFiReading(q("en0"));
    EXPECT_FALSE(reading.ssid);
    EXPECT_EQ(reading.bssid, q("00:00:00:00:00:0b"));
    EXPECT_TRUE(reading.isPersonalHotspot);
    // The command was tried once per candidate, with no repeat of en0.
    EXPECT_EQ(runner.runs.size(), 3u);
    EXPECT_EQ(runner.runs[0].at(2), q("en0"));
    EXPECT_EQ(runner.runs[1].at(2), q("en1"));
    EXPECT_EQ(runner.runs[2].at(2), q("wlan0"));
}

// An empty primary name adds no candidate, so the command runs only for the two other interfaces.
TEST_F(NetworkProbesTest, EmptyInterfaceNameIsNoCandidate) {
    client.interfaces = {{q("en0"), std::nullopt, std::nullopt}};
    probes.currentWiFiReading(q(""));
    ASSERT_EQ(runner.runs.size(), 2u);
    EXPECT_EQ(runner.runs[0].at(2), q("en0"));
    EXPECT_EQ(runner.runs[1].at(2), q("en1"));
}

}  // namespace
}  // namespace zembo
