/*
 * Tests the helpers that turn raw network names into shown names and stable identity keys. The
 * order runs from cleaning a name of its leading kind prefix, to normalising it for comparison, to
 * classifying placeholder names, to building Wi-Fi display names. It then derives identity keys
 * from a NetworkContext and names stored NetworkTotal records. The table tests stream the input
 * after each expectation, so a failing row names itself.
 */
#include "telemetry/network/network_naming.h"

#include "telemetry/history/store_records.h"
#include "telemetry/network/network_context.h"
#include "text_literals.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using testing::q;

// A blank name, or one that is only a prefix, falls back to "Current network". "Wifiß Home" is
// left whole while "Wifi Home" loses "Wifi", so a letter right after the kind word stops the
// prefix from matching.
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
        {"Ethernet", "Ethernet"},  // no separator, no trailing space
        {"WÌFI • Home", "Home"},   // diacritics are ignored
        {"Ethernet. Desk", "Desk"},
        {"Wifi Home", "Home"},  // prefix 25
        {"Wifiß Home", "Wifiß Home"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(cleanNetworkName(q(name)), q(expected)) << name;
    }
}

// The five dashes from U+2010 to U+2014 fold to the ASCII hyphen-minus, for example "A‑B" gives
// "a-b". The minus sign U+2212 and the bar U+2015 are not touched.
TEST(NormalizedNetworkNameTest, TrimsLowercasesAndFoldsDashes) {
    EXPECT_EQ(normalizedNetworkName(q(" Café–Guest ")), q("café-guest"));
    EXPECT_EQ(normalizedNetworkName(q("A\u2011B\u2010C\u2012D\u2013E\u2014F")), q("a-b-c-d-e-f"));
    // Other dashes stay as they are.
    EXPECT_EQ(normalizedNetworkName(q("A\u2212B\u2015C")), q("a\u2212b\u2015c"));
}

// Matching ignores case for the kind words ("WIFI") and folds the non-breaking hyphen. Blank and
// prefix-only names also count as generic. The lowercase "current network" counts as specific
// while "Current network" is generic. "Network" and "Networks" are specific, while "Network 2" is
// generic.
TEST(IsGenericNetworkNameTest, RecognisesPlaceholderNames) {
    for (const char* generic :
         {"Wi-Fi", "WIFI", "Hotspot", "Local Network", "Disconnected", "Detecting network", "Connected network",
          "Network 2", "Current network", "Hotspot • ", "", "  ", "Wi\u2011Fi", "network • x"}) {
        EXPECT_TRUE(isGenericNetworkName(q(generic))) << generic;
    }
    for (const char* specific : {"Ethernet", "Wifi • Home", "current network", "Networks", "Network"}) {
        EXPECT_FALSE(isGenericNetworkName(q(specific))) << specific;
    }
}

// wifiNameOrPlaceholder trims all whitespace, newlines included, and gives "Detecting network"
// when nothing is left. wifiBaseName drops a Wi-Fi or hotspot prefix together with the spaces
// after it. Unlike cleanNetworkName, it returns the input unchanged when nothing follows the
// prefix or when the kind word carries a diacritic. wifiDisplayName passes placeholders through in
// either mode. It puts "Hotspot • " before a specific name when its flag is true, and otherwise
// rewrites the prefix to "Wifi •".
TEST(WiFiNamesTest, PlaceholdersBaseNamesAndDisplayNames) {
    EXPECT_EQ(wifiNameOrPlaceholder(q("  Home \n")), q("Home"));
    EXPECT_EQ(wifiNameOrPlaceholder(q(" \t")), q("Detecting network"));

    for (const char* placeholder :
         {"", "Wi-Fi", "WIFI", "hotspot", "Connected Network", "detecting network", "Disconnected"}) {
        EXPECT_FALSE(isSpecificWiFiName(q(placeholder))) << placeholder;
    }
    // Unlike the generic test it knows no kind prefixes, "local network" or "network ".
    for (const char* specific : {"Local Network", "Network 2", "Wi\u2011Fi", "Wifi •", "Home"}) {
        EXPECT_TRUE(isSpecificWiFiName(q(specific))) << specific;
    }

    EXPECT_EQ(wifiBaseName(q("Wifi •")), q("Wifi •"));
    EXPECT_EQ(wifiBaseName(q("Wi-Fi · Office")), q("Office"));
    EXPECT_EQ(wifiBaseName(q("HOTSPOT •   Kim")), q("Kim"));
    EXPECT_EQ(wifiBaseName(q("Wìfi • Home")), q("Wìfi • Home"));  // diacritics count here

    EXPECT_EQ(wifiDisplayName(q("wifi"), false), q("wifi"));
    EXPECT_EQ(wifiDisplayName(q("Detecting network"), true), q("Detecting network"));
    EXPECT_EQ(wifiDisplayName(q("Office"), true), q("Hotspot • Office"));
    EXPECT_EQ(wifiDisplayName(q("Wi-Fi · Office"), false), q("Wifi • Office"));
}

// Only the fields that networkIdentityKey reads are set. The BSSID and the gateway stay absent
// unless a row passes them.
NetworkContext context(NetworkConnectionKind kind, const char* name, bool connected, const char* interfaceName,
                       std::optional<QString> bssid = {}, std::optional<QString> gateway = {}) {
    NetworkContext c;
    c.connectionKind = kind;
    c.displayName = q(name);
    c.isConnected = connected;
    c.interfaceName = q(interfaceName);
    c.bssid = std::move(bssid);
    c.gatewayAddress = std::move(gateway);
    return c;
}

// The key is the lowercase kind, a bar, and then the first usable part. For Wi-Fi that is the
// normalised clean name, but only when connected and not generic. After that come "bssid:" with
// the lowercased BSSID, then the trimmed interface, then "unknown". The kind comes from
// connectionKind, not from the name's prefix. Example: "Wifi • Café–Guest" cleans to "Café–Guest"
// and normalises to "café-guest", giving "wifi|café-guest".
TEST(NetworkIdentityKeyTest, FormsOfTheKey) {
    using K = NetworkConnectionKind;
    const std::vector<std::pair<NetworkContext, const char*>> cases{
        {context(K::Wifi, "Wifi • Home", true, "en0"), "wifi|home"},
        {context(K::Hotspot, "Hotspot • Kim iPhone", true, "en0"), "hotspot|kim iphone"},
        {context(K::Wifi, "Hotspot • Kim iPhone", true, "en0"), "wifi|kim iphone"},
        {context(K::Wifi, "Detecting network", true, "en0", q("AA:BB:CC:00:11:22")), "wifi|bssid:aa:bb:cc:00:11:22"},
        {context(K::Wifi, "Detecting network", true, "en0"), "wifi|en0"},
        {context(K::Wifi, "Detecting network", true, "  "), "wifi|unknown"},
        {context(K::Ethernet, "Ethernet", true, "en0", {}, q("192.168.1.1")), "ethernet|gateway:192.168.1.1"},
        {context(K::Ethernet, "Ethernet", true, "en7"), "ethernet|interface:en7"},
        {context(K::Ethernet, "Ethernet", true, ""), "ethernet|interface:unknown"},
        // Case and surrounding blanks: the base-station id is lowercased, the rest keep their case.
        {context(K::Ethernet, "Ethernet", true, "en0", {}, q(" FE80::1 ")), "ethernet|gateway:FE80::1"},
        {context(K::Ethernet, "Ethernet", true, " Eth0 "), "ethernet|interface:Eth0"},
        {context(K::Wifi, "Wi-Fi", true, " WLan0 "), "wifi|WLan0"},
        // The normalised clean name "current network" is no name.
        {context(K::Wifi, "Wifi • Current Network", true, "en0", q("0A:0B")), "wifi|bssid:0a:0b"},
        // Disconnected contexts never use the name.
        {context(K::Wifi, "Wifi • Home", false, "en0"), "wifi|en0"},
        {context(K::Wifi, "Wifi • Café–Guest", true, "en0"), "wifi|café-guest"},
    };
    for (const auto& [c, expected] : cases) {
        EXPECT_EQ(networkIdentityKey(c), q(expected)) << c.displayName.toStdString();
    }
}

// Generic cleaned names are shown as "Detecting network". A stored "HOTSPOT •" name is rewritten
// to "Wifi •" unless the total is marked as a personal hotspot, and then it is shown exactly as
// stored. In these rows isEthernet is true when either the key starts with "ethernet|" or the name
// starts with "Ethernet".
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
        // The empty third field and the two zeros play no part in the expectations below.
        const NetworkTotal total{q(c.identityKey), q(c.name), {}, c.isPersonalHotspot, 0, 0};
        const NetworkNaming naming = networkNaming(total);
        EXPECT_EQ(naming.displayName, q(c.shown)) << c.name;
        // The free function must agree with the displayName that networkNaming builds.
        EXPECT_EQ(networkDisplayName(total), q(c.shown)) << c.name;
        EXPECT_EQ(naming.isEthernet, c.isEthernet) << c.name;
        EXPECT_EQ(hasGenericCleanedName(total), c.genericCleaned) << c.name;
    }
}

}  // namespace
}  // namespace zembo
