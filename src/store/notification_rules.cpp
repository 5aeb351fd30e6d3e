// Bookkeeping is written before the toggles, quiet hours and style are
// consulted, so a notification held back is not retried within its day,
// week or month.
#include "store/notification_rules.h"

#include "notifications/notification_gating.h"
#include "platform/scheduler.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "telemetry/history/telemetry_recorder.h"

#include <QPointer>
#include <ranges>
#include "notifications/notification_period_keys.h"
#include "notifications/notification_style.h"
#include "notifications/zembo_notification_center.h"
#include "telemetry/model/formatting.h"
#include "telemetry/network/network_naming.h"

#include <array>
#include <cmath>

namespace zembo {

namespace {

using Category = ZemboNotificationCategory;

// A slow tick moves traffic, but less than 1 Mbps in both directions.
constexpr double kSlowRateFloorMbps = 0.05;
// A tick counts as slow when its faster direction is strictly above 0.05 and strictly below 1
// Mbps; an idle link at or below the floor neither starts nor ends a slow episode.
constexpr double kSlowRateCeilingMbps = 1.0;
// A slow episode is announced once the band has held for 90 seconds from its first slow tick; at
// the store's two-second ticks that is the 46th slow tick in a row.
constexpr double kSlowDetectionSeconds = 90.0;
// Recovery needs 4 Mbps, well above the slow band. A rate between 1 and 4 Mbps restarts the
// candidate but keeps the detected flag, so no recovery post is made and a return to the band does
// not announce the slowness again.
constexpr double kRecoveryRateMbps = 4.0;

// Indexes 0 to 3 of this table are what the day's milestone key stores.
constexpr std::array<double, 4> kDailyCheckpointsGB = {1.0, 2.0, 3.0, 4.0};
// The heavy-day rule posts at each whole multiple of 5 GB: 12.3 GB rounds down to step 10.
constexpr double kHighUsageStepGB = 5.0;

// The recent window is the last 10 minutes before the tick, [at − 600 s, at).
constexpr double kRecentWindowSeconds = 600.0;
// The baseline is the 20 minutes before the recent window, [at − 1800 s, at − 600 s).
constexpr double kBaselineWindowStartSeconds = 1800.0;
constexpr double kBaselineFloorBytes = 50'000'000.0;
// Halving the 20-minute baseline gives a 10-minute rate comparable to the recent window. With a
// 400 MB baseline, the threshold is 2.5 × 200 MB = 500 MB. Any baseline under 100 MB uses the 50
// MB floor, which gives 125 MB.
constexpr double kBurstFactor = 2.5;
// The recent window must also exceed 500 MB, so on a quiet baseline a 200 MB burst never counts.
constexpr double kBurstFloorBytes = 500'000'000.0;
constexpr double kBurstSpacingSeconds = 60.0;

QString byteText(std::uint64_t bytes, const UserDefaults& defaults) {
    // Divides by 1e9 because formatByteQuantity is handed decimal gigabytes.
    return formatByteQuantity(static_cast<double>(bytes) / 1e9, defaults).text();
}

}  // namespace

NotificationRules::NotificationRules(Dependencies dependencies) : deps_(std::move(dependencies)) {}

void NotificationRules::restoreKnownNetworks() {
    // The in-memory set is replaced only when a stored list exists; otherwise it is left as it is.
    if (auto known = deps_.defaults.stringListValue(keys::notifications::knownNetworks)) {
        knownNotificationNetworks_ = std::set<QString>(known->begin(), known->end());
    }
}

void NotificationRules::evaluateConnectedTick(const ConnectedTick& tick) {
    // The connection rule runs first; its own early return ends only this step, and the speed,
    // usage and recap rules still run on the same tick.
    evaluateNetworkNotifications(tick.networkKey, tick.network, tick.context);
    evaluateSpeedAlerts(tick.network, tick.context, tick.at, tick.downloadMbps, tick.uploadMbps);
    evaluateDailyUsageCheckpoints(tick.context, tick.at, tick.todayGB);
    evaluateHighUsageDay(tick.context, tick.at, tick.todayGB);
    evaluateUnusualUsage(tick.tickBytes, tick.recentUsageDeltas, tick.recentUsageDeltasInOrder, tick.context, tick.at);
    evaluateRecapsAndSummaries(tick.context, tick.at);
}

bool NotificationRules::isTobrin() const {
    return currentNotificationStyle(deps_.defaults) == NotificationStyle::tobrin;
}

bool NotificationRules::enabled(ZemboNotificationCategory category, Date at) const {
    return isCategoryEnabled(deps_.defaults, category, at, deps_.timeZone());
}

// Does the same as the disconnected branch of evaluateSpeedAlerts, so a slow episode does not
// carry over a disconnect.
void NotificationRules::forgetSlowSpeed() {
    slowNetworkCandidateStartedAt_.reset();
    isSlowNetworkDetected_ = false;
}

void NotificationRules::evaluateDisconnectedTick(const NetworkUsage& network, const LazyNotificationContext& context) {
    evaluateConnectionNotifications(std::nullopt, network, context);
    // Clearing the announced key lets the next connection, even to the same network, be announced
    // again by evaluateNetworkNotifications.
    lastNotificationNetworkKey_.reset();
}

void NotificationRules::postNotification(ZemboNotificationCategory category, const ZemboNotificationContext& context) {
    if (!deps_.center) {
        return;
    }
    // Dropped when the rules (and so the store) are gone before it runs.
    deps_.scheduler.post([self = QPointer(this), center = deps_.center, category, context] {
        if (self) {
            center->notify(category, context);
        }
    });
}

void NotificationRules::rememberNotificationNetwork(const QString& networkKey) {
    lastNotificationNetworkKey_ = networkKey;
    knownNotificationNetworks_.insert(networkKey);
    // The whole set is written back on every call, so the stored list always matches the in-memory
    // set.
    deps_.defaults.setStringList(keys::notifications::knownNetworks,
                                 QStringList(knownNotificationNetworks_.begin(), knownNotificationNetworks_.end()));
}

bool NotificationRules::evaluateConnectionNotifications(const std::optional<QString>& networkKey,
                                                        const NetworkUsage& network,
                                                        const LazyNotificationContext& context) {
    const bool connected = network.isConnected;
    // A generic cleaned name or a missing key means no network can be named. Such ticks still
    // update the connected flag but never post a connect or switch notification.
    const bool onSpecificNetwork = connected && networkKey.has_value() && !hasGenericCleanedName(network.name);
    const Date now = deps_.clock.now();
    bool event = false;

    // The first call only records the state, so the connection rule itself never fires on the
    // first tick after launch.
    if (hasObservedConnectionState_) {
        if (wasInternetConnected_ && !connected) {
            // A loss names the network that was lost, not "Disconnected".
            ZemboNotificationContext lost = context.get();
            // Falls back to the last specific network's name. That name is kept across the
            // disconnect because the assignments below run only for specific networks.
            if (lost.networkName == QLatin1String("Disconnected") && lastConnectedNetworkName_) {
                lost.networkName = *lastConnectedNetworkName_;
                lost.networkLabel = *lastConnectedNetworkName_;
            }
            if (enabled(Category::wifiDisconnected, now)) {
                postNotification(Category::wifiDisconnected, lost);
            }
            event = true;
        } else if (!wasInternetConnected_ && onSpecificNetwork) {
            // Read before the network is remembered, so a network's first-ever connection counts
            // as new.
            const bool known = knownNotificationNetworks_.contains(*networkKey);
            rememberNotificationNetwork(*networkKey);
            Category category = Category::connectedToNewNetwork;
            if (network.isEthernet) {
                category = Category::ethernetConnected;
            } else if (network.isPersonalHotspot) {
                // A known hotspot is reported as a known network here, while
                // evaluateNetworkNotifications reports every hotspot as hotspotConnected.
                category = known ? Category::connectedToKnownNetwork : Category::hotspotConnected;
            } else if (known) {
                category = Category::connectedToKnownNetwork;
            }
            // The quietest style replaces every connect category with the single internetConnected
            // category.
            if (isTobrin()) {
                category = Category::internetConnected;
            }
            if (enabled(category, now)) {
                postNotification(category, context.get());
            }
            event = true;
        } else if (onSpecificNetwork && lastConnectedNetworkKey_ && *lastConnectedNetworkKey_ != *networkKey) {
            ZemboNotificationContext switched = context.get();
            switched.previousNetworkName = lastConnectedNetworkName_.value_or(QString());
            rememberNotificationNetwork(*networkKey);
            if (enabled(Category::networkSwitched, now)) {
                postNotification(Category::networkSwitched, switched);
            }
            event = true;
        }
    }

    hasObservedConnectionState_ = true;
    // State is updated only after the branches above have compared against the previous tick.
    wasInternetConnected_ = connected;
    if (onSpecificNetwork) {
        lastConnectedNetworkKey_ = *networkKey;
        lastConnectedNetworkName_ = cleanNetworkName(network.name);
    }
    return event;
}

void NotificationRules::evaluateNetworkNotifications(const QString& networkKey, const NetworkUsage& network,
                                                     const LazyNotificationContext& context) {
    // A tick that already produced a connection event is not announced a second time.
    if (evaluateConnectionNotifications(networkKey, network, context)) {
        return;
    }
    if (!network.isConnected || hasGenericCleanedName(network.name)) {
        return;
    }
    // Fires only for a network not yet announced. This covers the first tick after launch, which
    // the connection rule skips, and a name that turns specific while the connection was already
    // up.
    if (lastNotificationNetworkKey_ == networkKey) {
        return;
    }
    const bool known = knownNotificationNetworks_.contains(networkKey);
    rememberNotificationNetwork(networkKey);
    Category category = Category::connectedToNewNetwork;
    if (network.isEthernet) {
        category = Category::ethernetConnected;
    } else if (network.isPersonalHotspot) {
        category = Category::hotspotConnected;
    } else if (known) {
        category = Category::connectedToKnownNetwork;
    }
    if (isTobrin()) {
        category = Category::internetConnected;
    }
    if (enabled(category, deps_.clock.now())) {
        postNotification(category, context.get());
    }
}

void NotificationRules::evaluateSpeedAlerts(const NetworkUsage& network, const LazyNotificationContext& context,
                                            Date at, double downloadMbps, double uploadMbps) {
    if (!network.isConnected || hasGenericCleanedName(network.name)) {
        slowNetworkCandidateStartedAt_.reset();
        isSlowNetworkDetected_ = false;
        return;
    }
    // The faster direction decides. For example, 0.3 Mbps down and 2 Mbps up gives 2 Mbps, so the
    // tick is not slow.
    const double rate = downloadMbps <= uploadMbps ? uploadMbps : downloadMbps;
    if (rate > kSlowRateFloorMbps && rate < kSlowRateCeilingMbps) {
        if (!slowNetworkCandidateStartedAt_) {
            slowNetworkCandidateStartedAt_ = at;
        }
        // Once an episode is announced, later slow ticks post nothing until a recovery clears the
        // flag.
        if (isSlowNetworkDetected_) {
            return;
        }
        // For example, with a candidate started at t = 100 and slow ticks since then, detection
        // happens at t = 190.
        if (at - *slowNetworkCandidateStartedAt_ >= kSlowDetectionSeconds) {
            isSlowNetworkDetected_ = true;
            if (!isTobrin() && enabled(Category::slowNetworkDetected, at)) {
                postNotification(Category::slowNetworkDetected, context.get());
            }
        }
        return;
    }
    slowNetworkCandidateStartedAt_.reset();
    if (rate >= kRecoveryRateMbps && isSlowNetworkDetected_) {
        isSlowNetworkDetected_ = false;
        if (!isTobrin() && enabled(Category::networkSpeedRecovered, at)) {
            postNotification(Category::networkSpeedRecovered, context.get());
        }
    }
}

// Scans from the top checkpoint down to find the highest one crossed: 2.7 GB gives index 1 (the 2
// GB checkpoint).
void NotificationRules::evaluateDailyUsageCheckpoints(const LazyNotificationContext& context, Date at, double todayGB) {
    int index = -1;
    for (int i = static_cast<int>(kDailyCheckpointsGB.size()) - 1; i >= 0; --i) {
        if (todayGB >= kDailyCheckpointsGB[static_cast<std::size_t>(i)]) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        return;
    }
    const QString key =
        keys::notifications::dailyUsageCheckpointMilestone.key(notificationDayKey(at, deps_.calendar()));
    // The presence of the key counts: a stored 0 still stops a second 1 GB post.
    if (deps_.defaults.contains(key) && deps_.defaults.integerOr(key, 0) >= index) {
        return;
    }
    if (!isTobrin() && enabled(Category::crossedUsageMilestone, at)) {
        postNotification(Category::crossedUsageMilestone, context.get());
    }
    deps_.defaults.setInteger(key, index);
}

void NotificationRules::evaluateHighUsageDay(const LazyNotificationContext& context, Date at, double todayGB) {
    // A fractional step is floored first, so 9.99 GB gives step 5.
    const qint64 step = static_cast<qint64>(kHighUsageStepGB * std::floor(todayGB / kHighUsageStepGB));
    if (step < static_cast<qint64>(kHighUsageStepGB)) {
        return;
    }
    const QString key = keys::notifications::highUsageDayMilestone.key(notificationDayKey(at, deps_.calendar()));
    const qint64 stored = deps_.defaults.integerOr(key, 0);
    // Missing keys read as 0, so the first step of the day (5 GB or more) always passes this test.
    if (step < stored) {
        // Today's usage went down (the history was reset): follow it without a post.
        deps_.defaults.setInteger(key, step);
        return;
    }
    if (step == stored) {
        return;
    }
    deps_.defaults.setInteger(key, step);
    if (!isTobrin() && enabled(Category::highUsageDay, at)) {
        postNotification(Category::highUsageDay, context.get());
    }
}

void NotificationRules::evaluateUnusualUsage(std::uint64_t tickBytes,
                                             const std::vector<UsageDeltaSample>& recentUsageDeltas, bool inTimeOrder,
                                             const LazyNotificationContext& context, Date at) {
    // A tick that moved nothing cannot start a burst, so the log is not scanned.
    if (tickBytes == 0) {
        return;
    }
    // The sample this tick recorded carries the tick's own time and is left out.
    std::uint64_t recent = 0;
    std::uint64_t baseline = 0;
    const Date recentStart = at - kRecentWindowSeconds;
    const Date baselineStart = at - kBaselineWindowStartSeconds;
    // In time order, the scan is narrowed with firstDeltaFrom to run from the baseline start up to
    // the tick. Otherwise the whole log is read. Either way, the date tests in the loop decide
    // which window a sample counts toward.
    const auto first = inTimeOrder ? firstDeltaFrom(recentUsageDeltas, baselineStart) : recentUsageDeltas.begin();
    const auto last = inTimeOrder ? firstDeltaFrom(recentUsageDeltas, at) : recentUsageDeltas.end();
    for (const UsageDeltaSample& sample : std::ranges::subrange(first, last)) {
        // Saturating sums stay at the maximum instead of wrapping round to a small total that
        // would hide a burst.
        const std::uint64_t bytes = saturatingAdd(sample.receivedBytes, sample.sentBytes);
        if (sample.date >= recentStart && sample.date < at) {
            recent = saturatingAdd(recent, bytes);
        } else if (sample.date >= baselineStart && sample.date < recentStart) {
            baseline = saturatingAdd(baseline, bytes);
        }
    }
    const double threshold = kBurstFactor * std::max(kBaselineFloorBytes, static_cast<double>(baseline) / 2.0);
    const double recentBytes = static_cast<double>(recent);
    if (!(recentBytes > kBurstFloorBytes && recentBytes > threshold)) {
        return;
    }
    // Bursts are at most one per minute. The date is stored even when the style or the toggles
    // stop the post, so a held-back burst also waits out the spacing.
    if (lastUnusualUsageNotificationDate_ && at - *lastUnusualUsageNotificationDate_ < kBurstSpacingSeconds) {
        return;
    }
    lastUnusualUsageNotificationDate_ = at;
    if (!isTobrin() && enabled(Category::unusuallyHighUsage, at)) {
        postNotification(Category::unusuallyHighUsage, context.get());
    }
}

std::optional<ZemboNotificationContext> NotificationRules::periodNotificationContext(
    UsagePeriod period, const ZemboNotificationContext& base) const {
    // Uses the clock's current time rather than the tick's time to look up the period.
    const InterfaceByteCount bytes = deps_.periodTransferBytes(period, deps_.clock.now());
    const std::uint64_t total = saturatingAdd(bytes.receivedBytes, bytes.sentBytes);
    if (total == 0) {
        return std::nullopt;
    }
    ZemboNotificationContext context = base;
    context.total = byteText(total, deps_.defaults);
    context.download = byteText(bytes.receivedBytes, deps_.defaults);
    context.upload = byteText(bytes.sentBytes, deps_.defaults);
    return context;
}

void NotificationRules::evaluateRecapsAndSummaries(const LazyNotificationContext& context, Date at) {
    const Calendar cal = deps_.calendar();
    // Hours come from the store's calendar, so the windows below follow the user's time zone.
    const int hour = cal.components(at).hour;
    // Formatted only inside a window: most ticks fall outside all of them.
    const auto dayKey = [&] { return notificationDayKey(at, cal); };

    // A recap without usage in its period stores nothing and is tried again
    // on the next tick of its window.
    auto periodStep = [&](const QString& key, const QString& periodKey, UsagePeriod period, Category category) {
        // The key holds the day, week or month already handled. A match means this period's recap
        // has already gone out, or was held back.
        if (deps_.defaults.stringValue(key) == periodKey) {
            return;
        }
        const auto periodContext = periodNotificationContext(period, context.get());
        if (!periodContext) {
            return;
        }
        deps_.defaults.setString(key, periodKey);
        if (!isTobrin() && enabled(category, at)) {
            postNotification(category, *periodContext);
        }
    };

    // The four daily windows are exclusive: 8–9 and 13–14 give recaps, 18–19 gives the evening
    // recap, and 20 to 23 gives the daily summary.
    if (hour == 8 || hour == 9) {
        periodStep(keys::notifications::lastMorningRecap, dayKey(), UsagePeriod::yesterday,
                   Category::morningUsageRecap);
    } else if (hour == 13 || hour == 14) {
        periodStep(keys::notifications::lastAfternoonRecap, dayKey(), UsagePeriod::today,
                   Category::afternoonUsageRecap);
    } else if (hour == 18 || hour == 19) {
        periodStep(keys::notifications::lastEveningRecap, dayKey(), UsagePeriod::today, Category::eveningUsageRecap);
    } else if (hour >= 20) {
        // The daily summary also goes out with the quietest style.
        const QString today = dayKey();
        // Unlike the recaps, the daily summary does not check the period's bytes, so it is marked
        // as done even on a day with no traffic.
        if (deps_.defaults.stringValue(keys::notifications::lastDailySummary) != today) {
            deps_.defaults.setString(keys::notifications::lastDailySummary, today);
            if (enabled(Category::dailyUsageSummary, at)) {
                postNotification(Category::dailyUsageSummary, context.get());
            }
        }
    }
    // The weekly and monthly summaries run outside the window chain. From 18:00 on the week's or
    // month's last day, they can go out on the same tick as the evening recap or the daily
    // summary.
    if (hour >= 18 && isLastDayOfWeek(at, cal)) {
        periodStep(keys::notifications::lastWeeklySummary, notificationWeekKey(at, cal), UsagePeriod::thisWeek,
                   Category::weeklyUsageSummary);
    }
    if (hour >= 18 && isLastDayOfMonth(at, cal)) {
        periodStep(keys::notifications::lastMonthlySummary, notificationMonthKey(at, cal), UsagePeriod::thisMonth,
                   Category::monthlyUsageSummary);
    }
}

}  // namespace zembo
