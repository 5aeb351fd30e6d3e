#pragma once

#include "platform/clock.h"
#include "platform/date.h"
#include "provider/ip_api_provider_info_service.h"
#include "telemetry/model/provider_details.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <set>

namespace zembo {

class ProductAnalytics;
class UserDefaults;

// Each network's provider from the IP lookup: looked up on the network's
// first connected tick, again 15 minutes after each answer, and a minute
// after a failure. A successful answer also stores the country the Google
// Analytics sender adds to its events. Lives on the main thread.
class ProviderRefresh : public QObject {
public:
    // Looks up a network's provider; the completion runs once, on the main thread.
    using Lookup =
        std::function<void(const QString& providerName, std::function<void(ProviderLookupResult)> completion)>;

    struct Dependencies {
        UserDefaults& defaults;
        Clock& clock;
        ProductAnalytics& analytics;
        // None looks nothing up.
        Lookup lookup{};
    };

    static constexpr double kRefreshIntervalSeconds = 900.0;

    explicit ProviderRefresh(Dependencies dependencies);

    // Starts a lookup for the network when its last answer is missing or old
    // and none is in flight. An answer that arrives after this object is
    // gone is dropped.
    void refreshIfNeeded(const QString& networkKey, const QString& providerName);

    // The last answer per network.
    const std::map<QString, ProviderDetails>& detailsByNetwork() const { return detailsByNetwork_; }

private:
    void apply(const QString& networkKey, const ProviderDetails& details, Date refreshedAt);

    Dependencies deps_;
    std::map<QString, ProviderDetails> detailsByNetwork_;
    std::set<QString> inFlight_;
    // When each network was last looked up (moved back after a failure).
    std::map<QString, Date> refreshDates_;
};

}  // namespace zembo
