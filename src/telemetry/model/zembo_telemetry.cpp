/*
 * Builds the value shown before the first tick: the placeholder network is both the current
 * network and the only listed one, the provider lookup is pending, and the custom range is the
 * default range taken from the given clock and calendar.
 */
#include "telemetry/model/zembo_telemetry.h"

namespace zembo {

NetworkUsage ZemboTelemetry::placeholderNetwork() {
    return NetworkUsage{
        QStringLiteral("Detecting network"), QStringLiteral("Local Network"), 0.0, palettePurple(), false, false, true};
}

ZemboTelemetry ZemboTelemetry::makePlaceholder(const Clock& clock, const Calendar& calendar) {
    ZemboTelemetry telemetry;
    telemetry.customRange = ZemboCustomRange::defaultRange(clock, calendar);
    telemetry.currentNetwork = placeholderNetwork();
    telemetry.networks = {telemetry.currentNetwork};
    telemetry.providerDetails = ProviderDetails::lookupPending(QStringLiteral("Local Network"));
    return telemetry;
}

}  // namespace zembo
