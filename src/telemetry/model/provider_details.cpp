/*
 * Builds the placeholder provider records used while a lookup is pending or after it failed, tells
 * a real public address from those placeholder texts, and appends a country flag built from
 * regional indicator symbols to the location. The placeholders fill publicIP, asn and location
 * with one shared text, which hasKnownPublicIP then rejects.
 */
#include "telemetry/model/provider_details.h"

namespace zembo {
namespace {

// Any name other than the exact "Local Network" gets " network" appended, so "Home" becomes "Home
// network".
ProviderDetails placeholder(const QString& name, const char* localSentence, const char* fieldText) {
    ProviderDetails details;
    details.displayName = name;
    // Case-sensitive on purpose: only the store's own placeholder name gets the sentence.
    details.fullName =
        name == QLatin1String("Local Network") ? QString::fromLatin1(localSentence) : name + QLatin1String(" network");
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
    // Trimming and lower-casing first means " Unavailable " and "Looking up" both count as
    // unknown, as does "unknown ip".
    const QString address = publicIP.trimmed().toLower();
    return !address.isEmpty() && address != QLatin1String("looking up") && address != QLatin1String("unavailable") &&
           address != QLatin1String("unknown ip");
}

QString ProviderDetails::locationWithFlag() const {
    if (!countryCode) {
        return location;
    }
    // For example, countryCode "us" becomes "US" and yields two scalars; an empty or three-letter
    // code gives a size other than 2, so only the location is returned.
    const std::vector<char32_t> scalars = regionalIndicatorScalars(countryCode->toUpper());
    if (scalars.size() != 2) {
        return location;
    }
    return location + QLatin1Char(' ') + QString::fromUcs4(scalars.data(), 2);
}

std::vector<char32_t> regionalIndicatorScalars(const QString& text) {
    std::vector<char32_t> scalars;
    for (const char32_t scalar : text.toUcs4()) {
        // For example, 'A' (0x41) plus 0x1F1A5 gives 0x1F1E6. Sums above 0x10FFFF or inside the
        // surrogate block are dropped, so the result can be shorter than the input.
        const char32_t moved = scalar + 0x1F1A5;
        if (moved <= 0x10FFFF && (moved < 0xD800 || moved > 0xDFFF)) {
            scalars.push_back(moved);
        }
    }
    return scalars;
}

}  // namespace zembo
