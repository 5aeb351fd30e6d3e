#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace zembo {

// The provider pill's style; it has one case.
enum class CarrierPillStyle { carrier };

// What the program knows about the provider behind one network's public
// internet path. Lives in memory only; never written to disk.
struct ProviderDetails {
    QString displayName;
    QString fullName;
    QString publicIP;
    QString asn;
    QString location;
    std::optional<QString> countryCode;
    std::optional<QString> countryName;
    CarrierPillStyle style = CarrierPillStyle::carrier;
    bool isMobile = false;
    bool isProxy = false;
    bool isHosting = false;
    std::optional<QUrl> logoURL;

    // The placeholder while no answer is known for a network.
    static ProviderDetails lookupPending(const QString& name);
    // The placeholder kept after a failed lookup.
    static ProviderDetails lookupUnavailable(const QString& name);

    bool operator==(const ProviderDetails&) const = default;

    // False when publicIP is empty or one of the placeholder texts.
    bool hasKnownPublicIP() const;
    // The location, then a space and the flag of countryCode when the code
    // spells exactly two flag symbols.
    QString locationWithFlag() const;
};

// Each scalar of the text moved up by 0x1F1A5, so "A" to "Z" become the
// regional indicator symbols; sums that are no valid scalar are skipped.
// Nothing checks that the text is upper-case letters.
std::vector<char32_t> regionalIndicatorScalars(const QString& text);

}  // namespace zembo
