#include "telemetry/network/network_naming.h"

#include "telemetry/history/store_records.h"
#include "telemetry/network/network_context.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

QString utf8(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(CleanNetworkNameTest, RemovesOneLeadingKindPrefix) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"  Wifi • Home ", "Home"},
        {"WI-FI · Café", "Café"},               // prefix 10, ignoring case
        {"Wifi •Home", "Home"},                 // prefix 5
        {"Wifi.Home", "Home"},                  // prefix 21
        {"Wifi • Wifi • Home", "Wifi • Home"},  // only the first prefix
        {"Wifi •  Home", " Home"},              // the remainder is not trimmed
        {"Wifi •", "Current network"},
        {"", "Current network"},
        {"    ", "Current network"},
        {"Hotspot • ", "Current network"},
        {"Ethernet", "Ethernet"},               // no separator, no trailing space
        {"WÌFI • Home", "Home"},                // diacritics are ignored
        {"Ethernet. Desk", "Desk"},
        {"Wifi Home", "Home"},                  // prefix 25
        {"Wifiß Home", "Wifiß Home"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(cleanNetworkName(utf8(name)), utf8(expected)) << name;
    }
}

TEST(NormalizedNetworkNameTest, TrimsLowercasesAndFoldsDashes) {
    EXPECT_EQ(normalizedNetworkName(utf8(" Café–Guest ")), utf8("café-guest"));
    EXPECT_EQ(normalizedNetworkName(utf8("A\u2011B\u2010C\u2012D\u2013E\u2014F")), utf8("a-b-c-d-e-f"));
    // Other dashes stay as they are.
    EXPECT_EQ(normalizedNetworkName(utf8("A\u2212B\u2015C")), utf8("a\u2212b\u2015c"));
}

TEST(IsGenericNetworkNameTest, RecognisesPlaceholderNames) {
    for (const char* generic : {"Wi-Fi", "WIFI", "Hotspot", "Local Network", "Disconnected", "Detecting network",
                                "Connected network", "Network 2", "Current network", "Hotspot • ", "", "  ",
                                "Wi\u2011Fi", "network • x"}) {
        EXPECT_TRUE(isGenericNetworkName(utf8(generic))) << generic;
    }
    for (const char* specific : {"Ethernet", "Wifi • Home", "current network", "Networks", "Network"}) {
        EXPECT_FALSE(isGenericNetworkName(utf8(specific))) << specific;
    }
}

TEST(WiFiNamesTest, PlaceholdersBaseNamesAndDisplayNames) {
    EXPECT_EQ(wifiNameOrPlaceholder(utf8("  Home \n")), utf8("Home"));
    EXPECT_EQ(wifiNameOrPlaceholder(utf8(" \t")), utf8("Detecting network"));

    for (const char* placeholder : {"", "Wi-Fi", "WIFI", "hotspot", "Connected Network", "detecting network",
                                    "Disconnected"}) {
        EXPECT_FALSE(isSpecificWiFiName(utf8(placeholder))) << placeholder;
    }
    // Unlike the generic test it knows no kind prefixes, "local network" or "network ".
    for (const char* specific : {"Local Network", "Network 2", "Wi\u2011Fi", "Wifi •", "Home"}) {
        EXPECT_TRUE(isSpecificWiFiName(utf8(specific))) << specific;
    }

    EXPECT_EQ(wifiBaseName(utf8("Wifi •")), utf8("Wifi •"));
    EXPECT_EQ(wifiBaseName(utf8("Wi-Fi · Office")), utf8("Office"));
    EXPECT_EQ(wifiBaseName(utf8("HOTSPOT •   Kim")), utf8("Kim"));
    EXPECT_EQ(wifiBaseName(utf8("Wìfi • Home")), utf8("Wìfi • Home"));  // diacritics count here

    EXPECT_EQ(wifiDisplayName(utf8("wifi"), false), utf8("wifi"));
    EXPECT_EQ(wifiDisplayName(utf8("Detecting network"), true), utf8("Detecting network"));
    EXPECT_EQ(wifiDisplayName(utf8("Office"), true), utf8("Hotspot • Office"));
    EXPECT_EQ(wifiDisplayName(utf8("Wi-Fi · Office"), false), utf8("Wifi • Office"));
}

NetworkContext context(NetworkConnectionKind kind, const char* name, bool connected, const char* interfaceName,
                       std::optional<QString> bssid = {}, std::optional<QString> gateway = {}) {
    NetworkContext c;
    c.connectionKind = kind;
    c.displayName = utf8(name);
    c.isConnected = connected;
    c.interfaceName = utf8(interfaceName);
    c.bssid = std::move(bssid);
    c.gatewayAddress = std::move(gateway);
    return c;
}

TEST(NetworkIdentityKeyTest, FormsOfTheKey) {
    using K = NetworkConnectionKind;
    const std::vector<std::pair<NetworkContext, const char*>> cases{
        {context(K::Wifi, "Wifi • Home", true, "en0"), "wifi|home"},
        {context(K::Hotspot, "Hotspot • Kim iPhone", true, "en0"), "hotspot|kim iphone"},
        {context(K::Wifi, "Hotspot • Kim iPhone", true, "en0"), "wifi|kim iphone"},
        {context(K::Wifi, "Detecting network", true, "en0", utf8("AA:BB:CC:00:11:22")), "wifi|bssid:aa:bb:cc:00:11:22"},
        {context(K::Wifi, "Detecting network", true, "en0"), "wifi|en0"},
        {context(K::Wifi, "Detecting network", true, "  "), "wifi|unknown"},
        {context(K::Ethernet, "Ethernet", true, "en0", {}, utf8("192.168.1.1")), "ethernet|gateway:192.168.1.1"},
        {context(K::Ethernet, "Ethernet", true, "en7"), "ethernet|interface:en7"},
        {context(K::Ethernet, "Ethernet", true, ""), "ethernet|interface:unknown"},
        // Case and surrounding blanks: the base-station id is lowercased, the rest keep their case.
        {context(K::Ethernet, "Ethernet", true, "en0", {}, utf8(" FE80::1 ")), "ethernet|gateway:FE80::1"},
        {context(K::Ethernet, "Ethernet", true, " Eth0 "), "ethernet|interface:Eth0"},
        {context(K::Wifi, "Wi-Fi", true, " WLan0 "), "wifi|WLan0"},
        // The normalised clean name "current network" is no name.
        {context(K::Wifi, "Wifi • Current Network", true, "en0", utf8("0A:0B")), "wifi|bssid:0a:0b"},
        // Disconnected contexts never use the name.
        {context(K::Wifi, "Wifi • Home", false, "en0"), "wifi|en0"},
        {context(K::Wifi, "Wifi • Café–Guest", true, "en0"), "wifi|café-guest"},
    };
    for (const auto& [c, expected] : cases) {
        EXPECT_EQ(networkIdentityKey(c), utf8(expected)) << c.displayName.toStdString();
    }
}

TEST(StoredNetworkNamingTest, ShownNameEthernetAndPlaceholder) {
    struct Case {
        const char* name;
        const char* identityKey;
        bool isPersonalHotspot;
        const char* shown;
        bool isEthernet;
        bool genericCleaned;
    };
    const std::vector<Case> cases{
        {"Wifi • Home", "wifi|home", false, "Wifi • Home", false, false},
        {"Wi-Fi", "wifi|en0", false, "Detecting network", false, true},
        {"Wifi • Wi-Fi", "wifi|en0", false, "Detecting network", false, true},
        // A stored hotspot name reads as Wi-Fi unless the network is a personal hotspot.
        {"HOTSPOT • Kim", "wifi|kim", false, "Wifi • Kim", false, false},
        {"HOTSPOT • Kim", "hotspot|kim", true, "HOTSPOT • Kim", false, false},
        // Ethernet by its key or by its name.
        {"Desk", "ethernet|gateway:10.0.0.1", false, "Desk", true, false},
        {"Ethernet • Desk", "wifi|desk", false, "Ethernet • Desk", true, false},
        {"Ethernet", "wifi|en0", false, "Ethernet", true, false},
    };
    for (const Case& c : cases) {
        const NetworkTotal total{utf8(c.identityKey), utf8(c.name), {}, c.isPersonalHotspot, 0, 0};
        const NetworkNaming naming = networkNaming(total);
        EXPECT_EQ(naming.displayName, utf8(c.shown)) << c.name;
        EXPECT_EQ(networkDisplayName(total), utf8(c.shown)) << c.name;
        EXPECT_EQ(naming.isEthernet, c.isEthernet) << c.name;
        EXPECT_EQ(hasGenericCleanedName(total), c.genericCleaned) << c.name;
    }
}

}  // namespace
}  // namespace zembo
