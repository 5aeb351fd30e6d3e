#pragma once

#include "analytics/application_info.h"
#include "analytics/product_analytics.h"
#include "analytics/zembo_posthog_configuration.h"
#include "analytics/zembo_posthog_sdk_sink.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace zembo {

// The notification centre's authorization status, numbered as the
// notification flows expect it.
enum class NotificationAuthorizationStatus {
    notDetermined = 0,
    denied = 1,
    authorized = 2,
    provisional = 3,
    ephemeral = 4,
};

// The one entry point for product events. It collects only while the user's
// sharing setting is on and a valid token and host are configured; the
// moment either stops holding it shuts the client down and deletes its
// queue, so nothing collected before an opt-out is sent later. Lives on the
// main thread.
class ZemboPostHogService final : public ProductAnalytics {
public:
    using EnabledBinding = std::function<bool()>;
    using ConfigurationBinding = std::function<std::optional<ZemboPostHogConfiguration>()>;
    using MakeSinkBinding = std::function<std::unique_ptr<ZemboPostHogSink>(const ZemboPostHogConfiguration&)>;

    struct Options {
        // Empty: isAnalyticsEnabled over the defaults.
        EnabledBinding enabled{};
        // Empty: no configuration, so nothing is collected.
        ConfigurationBinding configuration{};
        // Empty: a ZemboPostHogSDKSink in `storage` on `clientEnvironment`,
        // all of whose parts must then be given.
        MakeSinkBinding makeSink{};
        PostHogStorage storage{};
        PostHogClientEnvironment clientEnvironment{};
        QString historyFilePath = defaultHistoryFilePath();
        ApplicationInfo application = ApplicationInfo::current();
    };

    ZemboPostHogService(UserDefaults& defaults, Scheduler& scheduler, Options options);
    ~ZemboPostHogService() override;
    ZemboPostHogService(const ZemboPostHogService&) = delete;
    ZemboPostHogService& operator=(const ZemboPostHogService&) = delete;

    // Records the start of this run (first launch of a new installation, then
    // the launch); acts once per process.
    void startLifecycle();
    // Flushes the client at the end of the run; acts once, after startLifecycle.
    void endLifecycle();
    void capture(ZemboPostHogEvent event, const std::map<QString, QString>& properties = {}) override;
    // Re-reads the sharing setting and the configuration; shuts collection
    // down when either fails.
    void refresh();
    std::set<ZemboPostHogEvent>& activeFailures() override { return activeFailures_; }

    // Set by a notification-permission flow while its request is open.
    bool notificationRequestInFlight = false;
    // Asks for the authorization status through `ask` (which may answer on
    // any thread) and hands it to `done` on the main thread.
    using AuthorizationQuery = std::function<void(std::function<void(NotificationAuthorizationStatus)>)>;
    void notificationAuthorizationStatus(const AuthorizationQuery& ask,
                                         std::function<void(NotificationAuthorizationStatus)> done);

    // The sharing test: a stored boolean decides, anything else counts as on.
    static bool isAnalyticsEnabled(const UserDefaults& defaults);
    // The history file of the telemetry store, tested only for existence.
    static QString defaultHistoryFilePath();

    ZemboPostHogSink* sink() const { return sink_.get(); }
    bool lifecycleEnded() const { return lifecycleEnded_; }

private:
    bool computeIsNewInstallation() const;
    void preferencesDidChange();

    UserDefaults& defaults_;
    Scheduler& scheduler_;
    EnabledBinding enabled_;
    ConfigurationBinding configuration_;
    MakeSinkBinding makeSink_;
    PostHogStorage storage_;
    QString historyFilePath_;
    ApplicationInfo application_;
    std::unique_ptr<ZemboPostHogSink> sink_;
    std::unique_ptr<QObject> preferenceObservation_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool lifecycleStarted_ = false;
    bool lifecycleEnded_ = false;
    std::set<ZemboPostHogEvent> activeFailures_;
    bool isNewInstallation_ = false;
};

}  // namespace zembo
