/*
 * Converts a decoded lookup answer into ProviderDetails by falling back field by field. Each
 * candidate text goes through trimmedWhitespace, and when that yields nothing the next candidate
 * or a fixed text such as "Unknown location" is used. Relay answers get relayDisplayName and a
 * prefix on the full name.
 */
#include "provider/provider_details_builder.h"

#include "platform/text.h"
#include "provider/provider_name_cleanup.h"

namespace zembo {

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

    QStringList locationParts;
    if (auto place = trimmedWhitespace(answer.city)) {
        locationParts << *place;
    } else if (auto region = trimmedWhitespace(answer.regionName)) {
        locationParts << *region;
    }
    if (auto country = trimmedWhitespace(answer.country)) {
        locationParts << *country;
    }

    // Order is org, then asname, then isp, then the display name plus " network". Example: all
    // three absent and display name "Acme" gives "Acme network".
    QString fullName =
        trimmedWhitespace(answer.org)
            .value_or(
                trimmedWhitespace(answer.asname)
                    .value_or(trimmedWhitespace(answer.isp).value_or(details.displayName + QLatin1String(" network"))));
    // The prefix is added after the fallback chain, so even "Acme network" becomes "Public IP path
    // via Acme network".
    if (relay) {
        fullName = QLatin1String("Public IP path via ") + fullName;
    }
    details.fullName = fullName;
    details.publicIP = trimmedWhitespace(answer.query).value_or(QStringLiteral("Unknown IP"));
    // Example: "AS64500 Example Net" gives "AS64500"; without any word, asname is tried next.
    details.asn = asnWord.value_or(trimmedWhitespace(answer.asname).value_or(QStringLiteral("Unknown ASN")));
    details.location =
        locationParts.isEmpty() ? QStringLiteral("Unknown location") : locationParts.join(QLatin1String(", "));
    details.countryCode = trimmedWhitespace(answer.countryCode);
    details.countryName = trimmedWhitespace(answer.country);
    // Absent Boolean fields read as false.
    details.isMobile = answer.mobile.value_or(false);
    details.isProxy = answer.proxy.value_or(false);
    details.isHosting = answer.hosting.value_or(false);
    details.style = CarrierPillStyle::carrier;
    details.logoURL = std::nullopt;
    return details;
}

}  // namespace zembo
