#pragma once

#include "analytics/product_analytics.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/network_interfaces.h"
#include "platform/path_monitor.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "notifications/zembo_notification_context.h"
#include "provider/ip_api_provider_info_service.h"
#include "store/notification_rules.h"
#include "store/provider_refresh.h"
#include "store/telemetry_store_interface.h"
#include "telemetry/network/network_context.h"
#include "telemetry/network/network_counters.h"
#include "telemetry/network/network_probes.h"
#include "telemetry/history/store_records.h"
#include "telemetry/series/telemetry_builder.h"
#include "telemetry/history/telemetry_persistence.h"
#include "telemetry/history/telemetry_recorder.h"
#include "telemetry/history/usage_history_index.h"
#include "telemetry/model/provider_details.h"
#include "telemetry/model/zembo_telemetry.h"

#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <map>
#include <memory>
#include <optional>

namespace zembo {

class SystemTimeZone;
class TerminationWatcher;
class WiFiSSIDPermissionBroker;
class ZemboNotificationCenter;

// The heart of the program: samples the interface counters every two
// seconds on the main thread, names the network, records usage and speed
// history per network and period, keeps it in the history file and
// publishes one ZemboTelemetry value after every tick. Creating it does no
// work: start() restores the history, hooks the callbacks, runs the first
// tick and starts the timer, so listeners connect before the first value.
class NetworkTelemetryStore final : public TelemetryStoreInterface {
    Q_OBJECT
public:
    struct Dependencies {
        UserDefaults& defaults;
        Clock& clock;
        Scheduler& scheduler;
        ProductAnalytics& analytics;
        NetworkInterfaces& interfaces;
        NetworkProbes& probes;
        // Optional facilities; absent ones are simply not used.
        PathMonitor* pathMonitor = nullptr;
        WiFiSSIDPermissionBroker* permissionBroker = nullptr;
        TerminationWatcher* terminationWatcher = nullptr;
        // Where the history lives; none keeps it in memory only.
        std::optional<QString> historyFilePath{};
        // A fixed zone (tests); none follows the system's zone as it changes.
        std::optional<QTimeZone> timeZone{};
        // The system's zone, watched for changes; none asks Qt at every tick.
        SystemTimeZone* systemTimeZone = nullptr;
        // Where the rules post their notifications; none posts nothing.
        ZemboNotificationCenter* notifications = nullptr;
        // Looks up a network's provider; none looks nothing up.
        ProviderRefresh::Lookup providerLookup{};
    };

    static constexpr double kTickIntervalSeconds = 2.0;

    explicit NetworkTelemetryStore(Dependencies dependencies, QObject* parent = nullptr);
    ~NetworkTelemetryStore() override;

    // Restores the history, asks once for notification permission, saves on
    // will-terminate, hooks the Wi-Fi permission broker and the path
    // monitor, runs one tick and then one every two seconds. Once only.
    void start();
    bool isStarted() const { return started_; }

    const ZemboTelemetry& telemetry() const override { return telemetry_; }
    void setSelectedPeriod(UsagePeriod period) override;
    void setCustomRange(const ZemboCustomRange& range) override;
    QString exportCSV() const override;
    void resetAllUsageData() override;
    void refreshNetworkIdentity() override;

    void tick();

    // Today's (or any usage period's) received and sent bytes at a time.
    InterfaceByteCount periodTransferBytes(UsagePeriod period, Date at) const;

    // Read access for the exporters, the rules and tests.
    const NetworkTotalMap& networkTotals() const { return networkTotals_; }
    const UsageBucketsByPeriod& usageBuckets() const { return usageBuckets_; }
    const NetworkUsageBucketsByPeriod& networkUsageBuckets() const { return networkUsageBuckets_; }
    const SpeedBucketsByPeriod& speedBuckets() const { return speedBuckets_; }
    const SpeedScaleMap& speedScalesByNetwork() const { return speedScalesByNetwork_; }
    // The two-hour log as the last tick left it.
    const std::vector<UsageDeltaSample>& recentUsageDeltas() {
        settleRecentDeltas();
        return recent_.recentUsageDeltas;
    }
    const std::optional<QString>& currentSessionNetworkKey() const { return recent_.currentSessionNetworkKey; }
    Date currentSessionStartedAt() const { return currentSessionStartedAt_; }
    const InterfaceByteCount& currentSessionUsage() const { return recent_.currentSessionUsage; }
    const std::map<QString, ProviderDetails>& providerDetailsByNetwork() const {
        return providerRefresh_.detailsByNetwork();
    }
    TelemetryPersistence& persistence() { return *persistence_; }
    // The user's calendar and time zone; during a tick, the ones the tick
    // began with (reading the system's zone costs file-system look-ups).
    Calendar calendar() const;
    QTimeZone timeZone() const;

private:
    void publishInitialValue();
    void scheduleNextTick();
    void beginSessionIfNeeded(const QString& networkKey, Date at);
    void publish(ZemboTelemetry value);
    void applyRestoredHistory(TelemetryPersistenceSnapshot snapshot);
    // Drops the samples older than the two-hour log at tick time t.
    void pruneRecentDeltas(Date t);
    // Drops the samples that wait at the log's start (staleRecentDeltas_).
    void settleRecentDeltas();
    void scheduleSave();
    // Brings the day index in step with the history (after a restore, a reset or a time-zone change).
    void ensureHistoryIndex(const Calendar& calendar);
    TelemetryBuildInput buildInput();
    void onPathUpdate(bool satisfied);
    void onAuthorizationChange();
    void deleteHistoryFile();

    UserDefaults& defaults_;
    Clock& clock_;
    Scheduler& scheduler_;
    ProductAnalytics& analytics_;
    NetworkInterfaces& interfaces_;
    std::optional<QTimeZone> timeZone_;
    SystemTimeZone* systemTimeZone_ = nullptr;
    // Set for the length of one tick.
    std::optional<Calendar> tickCalendar_;
    PathMonitor* pathMonitor_;
    WiFiSSIDPermissionBroker* permissionBroker_;
    TerminationWatcher* terminationWatcher_;
    ZemboNotificationCenter* notifications_;

    ZemboTelemetry telemetry_;
    bool started_ = false;
    ScheduledTaskHandle nextTick_;
    std::optional<NetworkCounterSnapshot> previousSnapshot_;
    NetworkTotalMap networkTotals_;
    ProviderRefresh providerRefresh_;
    SpeedScaleMap speedScalesByNetwork_;
    SpeedBucketsByPeriod speedBuckets_;
    UsageBucketsByPeriod usageBuckets_;
    NetworkUsageBucketsByPeriod networkUsageBuckets_;
    std::vector<double> usageTrendValues_;
    RecentUsage recent_;  // session key, usage, trend and the two-hour log
    // Whether the log's samples are in time order. They are while the clock
    // runs forward, and a tick then reads and prunes only the log's ends; a
    // clock set back leaves them out of order until those samples age out.
    bool recentDeltasInOrder_ = true;
    // In a log in time order, the samples it no longer keeps leave its start
    // in batches, not one per tick (each removal moves every later sample):
    // this many wait there, older than any window reads, until they are
    // many or the log is read whole (a save, the accessor).
    std::size_t staleRecentDeltas_ = 0;
    // The current network's last half hour and hour, slid on from tick to
    // tick; cleared whenever the log is replaced or emptied.
    RecentWindowsMemo recentWindowsMemo_;
    // The last connected build's network list; it checks its own inputs,
    // so nothing needs to clear it.
    NetworkListMemo networkListMemo_;
    Date lastRecentDeltasPrune_;  // the tick time those were found at
    Date currentSessionStartedAt_;
    UsageHistoryIndex historyIndex_;
    std::unique_ptr<TelemetryPersistence> persistence_;
    NetworkProbes& probes_;
    NetworkContextResolver contextResolver_;
    NotificationRules rules_;
    bool isNetworkReachable_ = true;
    bool inTick_ = false;
};

}  // namespace zembo
