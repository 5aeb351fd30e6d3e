// The store's notification rules. They hold their state in the store and run
// in the tick's order; deciding and posting is filled in with the
// notification centre.
#include "telemetry/store/network_telemetry_store.h"

namespace zembo {

bool NetworkTelemetryStore::evaluateConnectionNotifications(const std::optional<QString>&, const NetworkUsage&,
                                                            const ZemboNotificationContext&) {
    return false;
}

void NetworkTelemetryStore::evaluateNetworkNotifications(const QString& networkKey, const NetworkUsage& network,
                                                         const ZemboNotificationContext& context) {
    evaluateConnectionNotifications(networkKey, network, context);
}

void NetworkTelemetryStore::evaluateSpeedAlerts(const NetworkUsage&, const ZemboNotificationContext&, Date, double,
                                                double) {}

void NetworkTelemetryStore::evaluateDailyUsageCheckpoints(const ZemboNotificationContext&, Date, double) {}

void NetworkTelemetryStore::evaluateHighUsageDay(const ZemboNotificationContext&, Date, double) {}

void NetworkTelemetryStore::evaluateUnusualUsage(std::uint64_t, const ZemboNotificationContext&, Date at) {
    pruneRecentUsageDeltas(recent_.recentUsageDeltas, at);
}

void NetworkTelemetryStore::evaluateRecapsAndSummaries(const ZemboNotificationContext&, Date) {}

}  // namespace zembo
