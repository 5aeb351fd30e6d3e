#include "provider/provider_details.h"

namespace zembo {
namespace {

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

}  // namespace zembo
