#pragma once

#include "notifications/notification_context.h"
#include "notifications/zembo_notification_category.h"
#include "notifications/zembo_notification_context.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/date.h"
#include "telemetry/model/periods.h"
#include "telemetry/history/store_records.h"
#include "telemetry/model/zembo_telemetry.h"

#include <QObject>
#include <QTimeZone>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace zembo {

class Scheduler;
class UserDefaults;
class ZemboNotificationCenter;

// The rules that decide, after each tick, which notification the store
// posts: connection changes, slow speed and its recovery, daily milestones,
// heavy and unusual usage, recaps and summaries. They keep their memory
// here and their once-per-period bookkeeping in the user defaults; a rule
// that fires hands its category to the notification centre on the main
// thread, without waiting for it. Lives on the main thread.
class NotificationRules : public QObject {
public:
    struct Dependencies {
        UserDefaults& defaults;
        Clock& clock;
        Scheduler& scheduler;
        // Where fired rules post; none posts nothing.
        ZemboNotificationCenter* center = nullptr;
        // The store's calendar and time zone as they stand when asked.
        std::function<Calendar()> calendar;
        std::function<QTimeZone()> timeZone;
        // A usage period's received and sent bytes at a time.
        std::function<InterfaceByteCount(UsagePeriod, Date)> periodTransferBytes;
    };

    // What a connected tick hands to the rules.
    struct ConnectedTick {
        const QString& networkKey;
        const NetworkUsage& network;  // the published current network
        const LazyNotificationContext& context;
        Date at;
        double downloadMbps = 0;
        double uploadMbps = 0;
        double todayGB = 0;
        std::uint64_t tickBytes = 0;
        // The two-hour log, already pruned to this tick.
        const std::vector<UsageDeltaSample>& recentUsageDeltas;
        // Whether the log is in time order: then only the samples of the
        // windows up to the tick are read.
        bool recentUsageDeltasInOrder = false;
    };

    explicit NotificationRules(Dependencies dependencies);

    // Reads the networks announced in earlier runs.
    void restoreKnownNetworks();

    // Every rule of a connected tick, in order.
    void evaluateConnectedTick(const ConnectedTick& tick);
    // A disconnected tick forgets a slow-speed episode at once (before the
    // value is published) and then runs only the connection rule.
    void forgetSlowSpeed();
    void evaluateDisconnectedTick(const NetworkUsage& network, const LazyNotificationContext& context);

private:
    bool evaluateConnectionNotifications(const std::optional<QString>& networkKey, const NetworkUsage& network,
                                         const LazyNotificationContext& context);
    void evaluateNetworkNotifications(const QString& networkKey, const NetworkUsage& network,
                                      const LazyNotificationContext& context);
    void evaluateSpeedAlerts(const NetworkUsage& network, const LazyNotificationContext& context, Date at,
                             double downloadMbps, double uploadMbps);
    void evaluateDailyUsageCheckpoints(const LazyNotificationContext& context, Date at, double todayGB);
    void evaluateHighUsageDay(const LazyNotificationContext& context, Date at, double todayGB);
    void evaluateUnusualUsage(std::uint64_t tickBytes, const std::vector<UsageDeltaSample>& recentUsageDeltas,
                              bool inTimeOrder, const LazyNotificationContext& context, Date at);
    void evaluateRecapsAndSummaries(const LazyNotificationContext& context, Date at);

    // The quietest style, which keeps only a few of the rules.
    bool isTobrin() const;
    // The master switch, the category's toggle and quiet hours.
    bool enabled(ZemboNotificationCategory category, Date at) const;
    // Starts the centre's post on the main thread; the tick does not wait for it.
    void postNotification(ZemboNotificationCategory category, const ZemboNotificationContext& context);
    // Remembers the network as announced and adds it to the stored set.
    void rememberNotificationNetwork(const QString& networkKey);
    // The base context with the period's totals, or nothing when the period moved no data.
    std::optional<ZemboNotificationContext> periodNotificationContext(UsagePeriod period,
                                                                      const ZemboNotificationContext& base) const;

    Dependencies deps_;
    std::optional<Date> lastUnusualUsageNotificationDate_;
    std::optional<QString> lastNotificationNetworkKey_;
    std::set<QString> knownNotificationNetworks_;
    std::optional<Date> slowNetworkCandidateStartedAt_;
    bool isSlowNetworkDetected_ = false;
    bool hasObservedConnectionState_ = false;
    bool wasInternetConnected_ = false;
    std::optional<QString> lastConnectedNetworkKey_;
    std::optional<QString> lastConnectedNetworkName_;
};

}  // namespace zembo
