#pragma once

#include "analytics/product_analytics.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/network_interfaces.h"
#include "platform/path_monitor.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "platform/widget_center.h"
#include "notifications/zembo_notification_category.h"
#include "notifications/zembo_notification_context.h"
#include "provider/ip_api_provider_info_service.h"
#include "provider/provider_details.h"
#include "telemetry/network_context.h"
#include "telemetry/network_counters.h"
#include "telemetry/network_probes.h"
#include "telemetry/store_records.h"
#include "telemetry/telemetry_builder.h"
#include "telemetry/telemetry_persistence.h"
#include "telemetry/telemetry_recorder.h"
#include "telemetry/usage_history_index.h"
#include "telemetry/zembo_telemetry.h"

#include <QObject>
#include <QTimeZone>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace zembo {

class TerminationWatcher;
class WiFiSSIDPermissionBroker;
class ZemboNotificationCenter;

// The heart of the program: samples the interface counters every two
// seconds on the main thread, names the network, records usage and speed
// history per network and period, keeps it in the history file and
// publishes one ZemboTelemetry value after every tick.
class NetworkTelemetryStore : public QObject {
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
        // Where the rules post their notifications; none posts nothing.
        ZemboNotificationCenter* notifications = nullptr;
        // Looks up a network's provider; the completion runs once, on the
        // main thread. None looks nothing up.
        std::function<void(const QString& providerName, std::function<void(ProviderLookupResult)> completion)>
            providerLookup{};
        // Reloaded after a reset of the usage history; none reloads nothing.
        WidgetCenter* widgetCenter = nullptr;
    };

    static constexpr double kTickIntervalSeconds = 2.0;

    // Creates the store: restores the history, hooks the callbacks, runs the
    // first tick and starts the two-second timer.
    explicit NetworkTelemetryStore(Dependencies dependencies, QObject* parent = nullptr);
    ~NetworkTelemetryStore() override;

    const ZemboTelemetry& telemetry() const { return telemetry_; }
    // Views write back only the selected period and the custom range.
    void setSelectedPeriod(UsagePeriod period);
    void setCustomRange(const ZemboCustomRange& range);

    void tick();

    // Settings actions: forget the usage history (the file too), name the
    // network afresh, and the CSV text of the whole history.
    void resetAllUsageData();
    void refreshNetworkIdentity();
    QString exportCSV() const;
    const std::map<QString, Date>& providerRefreshDates() const { return providerRefreshDates_; }

    // Today's (or any usage period's) received and sent bytes at a time.
    InterfaceByteCount periodTransferBytes(UsagePeriod period, Date at) const;

    // Read access for the exporters, the rules and tests.
    const NetworkTotalMap& networkTotals() const { return networkTotals_; }
    const UsageBucketsByPeriod& usageBuckets() const { return usageBuckets_; }
    const UsageBucketsByPeriod& networkUsageBuckets() const { return networkUsageBuckets_; }
    const SpeedBucketsByPeriod& speedBuckets() const { return speedBuckets_; }
    const SpeedScaleMap& speedScalesByNetwork() const { return speedScalesByNetwork_; }
    const std::vector<UsageDeltaSample>& recentUsageDeltas() const { return recent_.recentUsageDeltas; }
    const std::optional<QString>& currentSessionNetworkKey() const { return recent_.currentSessionNetworkKey; }
    Date currentSessionStartedAt() const { return currentSessionStartedAt_; }
    const InterfaceByteCount& currentSessionUsage() const { return recent_.currentSessionUsage; }
    const std::map<QString, ProviderDetails>& providerDetailsByNetwork() const { return providerDetailsByNetwork_; }
    TelemetryPersistence& persistence() { return *persistence_; }
    Calendar calendar() const;
    QTimeZone timeZone() const { return timeZone_.value_or(QTimeZone::systemTimeZone()); }


signals:
    void telemetryChanged();

private:
    void startSampling();
    void beginSessionIfNeeded(const QString& networkKey, Date at);
    void publish(ZemboTelemetry value);
    ZemboNotificationContext notificationContext(double downloadMbps, Date at) const;
    void applyRestoredHistory(TelemetryPersistenceSnapshot snapshot);
    void scheduleSave();
    // Brings the day index in step with the history (after a restore, a reset or a time-zone change).
    void ensureHistoryIndex(const Calendar& calendar);
    TelemetryBuildInput buildInput();
    void onPathUpdate(bool satisfied);
    void onAuthorizationChange();

    // Notification rules: they keep their state here and run in the tick's order.
    bool evaluateConnectionNotifications(const std::optional<QString>& networkKey, const NetworkUsage& network,
                                         const ZemboNotificationContext& context);
    void evaluateNetworkNotifications(const QString& networkKey, const NetworkUsage& network,
                                      const ZemboNotificationContext& context);
    void evaluateSpeedAlerts(const NetworkUsage& network, const ZemboNotificationContext& context, Date at,
                             double downloadMbps, double uploadMbps);
    void evaluateDailyUsageCheckpoints(const ZemboNotificationContext& context, Date at, double todayGB);
    void evaluateHighUsageDay(const ZemboNotificationContext& context, Date at, double todayGB);
    void evaluateUnusualUsage(std::uint64_t tickBytes, const ZemboNotificationContext& context, Date at);
    void evaluateRecapsAndSummaries(const ZemboNotificationContext& context, Date at);
    // Starts a provider lookup for the network when its last answer is missing or old.
    void refreshProviderIfNeeded(const QString& networkKey, const QString& providerName);
    void applyProviderLookupResult(const QString& networkKey, const ProviderDetails& details, Date refreshedAt);
    void deleteHistoryFile();

    UserDefaults& defaults_;
    Clock& clock_;
    Scheduler& scheduler_;
    ProductAnalytics& analytics_;
    NetworkInterfaces& interfaces_;
    std::optional<QTimeZone> timeZone_;
    PathMonitor* pathMonitor_;
    WiFiSSIDPermissionBroker* permissionBroker_;

    ZemboTelemetry telemetry_;
    bool timerStarted_ = false;
    std::shared_ptr<std::function<void()>> timerFire_;
    std::optional<NetworkCounterSnapshot> previousSnapshot_;
    NetworkTotalMap networkTotals_;
    std::map<QString, ProviderDetails> providerDetailsByNetwork_;
    // Networks whose provider lookup is in flight, and when each was last looked up.
    std::set<QString> providerRefreshTasks_;
    std::map<QString, Date> providerRefreshDates_;
    std::function<void(const QString&, std::function<void(ProviderLookupResult)>)> providerLookup_;
    WidgetCenter* widgetCenter_ = nullptr;
    SpeedScaleMap speedScalesByNetwork_;
    SpeedBucketsByPeriod speedBuckets_;
    UsageBucketsByPeriod usageBuckets_;
    UsageBucketsByPeriod networkUsageBuckets_;
    std::vector<double> usageTrendValues_;
    RecentUsage recent_;  // session key, usage, trend and the two-hour log
    Date currentSessionStartedAt_;
    UsageHistoryIndex historyIndex_;
    std::unique_ptr<TelemetryPersistence> persistence_;
    NetworkProbes& probes_;
    NetworkContextResolver contextResolver_;
    bool isNetworkReachable_ = true;
    bool inTick_ = false;

    // State of the notification rules.
    std::optional<Date> lastUnusualUsageNotificationDate_;
    std::optional<QString> lastNotificationNetworkKey_;
    std::set<QString> knownNotificationNetworks_;
    std::optional<Date> slowNetworkCandidateStartedAt_;
    bool isSlowNetworkDetected_ = false;
    bool hasObservedConnectionState_ = false;
    bool wasInternetConnected_ = false;
    std::optional<QString> lastConnectedNetworkKey_;
    std::optional<QString> lastConnectedNetworkName_;
    ZemboNotificationCenter* notifications_ = nullptr;
    // Starts the centre's post on the main thread; the tick does not wait for it.
    void postNotification(ZemboNotificationCategory category, const ZemboNotificationContext& context);
    // Remembers the network as announced and adds it to the stored set.
    void rememberNotificationNetwork(const QString& networkKey);
    // The base context with the period's totals, or nothing when the period moved no data.
    std::optional<ZemboNotificationContext> periodNotificationContext(UsagePeriod period,
                                                                      const ZemboNotificationContext& base) const;

    std::shared_ptr<NetworkTelemetryStore*> self_;  // weak handle for callbacks
};

}  // namespace zembo
