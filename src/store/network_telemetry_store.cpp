/*
 * Samples the interface counters on each tick, works out which network is connected, adds the
 * tick's bytes and speeds to the history buckets, and publishes a rebuilt telemetry value. start()
 * restores saved history, connects the path and permission callbacks and begins a
 * self-rescheduling chain of ticks. tick() is the one path by which counters become totals,
 * buckets, index entries and rule checks. The history is handed by reference to persistence and to
 * the telemetry builder. One calendar is pinned for the length of a tick, and the recent-delta log
 * is trimmed in batches.
 */
#include "store/network_telemetry_store.h"

#include "notifications/notification_context.h"
#include "notifications/zembo_notification_center.h"
#include "platform/system_time_zone.h"
#include "platform/termination_watcher.h"
#include "telemetry/model/calendar_windows.h"
#include "telemetry/network/network_naming.h"
#include "telemetry/series/period_totals.h"
#include "telemetry/series/speed_series.h"
#include "telemetry/series/usage_series.h"
#include "telemetry/series/telemetry_builder.h"
#include "telemetry/network/wifi_permission_broker.h"

namespace zembo {

NetworkTelemetryStore::NetworkTelemetryStore(Dependencies deps, QObject* parent)
    : TelemetryStoreInterface(parent),
      defaults_(deps.defaults),
      clock_(deps.clock),
      scheduler_(deps.scheduler),
      analytics_(deps.analytics),
      interfaces_(deps.interfaces),
      timeZone_(deps.timeZone),
      systemTimeZone_(deps.systemTimeZone),
      pathMonitor_(deps.pathMonitor),
      permissionBroker_(deps.permissionBroker),
      terminationWatcher_(deps.terminationWatcher),
      notifications_(deps.notifications),
      telemetry_(ZemboTelemetry::makePlaceholder(deps.clock, calendar())),
      providerRefresh_({deps.defaults, deps.clock, deps.analytics, std::move(deps.providerLookup)}),
      currentSessionStartedAt_(deps.clock.now()),
      persistence_(std::make_unique<TelemetryPersistence>(
          deps.clock, deps.scheduler, deps.historyFilePath, deps.analytics,
          // The save reads the history where it lives: no copy on the main thread.
          TelemetryPersistence::HistoryViewSource([this] {
              // Settling first erases the stale prefix that was counted but not yet removed, so
              // the saved log holds only live deltas.
              settleRecentDeltas();
              return TelemetryHistoryView{&networkTotals_,   &speedScalesByNetwork_, &speedBuckets_,
                                          &usageBuckets_,    &networkUsageBuckets_,  &recent_.recentUsageDeltas,
                                          &usageTrendValues_};
          }))),
      probes_(deps.probes),
      contextResolver_(deps.defaults, deps.clock,
                       [&probes = deps.probes](const QString& interfaceName, bool isConnected) {
                           return detectNetworkContext(probes, interfaceName, isConnected);
                       }),
      rules_({.defaults = deps.defaults,
              .clock = deps.clock,
              .scheduler = deps.scheduler,
              .center = deps.notifications,
              .calendar = [this] { return calendar(); },
              .timeZone = [this] { return timeZone(); },
              .periodTransferBytes = [this](UsagePeriod period, Date at) { return periodTransferBytes(period, at); }}) {
}

NetworkTelemetryStore::~NetworkTelemetryStore() {
    // Cancels the pending tick. The QPointer inside the task also drops a firing that comes after
    // destruction.
    if (nextTick_) {
        nextTick_->cancel();
    }
}

void NetworkTelemetryStore::start() {
    // Calling start() a second time does nothing.
    if (started_) {
        return;
    }
    started_ = true;
    rules_.restoreKnownNetworks();
    publishInitialValue();

    // The restored buckets replace the placeholder history before the first tick, so the first
    // tick adds onto them.
    if (auto restored = persistence_->restoreTelemetryHistory()) {
        applyRestoredHistory(std::move(*restored));
    }

    if (notifications_) {
        notifications_->requestAuthorizationIfNeeded();
    }

    if (terminationWatcher_) {
        persistence_->observeTermination(*terminationWatcher_);
    }

    // Both callbacks may come from other threads: they only queue work for
    // the main thread, which is dropped when the store is gone by then.
    if (permissionBroker_) {
        // The broker keeps a pointer to the scheduler and a guarded pointer to the store. The
        // posted task checks the guard on the main thread before it calls in.
        permissionBroker_->onAuthorizationChange = [scheduler = &scheduler_, self = QPointer(this)] {
            scheduler->post([self] {
                if (self) {
                    self->onAuthorizationChange();
                }
            });
        };
        permissionBroker_->applyLaunchAuthorization();
    }

    if (pathMonitor_) {
        pathMonitor_->setUpdateHandler([scheduler = &scheduler_, self = QPointer(this)](bool satisfied) {
            scheduler->post([self, satisfied] {
                if (self) {
                    self->onPathUpdate(satisfied);
                }
            });
        });
        pathMonitor_->start();
    }

    // The first tick runs at once and the timed chain starts after it.
    tick();
    scheduleNextTick();
}

// The value before the first tick: the placeholder with the network detected for "no interface".
void NetworkTelemetryStore::publishInitialValue() {
    const Calendar cal = calendar();
    const NetworkContext initial = detectNetworkContext(probes_, kPlaceholderInterfaceName, true);
    ZemboTelemetry value = ZemboTelemetry::makePlaceholder(clock_, cal);
    NetworkUsage network;
    network.name = initial.displayName;
    network.carrier = initial.providerName;
    network.usedGB = 0;
    network.tint = palettePurple();
    network.isPersonalHotspot = initial.isPersonalHotspot;
    network.isEthernet = initial.connectionKind == NetworkConnectionKind::Ethernet;
    network.isConnected = true;
    value.currentNetwork = network;
    value.networks = {network};
    value.providerDetails = ProviderDetails::lookupPending(initial.providerName);
    value.dailyUsage = makeDailyUsage(0, clock_.now(), cal);
    value.estimatedMaxDownloadMbps = 1.5;
    const ZemboCustomRange defaultRange = ZemboCustomRange::defaultRange(clock_, cal);
    value.speedSamplesByPeriod = makeEmptySpeedSamples(defaultRange, clock_.now(), cal);
    value.usageSamplesByPeriod = makeEmptyUsageSamples(defaultRange, clock_.now(), cal);
    value.breakdownNetworksByPeriod.clear();
    // Not announced: the first tick follows at once and publishes.
    telemetry_ = std::move(value);
}

Calendar NetworkTelemetryStore::calendar() const {
    // Inside a tick this is the pinned calendar. Outside one it is built again from the settings
    // and timeZone().
    return tickCalendar_ ? *tickCalendar_ : configuredCalendar(defaults_, timeZone());
}

QTimeZone NetworkTelemetryStore::timeZone() const {
    // The zone is chosen in this order: the pinned calendar, an injected fixed zone, the system
    // zone source, and finally Qt's system zone.
    if (tickCalendar_) {
        return tickCalendar_->timeZone();
    }
    // Looked up again only when the system's zone may have changed: a tick asks every two seconds.
    if (timeZone_) {
        return *timeZone_;
    }
    return systemTimeZone_ ? systemTimeZone_->current() : QTimeZone::systemTimeZone();
}

void NetworkTelemetryStore::setSelectedPeriod(UsagePeriod period) {
    // Only the field changes here, and then the change is announced.
    telemetry_.selectedPeriod = period;
    emit telemetryChanged();
}

void NetworkTelemetryStore::setCustomRange(const ZemboCustomRange& range) {
    telemetry_.customRange = range;
    emit telemetryChanged();
}

void NetworkTelemetryStore::publish(ZemboTelemetry value) {
    telemetry_ = std::move(value);
    emit telemetryChanged();
}

void NetworkTelemetryStore::applyRestoredHistory(TelemetryPersistenceSnapshot snapshot) {
    networkTotals_ = std::move(snapshot.networkTotals);
    speedScalesByNetwork_ = std::move(snapshot.speedScalesByNetwork);
    speedBuckets_ = std::move(snapshot.speedBuckets);
    usageBuckets_ = std::move(snapshot.usageBuckets);
    // Parts missing from an older save become empty maps and logs.
    networkUsageBuckets_ = std::move(snapshot.networkUsageBuckets).value_or(NetworkUsageBucketsByPeriod{});
    recent_.recentUsageDeltas = std::move(snapshot.recentUsageDeltas).value_or(std::vector<UsageDeltaSample>{});
    // The saved log may be out of time order, so the order flag is checked again. The stale count,
    // memo and index are reset because they describe the old log.
    recentDeltasInOrder_ = deltasInTimeOrder(recent_.recentUsageDeltas);
    staleRecentDeltas_ = 0;
    recentWindowsMemo_ = RecentWindowsMemo{};
    usageTrendValues_ = std::move(snapshot.usageTrendValues);
    historyIndex_ = UsageHistoryIndex{};
}

void NetworkTelemetryStore::ensureHistoryIndex(const Calendar& calendar) {
    static const UsageBucketMap kNoUsage;
    static const SpeedBucketMap kNoSpeed;
    static const NetworkUsageBucketMap kNoNetworkUsage;
    // The lambda returns by const reference, either to the stored map or to a static empty one, so
    // no map is copied.
    auto usageToday = [](const auto& m, const auto& none) -> decltype(none) {
        const auto it = m.find(UsagePeriod::today);
        return it == m.end() ? none : it->second;
    };
    // Each index is rebuilt only when it was built for a different calendar, and always from the
    // today period's buckets.
    if (!historyIndex_.usage.isBuiltFor(calendar))
        historyIndex_.usage.rebuild(usageToday(usageBuckets_, kNoUsage), calendar);
    if (!historyIndex_.networkUsage.isBuiltFor(calendar))
        historyIndex_.networkUsage.rebuild(usageToday(networkUsageBuckets_, kNoNetworkUsage), calendar);
    if (!historyIndex_.speed.isBuiltFor(calendar)) {
        const auto it = speedBuckets_.find(SpeedPeriod::today);
        historyIndex_.speed.rebuild(it == speedBuckets_.end() ? kNoSpeed : it->second, calendar);
    }
}

void NetworkTelemetryStore::pruneRecentDeltas(Date t) {
    auto& deltas = recent_.recentUsageDeltas;
    if (recentDeltasInOrder_) {
        constexpr std::size_t kBatch = 64;
        staleRecentDeltas_ = staleRecentUsageDeltaCount(deltas, t);
        lastRecentDeltasPrune_ = t;
        // Erasing waits for a batch: at least 64 stale entries, or at least an eighth of the log.
        // Example: 30 stale out of 200 settles (30 × 8 = 240 ≥ 200). 50 stale out of 1,000 waits.
        if (staleRecentDeltas_ >= kBatch || staleRecentDeltas_ * 8 >= deltas.size()) {
            settleRecentDeltas();
        }
        return;
    }
    // Only a removal can bring the log back in order.
    const std::size_t before = deltas.size();
    // An out-of-order log is pruned in full right away.
    pruneRecentUsageDeltas(deltas, t);
    if (deltas.size() != before) {
        recentDeltasInOrder_ = deltasInTimeOrder(deltas);
    }
}

void NetworkTelemetryStore::settleRecentDeltas() {
    auto& deltas = recent_.recentUsageDeltas;
    // Removes the counted stale entries from the front of the log in one erase.
    deltas.erase(deltas.begin(), deltas.begin() + static_cast<std::ptrdiff_t>(staleRecentDeltas_));
    staleRecentDeltas_ = 0;
}

TelemetryBuildInput NetworkTelemetryStore::buildInput() {
    return TelemetryBuildInput{networkTotals_,
                               providerRefresh_.detailsByNetwork(),
                               usageBuckets_,
                               networkUsageBuckets_,
                               speedBuckets_,
                               recent_.recentUsageDeltas,
                               currentSessionStartedAt_,
                               recent_.currentSessionUsage,
                               recent_.currentSessionTrendValues,
                               usageTrendValues_,
                               defaults_,
                               &historyIndex_,
                               recentDeltasInOrder_,
                               &recentWindowsMemo_,
                               &networkListMemo_};
}

void NetworkTelemetryStore::scheduleSave() { persistence_->scheduleSave(); }

// Each firing ticks on the main thread and then asks for the next one; a
// late firing only widens the next interval, since rates divide by the
// measured time.
void NetworkTelemetryStore::scheduleNextTick() {
    // The handle is kept so the destructor can cancel the pending firing.
    nextTick_ = scheduler_.after(kTickIntervalSeconds, [self = QPointer(this)] {
        if (self) {
            self->tick();
            self->scheduleNextTick();
        }
    });
}

void NetworkTelemetryStore::onPathUpdate(bool satisfied) {
    isNetworkReachable_ = satisfied;
    // A path change forces a new identity lookup and ticks at once rather than waiting for the
    // timer.
    contextResolver_.setForceNetworkIdentityRefresh(true);
    tick();
}

void NetworkTelemetryStore::onAuthorizationChange() {
    contextResolver_.setForceNetworkIdentityRefresh(true);
    tick();
}

void NetworkTelemetryStore::beginSessionIfNeeded(const QString& networkKey, Date at) {
    // The same key keeps the session. A new key, or the first key after a disconnect cleared it,
    // starts a session at `at` with zero usage.
    if (recent_.currentSessionNetworkKey == networkKey) {
        return;
    }
    recent_.currentSessionNetworkKey = networkKey;
    currentSessionStartedAt_ = at;
    recent_.currentSessionUsage = InterfaceByteCount{};
    recent_.currentSessionTrendValues.clear();
}

InterfaceByteCount NetworkTelemetryStore::periodTransferBytes(UsagePeriod period, Date at) const {
    const Calendar cal = calendar();
    // The index is used only when it matches the current calendar. Otherwise today's buckets are
    // scanned. Both ways use the custom range as it stands at `at`.
    if (historyIndex_.usage.isBuiltFor(cal)) {
        return indexedPeriodTransfer(historyIndex_.usage, period, at, telemetry_.customRange.at(at), cal);
    }
    static const UsageBucketMap kEmpty;
    const auto it = usageBuckets_.find(UsagePeriod::today);
    return zembo::periodTransferBytes(period, it == usageBuckets_.end() ? kEmpty : it->second, at,
                                      telemetry_.customRange.at(at), cal);
}

void NetworkTelemetryStore::tick() {
    if (inTick_) {
        // A tick reached from inside another tick returns at once.
        return;  // never re-entered
    }
    inTick_ = true;
    const Calendar cal = calendar();
    // Everything this tick asks of the calendar gets this one.
    tickCalendar_ = cal;
    struct TickEnd {
        NetworkTelemetryStore& store;
        ~TickEnd() {
            store.tickCalendar_.reset();
            store.inTick_ = false;
        }
    } tickEnd{*this};

    NetworkCounterSnapshot snapshot = captureCounterSnapshot(interfaces_, clock_);
    const Date t = snapshot.timestamp;
    if (t < lastRecentDeltasPrune_) {
        // Set back: the samples waiting at the log's start may fall in this tick's windows.
        settleRecentDeltas();
    }

    if (snapshot.enumerationFailed) {
        analytics_.reportFailure(ZemboPostHogEvent::networkDetectionFailed);
    } else {
        analytics_.clearFailure(ZemboPostHogEvent::networkDetectionFailed);
    }

    // The network is reachable only when the path monitor says so and an interface can be used.
    const bool reachable = isNetworkReachable_ && snapshot.hasUsableInterface();
    const NetworkContext context = contextResolver_.resolveNetworkContext(snapshot.primaryInterface, reachable, t);

    ensureHistoryIndex(cal);

    if (!context.isConnected) {
        // The snapshot is kept even while disconnected, so the next connected tick measures from
        // here and not from before the outage.
        previousSnapshot_ = std::move(snapshot);
        rules_.forgetSlowSpeed();
        recent_.currentSessionNetworkKey.reset();
        currentSessionStartedAt_ = t;
        recent_.currentSessionUsage = InterfaceByteCount{};
        recent_.currentSessionTrendValues.clear();
        // Built in place: the carried-over fields stay, and a tick copies no whole value.
        buildDisconnectedTelemetry(telemetry_, buildInput(), clock_.now(), cal);
        emit telemetryChanged();

        // The rules still get today's byte totals, with a speed of 0.
        const InterfaceByteCount today = periodTransferBytes(UsagePeriod::today, t);
        rules_.evaluateDisconnectedTick(
            telemetry_.currentNetwork,
            LazyNotificationContext(telemetry_.currentNetwork, today.receivedBytes, today.sentBytes, 0, defaults_));
        return;
    }

    const QString key = networkIdentityKey(context);
    beginSessionIfNeeded(key, t);
    providerRefresh_.refreshIfNeeded(key, context.providerName);

    // The first tick has no baseline, so it adds nothing. The interval has a floor of one second.
    // Example: uptimes 100.0 and 102.1 give 2.1 s, and a 0.4 s gap counts as 1.0 s.
    const TickTransfer transfer = previousSnapshot_ ? tickTransfer(snapshot, *previousSnapshot_) : TickTransfer{};
    // Measured on the monotonic clock: setting the wall clock back or forward
    // must not shrink or stretch the time these bytes took.
    const double interval = std::max(previousSnapshot_ ? snapshot.uptime - previousSnapshot_->uptime : 0.0, 1.0);
    logInterfaceDiagnostics(defaults_, interval, transfer);

    // Updated in place: most ticks change no more than the byte sums.
    auto [totalIt, added] = networkTotals_.try_emplace(key);
    NetworkTotal& total = totalIt->second;
    const bool changed = added || total.displayName != context.displayName ||
                         total.providerName != context.providerName ||
                         total.isPersonalHotspot != context.isPersonalHotspot;
    if (total.identityKey != key) {
        total.identityKey = key;
    }
    if (changed) {
        total.displayName = context.displayName;
        total.providerName = context.providerName;
        total.isPersonalHotspot = context.isPersonalHotspot;
    }
    total.receivedBytes = saturatingAdd(total.receivedBytes, transfer.usageReceived);
    total.sentBytes = saturatingAdd(total.sentBytes, transfer.usageSent);

    // Example: 2,625,000 bytes received over 2.1 s × 8 / 2.1 / 10^6 = 10 Mbps.
    const double downloadMbps = static_cast<double>(transfer.realtimeReceived) * 8.0 / interval / 1e6;
    const double uploadMbps = static_cast<double>(transfer.realtimeSent) * 8.0 / interval / 1e6;

    const Date now = clock_.now();
    const std::uint64_t tickBytes = saturatingAdd(transfer.usageReceived, transfer.usageSent);
    // Speed is recorded from the realtime counts and usage from the usage counts, so a tick can
    // record one without the other.
    const bool moved = transfer.realtimeReceived != 0 || transfer.realtimeSent != 0;
    // Formatted only for a tick that records: an idle one needs no bucket.
    const QString todayKey =
        moved || tickBytes != 0 ? usageWindowKey(UsagePeriod::today, hourBlockLabel(t, cal), t, cal) : QString();
    if (moved) {
        recordSpeed(speedBuckets_, downloadMbps, uploadMbps, t, now, cal);
        const SpeedBucket& bucket = speedBuckets_[SpeedPeriod::today][todayKey];
        // The index gets the bucket's marker date, or its peak marker date when the bucket has
        // none.
        historyIndex_.speed.put(todayKey, bucket.markerDate.value_or(bucket.peakMarkerDate), cal);
    }
    if (tickBytes != 0) {
        // Clears the counted stale prefix before recordUsage changes the log, so
        // staleRecentDeltas_ is zero while the log grows.
        settleRecentDeltas();
        recordUsage(usageBuckets_, networkUsageBuckets_, recent_, transfer.usageReceived, transfer.usageSent, key, t,
                    now, cal);
        const auto& deltas = recent_.recentUsageDeltas;
        // The flag stays true only while the newest delta is not earlier than the one before it.
        // Once false, only a pruning removal can set it again.
        recentDeltasInOrder_ =
            recentDeltasInOrder_ && (deltas.size() < 2 || deltas[deltas.size() - 2].date <= deltas.back().date);
        // The index takes the today bucket's new totals, first for all networks and then for this
        // network's own bucket.
        const UsageBucket& all = usageBuckets_[UsagePeriod::today][todayKey];
        historyIndex_.usage.put(todayKey, all.markerDate, all.receivedBytes, all.sentBytes, cal);
        const NetworkBucketKey networkKey = networkBucketKey(key, todayKey);
        const UsageBucket& own = networkUsageBuckets_[UsagePeriod::today][networkKey];
        historyIndex_.networkUsage.put(networkKey, own.markerDate, own.receivedBytes, own.sentBytes, cal);
        scheduleSave();
    } else if (changed) {
        // A tick with no new bytes still saves when a network's identity fields changed. Idle
        // ticks on a known network save nothing.
        scheduleSave();
    }

    // The ceiling comes from the adaptive scale kept per network for this download speed and is
    // used in the build.
    const double ceiling = updateAdaptiveSpeedScale(speedScalesByNetwork_, key, downloadMbps);
    // The snapshot becomes the baseline only after this tick's transfer has been worked out from
    // it.
    previousSnapshot_ = std::move(snapshot);

    buildConnectedTelemetry(telemetry_, buildInput(), ConnectedTickFigures{key, t, downloadMbps, uploadMbps, ceiling},
                            clock_.now(), cal);
    emit telemetryChanged();

    const InterfaceByteCount today = periodTransferBytes(UsagePeriod::today, t);
    const double todayGB = static_cast<double>(saturatingAdd(today.receivedBytes, today.sentBytes)) / 1e9;
    const NetworkUsage current = telemetry_.currentNetwork;
    const LazyNotificationContext ruleContext(current, today.receivedBytes, today.sentBytes, downloadMbps, defaults_);
    // When the batch threshold is not met, the log handed to the rules may still start with
    // counted stale entries.
    pruneRecentDeltas(t);
    rules_.evaluateConnectedTick({.networkKey = key,
                                  .network = current,
                                  .context = ruleContext,
                                  .at = t,
                                  .downloadMbps = downloadMbps,
                                  .uploadMbps = uploadMbps,
                                  .todayGB = todayGB,
                                  .tickBytes = tickBytes,
                                  .recentUsageDeltas = recent_.recentUsageDeltas,
                                  .recentUsageDeltasInOrder = recentDeltasInOrder_});
}

}  // namespace zembo

#include "moc_network_telemetry_store.cpp"
