/*
 * Decides, on every capture and every defaults change, whether analytics may run. It creates the
 * sink lazily on the first allowed capture and shuts it down as soon as the sharing setting or the
 * configuration fails. The constructor fills empty bindings with defaults, records whether this is
 * a new installation before startLifecycle writes hasLaunched, runs refresh once and subscribes to
 * defaults changes. Changes are re-evaluated in a posted task guarded by a weak pointer to alive_.
 * capture adds version and channel properties, sanitizes them and hands the event to the sink.
 */
#include "analytics/zembo_posthog_service.h"
#include "platform/settings_keys.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace zembo {

ZemboPostHogService::ZemboPostHogService(UserDefaults& defaults, Scheduler& scheduler, Options options)
    : defaults_(defaults),
      scheduler_(scheduler),
      enabled_(std::move(options.enabled)),
      configuration_(std::move(options.configuration)),
      makeSink_(std::move(options.makeSink)),
      storage_(std::move(options.storage)),
      historyFilePath_(std::move(options.historyFilePath)),
      application_(std::move(options.application)) {
    if (!enabled_) {
        enabled_ = [&defaults] { return isAnalyticsEnabled(defaults); };
    }
    if (!configuration_) {
        configuration_ = [] { return std::optional<ZemboPostHogConfiguration>(); };
    }
    if (!makeSink_) {
        // Storage and environment are copied into the lambda. create may return nullptr, which
        // capture tolerates.
        makeSink_ = [&defaults, storage = storage_, environment = options.clientEnvironment](
                        const ZemboPostHogConfiguration& configuration) -> std::unique_ptr<ZemboPostHogSink> {
            return ZemboPostHogSDKSink::create(configuration.token, configuration.host, defaults, nullptr,
                                               ZemboPostHogSDKSink::Options{storage, environment});
        };
    }
    // Computed before startLifecycle writes hasLaunched, which would otherwise make every run look
    // old.
    isNewInstallation_ = computeIsNewInstallation();
    // This first refresh purges a leftover queue when collection is already off at start.
    refresh();
    // Every change of the defaults re-evaluates collection, in a task of its
    // own on the main thread. The context object makes a change written on
    // another thread arrive here queued.
    preferenceObservation_ = std::make_unique<QObject>();
    QObject::connect(&defaults_, &UserDefaults::changed, preferenceObservation_.get(),
                     [this](const QString&) { preferencesDidChange(); });
}

ZemboPostHogService::~ZemboPostHogService() {
    preferenceObservation_.reset();  // disconnects
}

QString ZemboPostHogService::defaultHistoryFilePath() {
    const QStringList roots = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString base =
        roots.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : roots.first();
    return base + QStringLiteral("/Zembo/telemetry-v1.json");
}

bool ZemboPostHogService::isAnalyticsEnabled(const UserDefaults& defaults) {
    return defaults.boolValue(keys::settings::shareAnonymousAnalytics).value_or(true);
}

bool ZemboPostHogService::computeIsNewInstallation() const {
    // Any sign of earlier use makes the installation old: the first-launch flag, a client ID, a
    // finished tutorial, the history file or a prior launch.
    return !defaults_.boolOr(keys::analytics::hasTrackedFirstLaunch, false) &&
           !defaults_.contains(keys::analytics::clientID) &&
           !defaults_.boolOr(keys::settings::hasCompletedNavigationTutorial, false) &&
           !QFileInfo::exists(historyFilePath_) && !defaults_.boolOr(keys::posthog::hasLaunched, false);
}

void ZemboPostHogService::preferencesDidChange() {
    std::weak_ptr<int> alive = alive_;
    scheduler_.post([this, alive] {
        // alive_ dies with the service, so lock() fails in a task that runs after destruction.
        if (alive.lock()) {
            refresh();
        }
    });
}

void ZemboPostHogService::refresh() {
    // While both hold there is nothing to shut down; the sink itself is created in capture.
    if (enabled_() && configuration_()) {
        return;
    }
    if (sink_) {
        // shutdown runs before the reset, so the sink deletes its own queue while it still exists.
        sink_->shutdown();
    }
    sink_.reset();
    // Runs even without a sink, so a queue from an earlier run is removed once collection is off.
    ZemboPostHogSDKSink::purgePendingQueue(defaults_, storage_);
}

void ZemboPostHogService::capture(ZemboPostHogEvent event, const std::map<QString, QString>& properties) {
    // Refreshing first shuts down a sink whose setting turned off before the posted change task
    // has run.
    refresh();
    if (!enabled_()) {
        return;
    }
    const auto configuration = configuration_();
    if (!configuration) {
        return;
    }
    if (!sink_) {
        // A failed creation leaves sink_ empty, so the next capture tries again.
        sink_ = makeSink_(*configuration);
    }
    PostHogProperties map = toPostHogProperties(properties);
    // These keys are written after the caller's properties, so a caller cannot supply its own
    // version, build or channel.
    map[QStringLiteral("app_version")] = application_.shortVersionOr(QStringLiteral("0.0.0")).toStdString();
    map[QStringLiteral("app_build")] = application_.buildVersionOr(QStringLiteral("0")).toStdString();
    map[QStringLiteral("build_channel")] = "release";
    if (sink_) {
        sink_->capture(rawValue(event), sanitizedProperties(event, map));
    }
}

void ZemboPostHogService::startLifecycle() {
    if (lifecycleStarted_) {
        return;
    }
    lifecycleStarted_ = true;
    // hasLaunched is written before the captures, so a later run sees an old installation even if
    // these captures are dropped.
    defaults_.setBool(keys::posthog::hasLaunched, true);
    if (isNewInstallation_) {
        capture(ZemboPostHogEvent::appFirstLaunch);
    }
    capture(ZemboPostHogEvent::appLaunched);
}

void ZemboPostHogService::endLifecycle() {
    if (!lifecycleStarted_ || lifecycleEnded_) {
        return;
    }
    lifecycleEnded_ = true;
    // Only a live sink under current settings is flushed; a disabled one has already been shut
    // down by refresh.
    if (enabled_() && configuration_() && sink_) {
        sink_->flush();
    }
}

void ZemboPostHogService::notificationAuthorizationStatus(const AuthorizationQuery& ask,
                                                          std::function<void(NotificationAuthorizationStatus)> done) {
    std::weak_ptr<int> alive = alive_;
    Scheduler* scheduler = &scheduler_;
    // The answer may come on any thread; posting moves it to the scheduler, and done runs only if
    // the service still lives.
    ask([scheduler, alive, done = std::move(done)](NotificationAuthorizationStatus status) {
        scheduler->post([alive, done, status] {
            if (alive.lock() && done) {
                done(status);
            }
        });
    });
}

}  // namespace zembo
