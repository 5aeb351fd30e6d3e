#include "provider/provider_name_cleanup.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using ::testing::ElementsAre;

struct NameCase {
    const char* input;
    std::optional<QString> expected;
};

TEST(ProviderNameCleanupTest, TidySplitsSeparatorsAcronymsAndCamelCase) {
    const NameCase cases[] = {
        {"COMCAST-CABLE", "Comcast Cable"},
        {"NTTDocomo", "NTT Docomo"},
        // Each run of capitals is split once, before its last capital, and
        // only when three or more run into a lower-case letter.
        {"KDDIAuNTTDocomo", "KDDI Au NTT Docomo"},
        {"ABc", "Abc"},
        {"ABCD", "ABCD"},
        {"SkyBroadband", "Sky Broadband"},
        {"AT&T", "AT&T"},
        {"DEUTSCHE TELEKOM AG", "Deutsche Telekom AG"},
        {"of", "Of"},
        {"VODAFONE_UK", "Vodafone UK"},
        {"  a\t\n b  ", "A B"},
        // Unicode separators count as white space; an ideographic space too.
        {"ORANGE\u00A0POLSKA\u3000SA", "Orange Polska SA"},
        // Case conversion is the full Unicode one, on user-perceived
        // characters: a decomposed É is one character of a short acronym.
        {"E\u0301DF", "E\u0301DF"},
        {"e\u0301lan", "E\u0301lan"},
        {"stra\u00DFe", "Stra\u00DFe"},
        {"\u00DF", "SS"},
        // [A-Z] is ASCII only: no split before a non-ASCII capital.
        {"TELEF\u00D3NICA", "Telef\u00F3nica"},
        {"_-_", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(tidyProviderName(QString::fromUtf8(c.input)), c.expected);
    }
}

TEST(ProviderNameCleanupTest, NormalizeDropsNoiseWordsAndPrefersBracketedNames) {
    const NameCase cases[] = {
        {"Charter Communications Inc", "Charter"},
        {"Google LLC", "Google"},
        // Punctuation left behind by a removed word stays as a word.
        {"Comcast Cable Communications, LLC", "Comcast Cable ,"},
        {"T-Mobile USA, Inc.", "T Mobile USA, ."},
        {"Example Ltd [Acme Fibre]", "Acme Fibre"},
        // The first bracket that tidies to a name wins; its words are kept.
        {"X [ - ] [Acme Broadband]", "Acme Broadband"},
        {"Internet Services", std::nullopt},
        // Phrases go before their single words; case does not matter.
        {"VERIZON MOBILE SUBSCRIBERS", "Verizon"},
        // Whole words only: a noise word inside a longer word stays.
        {"Incite Networks", "Incite Networks"},
        {"Telecommunications Ltd", std::nullopt},
        // Word boundaries follow Unicode letters, so an accented letter
        // next to a noise word does not make a boundary.
        {"\u00C9inc Telecom", "\u00C9inc Telecom"},
        // A combining mark belongs to the word before it: "Service" with an
        // accent is no noise word, and no lone mark is left behind.
        {"Acme Service\u0301", "Acme Service\u0301"},
        {"Acme Inc\u0301 Fibre", "Acme Inc\u0301 Fibre"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(normalizeProviderName(QString::fromUtf8(c.input)), c.expected);
    }
}

// A forged answer can carry a name of any length; no real one is longer
// than a few hundred characters, so the cleanup works on the first 256.
TEST(ProviderNameCleanupTest, LongNamesAreCutBeforeCleaning) {
    const QString capitals(5000, QLatin1Char('A'));
    const QString tidy = tidyProviderName(capitals + "bc").value_or(QString());
    EXPECT_EQ(tidy, "A" + QString(255, QLatin1Char('a')));
    EXPECT_EQ(normalizeProviderName("[" + capitals + "]"), "[" + QString(255, QLatin1Char('a')))
        << "the closing bracket lies past the cut";
    // A cut never splits a character made of two UTF-16 units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xB6");
    const auto cut = normalizeProviderName(QString(255, QLatin1Char('x')) + emoji);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 255);
    // The candidate kept when nothing survives the noise words is cut too.
    EXPECT_EQ(providerDisplayName({.isp = QStringLiteral("Inc ").repeated(25'000)}, "Home"),
              QStringLiteral("Inc ").repeated(64));
}

TEST(ProviderNameCleanupTest, BracketedSegmentsInOrder) {
    EXPECT_THAT(bracketedSegments("A [One] b [Two words] [] [x]"), ElementsAre("One", "Two words", "x"));
    EXPECT_TRUE(bracketedSegments("no brackets [ unclosed").isEmpty());
}

TEST(ProviderNameCleanupTest, DisplayNamePrefersIspThenOrgThenAsnameThenFallback) {
    struct Case {
        const char* name;
        IPAPIResponse answer;
        QString fallback;
        QString expected;
    };
    const Case cases[] = {
        {"isp first", {.isp = "COMCAST-CABLE", .org = "Org Name", .asname = "ASNAME"}, "Home", "Comcast Cable"},
        {"blank isp skipped", {.isp = "  ", .org = "Google LLC", .asname = "ASNAME"}, "Home", "Google"},
        {"asname last", {.asname = "EXAMPLE-AS"}, "Home", "Example AS"},
        {"all noise keeps the candidate", {.isp = " Internet Services "}, "Home", "Internet Services"},
        {"fallback normalised", {}, "Local Network", "Local"},
        {"fallback trimmed", {.isp = ""}, "  Acme Wi-Fi ", "Acme Wi Fi"},
        {"blank fallback returned as passed", {}, "   ", "   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(providerDisplayName(c.answer, c.fallback), c.expected);
    }
}

TEST(ProviderNameCleanupTest, RelayRecognitionAndName) {
    struct Case {
        const char* name;
        IPAPIResponse answer;
        bool relay;
        QString displayName;
    };
    const Case cases[] = {
        {"proxy whatever the names", {.isp = "Hetzner Online GmbH", .proxy = true}, true, "Relay / VPN"},
        {"hosting cloud provider", {.org = "Cloudflare, Inc.", .hosting = true}, true, "Relay / VPN"},
        {"hosting keyword inside a word", {.isp = "GoogleFiber", .hosting = true}, true, "Relay / VPN"},
        {"hosting elsewhere", {.org = "Hetzner Online GmbH", .hosting = true}, false, "Relay / VPN"},
        {"cloud name without hosting", {.org = "Cloudflare, Inc.", .hosting = false}, false, "Relay / VPN"},
        {"flags absent", {.org = "iCloud Private Relay"}, false, "Private Relay"},
        {"apple asname", {.asname = "APPLE-AUSTIN", .proxy = true}, true, "Private Relay"},
        {"icloud org", {.org = "iCloud Private Relay", .proxy = true}, true, "Private Relay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isRelayProvider(c.answer), c.relay);
        EXPECT_EQ(relayDisplayName(c.answer), c.displayName);
    }
}

}  // namespace
}  // namespace zembo
