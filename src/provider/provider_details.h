#pragma once

#include <QString>
#include <QUrl>
#include <optional>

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
};

}  // namespace zembo
