// Each network gets its provider from the IP lookup: looked up on the first
// connected tick, again 15 minutes after each answer, a minute after a failure.
#include "telemetry/store/network_telemetry_store.h"
#include "platform/settings_keys.h"

#include "telemetry/formatting.h"

namespace zembo {
namespace {

// After a lookup answers, the network is due again 900 seconds, or 15 minutes, later.
constexpr double kRefreshIntervalSeconds = 900.0;
// A failure is stamped 840 seconds before it arrived, so the 900-second interval passes 60 seconds
// later: a failure at t allows a retry from t + 60.
constexpr double kFailureBackdateSeconds = 840.0;

}  // namespace

void NetworkTelemetryStore::refreshProviderIfNeeded(const QString& networkKey, const QString& providerName) {
    // Without a lookup function no provider is ever looked up, and a network whose lookup is in
    // flight is not asked again.
    if (!providerLookup_ || providerRefreshTasks_.count(networkKey)) {
        return;
    }
    const Date now = clock_.now();
    // Nothing happens within the interval since the last stamp; a network with no stamp is looked
    // up now.
    if (auto it = providerRefreshDates_.find(networkKey);
        it != providerRefreshDates_.end() && now - it->second < kRefreshIntervalSeconds) {
        return;
    }
    // Stamp and in-flight mark are set before the call, so a completion that runs at once and
    // overwrites both is not undone afterwards.
    providerRefreshDates_[networkKey] = now;
    providerRefreshTasks_.insert(networkKey);
    // The callback holds only a weak handle and its own copies of key and name, so it can outlive
    // the store and the caller's strings.
    providerLookup_(providerName, [weak = std::weak_ptr(self_), networkKey, providerName](ProviderLookupResult result) {
        auto strong = weak.lock();
        // The inner pointer is checked too, since the handle can live on after the store pointer
        // in it is cleared.
        if (!strong || !*strong) {
            return;  // the store is gone: the answer is dropped
        }
        NetworkTelemetryStore& store = **strong;
        const Date arrived = store.clock_.now();
        if (result.succeeded()) {
            store.analytics_.clearFailure(ZemboPostHogEvent::ispDetectionFailed);
            store.applyProviderLookupResult(networkKey, *result.details, arrived);
            return;
        }
        // Cancellations are not reported to analytics, but like any failure they still store an
        // unavailable entry and the backdated stamp.
        if (!(result.error && result.error->isCancellation())) {
            store.analytics_.reportFailure(ZemboPostHogEvent::ispDetectionFailed);
        }
        store.applyProviderLookupResult(networkKey, ProviderDetails::lookupUnavailable(providerName),
                                        arrived - kFailureBackdateSeconds);
    });
}

void NetworkTelemetryStore::applyProviderLookupResult(const QString& networkKey, const ProviderDetails& details,
                                                      Date refreshedAt) {
    // Replaces any earlier details for the network, a previous failure entry included.
    providerDetailsByNetwork_[networkKey] = details;
    // The country values reach the defaults only when trimmedWhitespace yields one; otherwise the
    // stored ones stay as they were.
    if (auto code = trimmedWhitespace(details.countryCode.value_or(QString()))) {
        defaults_.setString(keys::analytics::countryRegion, *code);
    }
    if (auto name = trimmedWhitespace(details.countryName.value_or(QString()))) {
        defaults_.setString(keys::analytics::countryName, *name);
    }
    // Sets the stamp refreshProviderIfNeeded measures from and clears the in-flight mark, so the
    // next lookup can start once the interval passes.
    providerRefreshDates_[networkKey] = refreshedAt;
    providerRefreshTasks_.erase(networkKey);
}

}  // namespace zembo
