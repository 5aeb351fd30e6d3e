// Forgetting the usage history, and naming the network afresh.
#include "store/network_telemetry_store.h"

#include "telemetry/series/speed_series.h"
#include "telemetry/series/usage_series.h"

#include <QFile>

namespace zembo {

void NetworkTelemetryStore::resetAllUsageData() {
    // A pending save must never write the old history after the file is gone.
    persistence_->cancelPendingSave();

    networkTotals_.clear();
    speedScalesByNetwork_.clear();
    speedBuckets_.clear();
    usageBuckets_.clear();
    networkUsageBuckets_.clear();
    // The provider details stay: a reset forgets what the networks used,
    // not who provides them, so the pill keeps its provider and no lookup is
    // spent before the network's next refresh is due.
    usageTrendValues_.clear();
    recent_.recentUsageDeltas.clear();
    recentDeltasInOrder_ = true;
    staleRecentDeltas_ = 0;
    recentWindowsMemo_ = RecentWindowsMemo{};
    historyIndex_ = UsageHistoryIndex{};

    recent_.currentSessionNetworkKey.reset();
    currentSessionStartedAt_ = clock_.now();
    recent_.currentSessionUsage = InterfaceByteCount{};
    recent_.currentSessionTrendValues.clear();

    deleteHistoryFile();

    // Until the tick below rebuilds it, the value keeps the selection, the
    // custom range, the current network and its provider.
    const Calendar cal = calendar();
    const ZemboTelemetry& previous = telemetry_;
    ZemboTelemetry value = ZemboTelemetry::makePlaceholder(clock_, cal);
    value.selectedPeriod = previous.selectedPeriod;
    value.customRange = previous.customRange;
    value.currentNetwork = previous.currentNetwork;
    value.networks = previous.currentNetwork.isConnected ? std::vector<NetworkUsage>{previous.currentNetwork}
                                                         : std::vector<NetworkUsage>{};
    value.providerDetails = previous.providerDetails;
    const ZemboCustomRange defaultRange = ZemboCustomRange::defaultRange(clock_, cal);
    value.speedSamplesByPeriod = makeEmptySpeedSamples(defaultRange, clock_.now(), cal);
    value.usageSamplesByPeriod = makeEmptyUsageSamples(defaultRange, clock_.now(), cal);
    value.breakdownNetworksByPeriod.clear();
    publish(std::move(value));

    tick();
}

void NetworkTelemetryStore::deleteHistoryFile() {
    if (const auto path = persistence_->telemetryFileURL()) {
        QFile::remove(*path);  // a missing or undeletable file is not an error here
    }
}

void NetworkTelemetryStore::refreshNetworkIdentity() {
    contextResolver_.refreshNetworkIdentity();
    tick();
}

}  // namespace zembo
