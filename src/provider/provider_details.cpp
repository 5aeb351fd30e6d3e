/*
 * Produces ProviderDetails values: the two placeholders shown before and after a lookup, and the
 * test that tells their address text from a real one. It also adds a flag suffix to the location
 * and builds details from a decoded lookup answer. The placeholders share one shape from
 * placeholder(), and the address texts they set are exactly ones hasKnownPublicIP rejects.
 */
#include "provider/provider_details.h"

#include "platform/text.h"

#include "provider/provider_name_cleanup.h"

namespace zembo {
namespace {

// Fills address, ASN and location with the same status text, so each field of the pill reads e.g.
// "Looking up". Other fields keep their defaults: no country, no logo, all flags false. Example:
// lookupPending("Acme") gives the full name "Acme network".
ProviderDetails placeholder(const QString& name, const char* localSentence, const char* fieldText) {
    ProviderDetails details;
    details.displayName = name;
    // Case-sensitive on purpose: only the store's own placeholder name gets the sentence.
    details.fullName = name == QLatin1String("Local Network") ? QString::fromLatin1(localSentence)
                                                               : name + QLatin1String(" network");
    details.publicIP = QString::fromLatin1(fieldText);
    details.asn = details.publicIP;
    details.location = details.publicIP;
    return details;
}


}  // namespace

ProviderDetails ProviderDetails::lookupPending(const QString& name) {
    return placeholder(name, "Provider lookup pending", "Looking up");
}

ProviderDetails ProviderDetails::lookupUnavailable(const QString& name) {
    return placeholder(name, "Provider lookup unavailable", "Unavailable");
}

bool ProviderDetails::hasKnownPublicIP() const {
    // Trimmed and lowercased, so " Looking Up " is rejected too. The three texts match
    // lookupPending, lookupUnavailable and the fallback used when the answer has no query.
    const QString address = publicIP.trimmed().toLower();
    return !address.isEmpty() && address != QLatin1String("looking up") &&
           address != QLatin1String("unavailable") && address != QLatin1String("unknown ip");
}

// Example: "de" is uppercased to "DE", which gives two scalars appended after a space. A code of
// any other length, such as "GBR", leaves the location unchanged.
QString ProviderDetails::locationWithFlag() const {
    if (!countryCode) {
        return location;
    }
    const std::vector<char32_t> scalars = regionalIndicatorScalars(countryCode->toUpper());
    if (scalars.size() != 2) {
        return location;
    }
    return location + QLatin1Char(' ') + QString::fromUcs4(scalars.data(), 2);
}

// Adds 0x1F1A5 to each UCS-4 value: 'A' (0x41) becomes U+1F1E6 and 'Z' (0x5A) becomes U+1F1FF, the
// Unicode regional indicator range. Other characters are shifted too. A result is dropped only
// when it passes 0x10FFFF or falls in the surrogate block.
std::vector<char32_t> regionalIndicatorScalars(const QString& text) {
    std::vector<char32_t> scalars;
    for (const char32_t scalar : text.toUcs4()) {
        const char32_t moved = scalar + 0x1F1A5;
        if (moved <= 0x10FFFF && (moved < 0xD800 || moved > 0xDFFF)) {
            scalars.push_back(moved);
        }
    }
    return scalars;
}

ProviderDetails buildProviderDetails(const IPAPIResponse& answer, const QString& fallbackName) {
    const bool relay = isRelayProvider(answer);

    ProviderDetails details;
    details.displayName = relay ? relayDisplayName(answer) : providerDisplayName(answer, fallbackName);

    // Only spaces separate the words of "AS64500 Example Net"; the first word
    // is kept as it is.
    std::optional<QString> asnWord;
    if (answer.asInfo) {
        const QStringList words = answer.asInfo->split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!words.isEmpty()) {
            asnWord = words.first();
        }
    }

    // City wins over region and only one of them is kept. Example: no city, region "Bavaria",
    // country "Germany" gives "Bavaria, Germany".
    QStringList locationParts;
    if (auto place = trimmedWhitespace(answer.city)) {
        locationParts << *place;
    } else if (auto region = trimmedWhitespace(answer.regionName)) {
        locationParts << *region;
    }
    if (auto country = trimmedWhitespace(answer.country)) {
        locationParts << *country;
    }

    // Example: org absent and asname "EXAMPLE-NET" gives "EXAMPLE-NET". With org, asname and isp
    // all absent and display name "Acme", it gives "Acme network".
    QString fullName = trimmedWhitespace(answer.org)
                           .value_or(trimmedWhitespace(answer.asname)
                                         .value_or(trimmedWhitespace(answer.isp)
                                                       .value_or(details.displayName + QLatin1String(" network"))));
    if (relay) {
        fullName = QLatin1String("Public IP path via ") + fullName;
    }
    details.fullName = fullName;
    details.publicIP = trimmedWhitespace(answer.query).value_or(QStringLiteral("Unknown IP"));
    // An "as" value of only spaces splits into no words, so asname and then "Unknown ASN" are
    // tried.
    details.asn = asnWord.value_or(trimmedWhitespace(answer.asname).value_or(QStringLiteral("Unknown ASN")));
    details.location = locationParts.isEmpty() ? QStringLiteral("Unknown location")
                                               : locationParts.join(QLatin1String(", "));
    details.countryCode = trimmedWhitespace(answer.countryCode);
    details.countryName = trimmedWhitespace(answer.country);
    // An absent flag reads as false.
    details.isMobile = answer.mobile.value_or(false);
    details.isProxy = answer.proxy.value_or(false);
    details.isHosting = answer.hosting.value_or(false);
    details.style = CarrierPillStyle::carrier;
    // The logo is left empty; lookupProviderDetails fills it after the enrichment answers.
    details.logoURL = std::nullopt;
    return details;
}

}  // namespace zembo
