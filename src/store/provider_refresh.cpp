/*
 * Spaces out provider lookups for each network. refreshIfNeeded records the attempt time and marks
 * the network in flight, then calls the injected lookup. Its completion passes either the answer
 * or an unavailable placeholder to apply. apply stores the details, copies any non-blank trimmed
 * country fields into the defaults, rewrites the refresh date and clears the in-flight mark.
 */
#include "store/provider_refresh.h"

#include "analytics/product_analytics.h"
#include "platform/settings_keys.h"
#include "platform/text.h"
#include "platform/user_defaults.h"

#include <QPointer>

namespace zembo {
namespace {

// A failed lookup counts as made 14 minutes early, so the next try comes a minute later.
constexpr double kFailureBackdateSeconds = 840.0;

}  // namespace

ProviderRefresh::ProviderRefresh(Dependencies dependencies) : deps_(std::move(dependencies)) {}

void ProviderRefresh::refreshIfNeeded(const QString& networkKey, const QString& providerName) {
    if (!deps_.lookup || inFlight_.count(networkKey)) {
        return;
    }
    const Date now = deps_.clock.now();
    if (auto it = refreshDates_.find(networkKey);
        it != refreshDates_.end() && now - it->second < kRefreshIntervalSeconds) {
        return;
    }
    refreshDates_[networkKey] = now;
    // Marked before the call, so a lookup that completes synchronously still has its mark erased
    // by apply rather than left set.
    inFlight_.insert(networkKey);
    deps_.lookup(providerName, [self = QPointer(this), networkKey, providerName](ProviderLookupResult result) {
        // The lookup may outlive this object; the guarded pointer is null once it is destroyed.
        if (!self) {
            return;
        }
        const Date arrived = self->deps_.clock.now();
        if (result.succeeded()) {
            self->deps_.analytics.clearFailure(ZemboPostHogEvent::ispDetectionFailed);
            self->apply(networkKey, *result.details, arrived);
            return;
        }
        // A cancellation is not reported as a failure but is still applied and backdated like any
        // other failure.
        if (!(result.error && result.error->isCancellation())) {
            self->deps_.analytics.reportFailure(ZemboPostHogEvent::ispDetectionFailed);
        }
        // Example: a failure arriving at t=1000 is recorded as 160, so the 900 s interval allows
        // the next lookup from t=1060.
        self->apply(networkKey, ProviderDetails::lookupUnavailable(providerName), arrived - kFailureBackdateSeconds);
    });
}

void ProviderRefresh::apply(const QString& networkKey, const ProviderDetails& details, Date refreshedAt) {
    detailsByNetwork_[networkKey] = details;
    if (auto code = trimmedWhitespace(details.countryCode.value_or(QString()))) {
        deps_.defaults.setString(keys::analytics::countryRegion, *code);
    }
    if (auto name = trimmedWhitespace(details.countryName.value_or(QString()))) {
        deps_.defaults.setString(keys::analytics::countryName, *name);
    }
    refreshDates_[networkKey] = refreshedAt;
    inFlight_.erase(networkKey);
}

}  // namespace zembo
