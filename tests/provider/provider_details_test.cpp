/*
 * Tests how a JSON lookup answer is decoded into an IPAPIResponse, how buildProviderDetails turns
 * an answer plus a network name into the texts and flags of a ProviderDetails, and how the
 * placeholder, public-IP and flag helpers behave. The decoder is tested on its own. The build
 * tests mostly pass answers written with designated initializers, so their expectations depend
 * only on the builder. The last tests set ProviderDetails fields directly and check the helpers
 * alone.
 */
#include "telemetry/model/provider_details.h"
#include "provider/provider_details_builder.h"

#include "qt_printers.h"

#include <algorithm>

#include <gmock/gmock.h>

namespace zembo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Extra keys such as "extra" with an array are accepted and ignored, but every known key must have
// its expected JSON type.
TEST(IPAPIResponseTest, DecodesStrictly) {
    QString error;
    auto full = IPAPIResponse::decode(R"({"status":"success","query":"203.0.113.7","isp":"ISP","org":"ORG",
        "as":"AS64500 Example Net","asInfo":"ignored","asname":"EXAMPLE","city":"Berlin","regionName":"Berlin",
        "country":"Germany","countryCode":"DE","mobile":true,"proxy":false,"hosting":null,"extra":[1,2]})",
                                      &error);
    ASSERT_TRUE(full) << error.toStdString();
    // The JSON key "as" fills asInfo, so the literal "asInfo" key in the answer is not read and
    // its value "ignored" never appears.
    EXPECT_EQ(full->asInfo, "AS64500 Example Net");
    EXPECT_EQ(full->countryCode, "DE");
    EXPECT_EQ(full->mobile, true);
    EXPECT_EQ(full->proxy, false);
    // A JSON null leaves an optional field empty, the same as a missing key, rather than failing
    // as a wrong type would.
    EXPECT_EQ(full->hosting, std::nullopt);

    // The error pointer is optional, so decode can be called with only the bytes.
    auto onlyStatus = IPAPIResponse::decode(R"({"status":"success"})");
    ASSERT_TRUE(onlyStatus);
    EXPECT_EQ(onlyStatus->status, "success");
    // Only status was sent, so every other optional field must stay unset; a single defaulted
    // field would make this disjunction true.
    EXPECT_FALSE(onlyStatus->query || onlyStatus->isp || onlyStatus->org || onlyStatus->asInfo || onlyStatus->asname ||
                 onlyStatus->city || onlyStatus->regionName || onlyStatus->country || onlyStatus->countryCode ||
                 onlyStatus->message || onlyStatus->mobile || onlyStatus->proxy || onlyStatus->hosting);

    // Any value of the wrong JSON type fails the whole answer; so does a
    // number no double holds, wherever it stands, and a NUL byte, after
    // which the parser would stop reading.
    using namespace Qt::StringLiterals;
    // The cases cover a string or number where a bool or string belongs, an array for "as",
    // top-level values that are not objects, empty, truncated and non-UTF-8 input, 1e400
    // overflowing a double in an unknown key and nested, and NUL bytes.
    for (const QByteArray& bad :
         {R"({"status":"success","mobile":"true"})"_ba, R"({"mobile":1})"_ba, R"({"query":5})"_ba,
          R"({"as":["AS1"]})"_ba, R"(["status"])"_ba, R"("success")"_ba, ""_ba, "{"_ba, "\xff"_ba,
          R"({"status":"success","isp":"Acme","lat":1e400})"_ba, R"({"status":"success","extra":{"deep":[-1e400]}})"_ba,
          "{\"status\":\"success\"}\0junk"_ba, "{\"status\":\"success\"}\0"_ba}) {
        SCOPED_TRACE(bad.toStdString());
        QString reason;
        // Each failure must also explain itself: a null result with an empty reason fails the next
        // check.
        EXPECT_FALSE(IPAPIResponse::decode(bad, &reason));
        EXPECT_FALSE(reason.isEmpty());
    }
}

// Fields padded with spaces (query, org, countryCode) come out trimmed, and the two optional bools
// left unset or false all read false.
TEST(ProviderDetailsTest, BuildsFromAnswer) {
    const auto details = buildProviderDetails({.status = "success",
                                               .query = " 198.51.100.4 ",
                                               .isp = "COMCAST-CABLE",
                                               .org = " Comcast Cable Communications, LLC ",
                                               .asInfo = "AS7922 Comcast Cable",
                                               .asname = "COMCAST-7922",
                                               .city = "Denver",
                                               .regionName = "Colorado",
                                               .country = "United States",
                                               .countryCode = " US ",
                                               .mobile = true,
                                               .hosting = false},
                                              "Home Wi-Fi");
    // The display name is not the raw isp "COMCAST-CABLE"; the builder derives a shorter carrier
    // name for this answer.
    EXPECT_EQ(details.displayName, "Comcast Cable");
    EXPECT_EQ(details.fullName, "Comcast Cable Communications, LLC");
    EXPECT_EQ(details.publicIP, "198.51.100.4");
    // Only the first space-separated word of asInfo becomes the ASN.
    EXPECT_EQ(details.asn, "AS7922");
    // City and country join with a comma and a space; the region is left out once a city is
    // present.
    EXPECT_EQ(details.location, "Denver, United States");
    EXPECT_EQ(details.countryCode, "US");
    EXPECT_EQ(details.countryName, "United States");
    EXPECT_TRUE(details.isMobile);
    EXPECT_FALSE(details.isProxy);
    EXPECT_FALSE(details.isHosting);
    EXPECT_EQ(details.style, CarrierPillStyle::carrier);
    EXPECT_EQ(details.logoURL, std::nullopt);
}

// Control and direction override characters of an answer reach neither
// the names nor the other texts of the details, which are shown, copied
// and stored.
TEST(ProviderDetailsTest, AnswerControlCharactersReachNoText) {
    const QByteArray answer = R"({"status":"success","query":"198.51.100.4\u0000",
        "isp":"Evil\u001b[2J\u0007Cable\u202e","org":"Evil\u202eCorp\u0085LLC","as":"AS64500\u0007 Net",
        "asname":"NET\u2066","city":"Ber\u0000lin","regionName":"Bran\u009bdenburg","country":"Germ\u001bany\u2069",
        "countryCode":"D\u202eE"})";
    QString error;
    const auto decoded = IPAPIResponse::decode(answer, &error);
    ASSERT_TRUE(decoded) << error.toStdString();
    const auto details = buildProviderDetails(*decoded, "Home");
    EXPECT_EQ(details.publicIP, "198.51.100.4");
    EXPECT_EQ(details.asn, "AS64500");
    EXPECT_EQ(details.location, "Berlin, Germany");
    EXPECT_EQ(details.countryCode, "DE");
    // U+202E is removed, while U+0085 between "Corp" and "LLC" turns into a single space.
    EXPECT_EQ(details.fullName, "EvilCorp LLC");
    const auto clean = [](const QString& text) {
        return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
            const char16_t u = c.unicode();
            // Rejects C0 controls, DEL and the C1 block 0x7F to 0x9F, the bidi embeddings and
            // overrides U+202A to U+202E, and the isolates U+2066 to U+2069.
            return u < 0x20 || (u >= 0x7f && u < 0xa0) || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
        });
    };
    for (const QString& text : {details.displayName, details.fullName, details.publicIP, details.asn, details.location,
                                details.countryName.value_or(""), details.countryCode.value_or("")}) {
        EXPECT_TRUE(clean(text)) << text.toStdString();
    }
    // Stripping must keep the readable parts, so an empty display name would not pass here.
    EXPECT_TRUE(details.displayName.contains("Evil")) << details.displayName.toStdString();
}

TEST(ProviderDetailsTest, BuilderFallbacks) {
    // With no provider fields, the names come from the network name: "Local Network" gives the
    // display name "Local" and the full name "Local network".
    const auto bare = buildProviderDetails({.query = "203.0.113.7"}, "Local Network");
    EXPECT_EQ(bare.displayName, "Local");
    EXPECT_EQ(bare.fullName, "Local network");
    EXPECT_EQ(bare.publicIP, "203.0.113.7");
    EXPECT_EQ(bare.asn, "Unknown ASN");
    EXPECT_EQ(bare.location, "Unknown location");
    EXPECT_EQ(bare.countryCode, std::nullopt);
    EXPECT_EQ(bare.countryName, std::nullopt);
    EXPECT_FALSE(bare.isMobile || bare.isProxy || bare.isHosting);
    // Without a query the public IP becomes the "Unknown IP" text that hasKnownPublicIP treats as
    // unknown.
    EXPECT_EQ(buildProviderDetails({}, "Home").publicIP, "Unknown IP");

    // City wins over region, a blank city counts as missing, and asInfo wins over asname unless it
    // is blank.
    struct Case {
        const char* name;
        IPAPIResponse answer;
        QString location;
        QString asn;
    };
    // clang-format off
    const Case cases[] = {
        {"blank city falls back to region", {.city = "   ", .regionName = "Bavaria", .country = "Germany"},
         "Bavaria, Germany", "Unknown ASN"},
        {"region alone", {.regionName = "Bavaria"}, "Bavaria", "Unknown ASN"},
        {"city wins over region", {.city = "Munich", .regionName = "Bavaria"}, "Munich", "Unknown ASN"},
        {"asname without asInfo", {.asname = "EXAMPLE-AS", .country = "Germany"}, "Germany", "EXAMPLE-AS"},
        {"first word of asInfo", {.asInfo = "  AS64500 Example Net", .asname = "EXAMPLE-AS"}, "Unknown location",
         "AS64500"},
        // Only spaces split: a tab stays inside the word.
        {"tab is not a separator", {.asInfo = "AS1\tNet"}, "Unknown location", "AS1\tNet"},
        {"asInfo of spaces", {.asInfo = "   "}, "Unknown location", "Unknown ASN"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto details = buildProviderDetails(c.answer, "Home");
        EXPECT_EQ(details.location, c.location);
        EXPECT_EQ(details.asn, c.asn);
    }
}

// The full name prefers org, then asname, then isp, skipping blank ones. A proxy answer instead
// gets a relay display name and a "Public IP path via" full name, with a generic network text when
// no name is given.
TEST(ProviderDetailsTest, FullNameOrderAndRelays) {
    struct Case {
        const char* name;
        IPAPIResponse answer;
        QString displayName;
        QString fullName;
    };
    // clang-format off
    const Case cases[] = {
        {"org first", {.isp = "Isp Name", .org = "Org Name", .asname = "ASNAME"}, "Isp Name", "Org Name"},
        {"then asname", {.isp = "Isp Name", .org = " ", .asname = "ASNAME"}, "Isp Name", "ASNAME"},
        {"then isp", {.isp = "Isp Name"}, "Isp Name", "Isp Name"},
        {"apple relay", {.org = "iCloud Private Relay", .proxy = true}, "Private Relay",
         "Public IP path via iCloud Private Relay"},
        {"nameless relay", {.proxy = true}, "Relay / VPN", "Public IP path via Relay / VPN network"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto details = buildProviderDetails(c.answer, "Home");
        EXPECT_EQ(details.displayName, c.displayName);
        EXPECT_EQ(details.fullName, c.fullName);
    }
}

TEST(ProviderDetailsTest, Placeholders) {
    struct Case {
        ProviderDetails details;
        QString displayName;
        QString fullName;
        QString fieldText;
    };
    // Only the exact "Local Network" gets the "Provider lookup" full name. Other names, in any
    // other case or with a leading space, are kept untrimmed and get " network" appended.
    const Case cases[] = {
        {ProviderDetails::lookupPending("Local Network"), "Local Network", "Provider lookup pending", "Looking up"},
        {ProviderDetails::lookupPending("local network"), "local network", "local network network", "Looking up"},
        {ProviderDetails::lookupUnavailable("Local Network"), "Local Network", "Provider lookup unavailable",
         "Unavailable"},
        {ProviderDetails::lookupUnavailable(" Acme Wi-Fi"), " Acme Wi-Fi", " Acme Wi-Fi network", "Unavailable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.displayName.toStdString());
        EXPECT_EQ(c.details.displayName, c.displayName);
        EXPECT_EQ(c.details.fullName, c.fullName);
        EXPECT_EQ(c.details.publicIP, c.fieldText);
        EXPECT_EQ(c.details.asn, c.fieldText);
        EXPECT_EQ(c.details.location, c.fieldText);
        EXPECT_FALSE(c.details.countryCode || c.details.countryName || c.details.logoURL);
        EXPECT_FALSE(c.details.isMobile || c.details.isProxy || c.details.isHosting);
        // Each placeholder's public IP text must be one that hasKnownPublicIP rejects, or a
        // pending lookup would pass for a real address.
        EXPECT_FALSE(c.details.hasKnownPublicIP());
    }
}

// The placeholder texts are rejected after trimming and in any letter case, as the padded "Looking
// up" and upper-case "UNAVAILABLE" show; any other non-empty text, IPv4 or IPv6, counts as known.
TEST(ProviderDetailsTest, KnownPublicIP) {
    // clang-format off
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"  Looking up ", false}, {"UNAVAILABLE", false}, {"Unknown IP", false},
        {"198.51.100.4", true}, {"2001:db8::1", true},
    };
    // clang-format on
    for (const auto& [address, known] : cases) {
        SCOPED_TRACE(address);
        ProviderDetails details;
        details.publicIP = address;
        EXPECT_EQ(details.hasKnownPublicIP(), known);
    }
}

TEST(ProviderDetailsTest, RegionalIndicatorScalars) {
    // Each character is shifted by 0x1F1A5: 'D' is 0x44, giving 0x1F1E9.
    EXPECT_THAT(regionalIndicatorScalars("DE"), ElementsAre(0x1F1E9, 0x1F1EA));
    // 'd' is 0x64, and 0x64 + 0x1F1A5 = 0x1F209, above the indicator range.
    EXPECT_THAT(regionalIndicatorScalars(""), IsEmpty());
    // Lower-case letters move past the regional indicators; callers uppercase first.
    EXPECT_THAT(regionalIndicatorScalars("de"), ElementsAre(0x1F209, 0x1F20A));
    // A scalar pushed beyond U+10FFFF is skipped.
    EXPECT_THAT(regionalIndicatorScalars(QString::fromUcs4(U"A\U000FFFFF")), ElementsAre(0x1F1E6));
}

TEST(ProviderDetailsTest, LocationWithFlag) {
    const QString germanFlag = QString::fromUcs4(U"\U0001F1E9\U0001F1EA");
    // The flag follows a single space and appears only when the code has exactly two characters.
    // The lower-case "de" still gets the German flag, so locationWithFlag uppercases before
    // converting.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("de"), "Berlin, Germany " + germanFlag},
        {QStringLiteral("DE"), "Berlin, Germany " + germanFlag},
        {std::nullopt, "Berlin, Germany"},
        {QStringLiteral(""), "Berlin, Germany"},
        {QStringLiteral("DEU"), "Berlin, Germany"},
        // Two scalars but no flag: still appended.
        {QStringLiteral("D1"), "Berlin, Germany " + QString::fromUcs4(U"\U0001F1E9\U0001F1D6")},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code.value_or("(none)").toStdString());
        ProviderDetails details;
        details.location = "Berlin, Germany";
        details.countryCode = code;
        EXPECT_EQ(details.locationWithFlag(), expected);
    }
}

}  // namespace
}  // namespace zembo
