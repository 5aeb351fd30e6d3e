#pragma once

#include "analytics/analytics_tracker.h"
#include "analytics/application_info.h"
#include "analytics/client_id_vault.h"
#include "platform/clock.h"
#include "platform/random_source.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"

#include <QFuture>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

class QThread;
class QObject;

namespace zembo {

class HttpClient;

// The machine facts that go with every Google Analytics event.
struct SystemFacts {
    QString osVersionID;  // os-release VERSION_ID, e.g. "12" or "22.04"
    QString machine;      // uname's machine field, e.g. "x86_64"
    static SystemFacts current();
};

// Sends anonymous usage events to the Google Analytics Measurement Protocol,
// one POST per event, and keeps the anonymous client id, the session id and
// the launch bookkeeping. Its operations run one at a time on a thread of
// their own (while one waits for an answer, another may run); callers get a
// future and never an error. Nothing is sent, and nothing stored, while the
// sharing setting is off or no measurement id, API secret and collection
// address are configured.
class ZemboAnalyticsService final : public AnalyticsTracker {
public:
    struct Options {
        UserDefaults* defaults = nullptr;
        Clock* clock = nullptr;
        RandomSource* random = nullptr;
        std::shared_ptr<ClientIDVault> vault{};
        std::optional<QString> measurementID{};
        std::optional<QString> apiSecret{};
        std::optional<QString> collectionBaseURL{};  // "/mp/collect" is added
        ApplicationInfo application{};
        SystemFacts system{};
        QTimeZone timeZone = QTimeZone::systemTimeZone();
        double requestTimeoutSeconds = 60.0;
    };

    explicit ZemboAnalyticsService(Options options);
    ~ZemboAnalyticsService() override;
    ZemboAnalyticsService(const ZemboAnalyticsService&) = delete;
    ZemboAnalyticsService& operator=(const ZemboAnalyticsService&) = delete;

    // First launch (once ever), update (when the build changed), launch and
    // daily active, in that order, each awaiting the previous.
    QFuture<void> trackLaunch();
    // "daily_active" when the date's local day differs from the stored one.
    QFuture<void> trackDailyActive(Date date);
    QFuture<void> track(const QString& name, const std::map<QString, QString>& parameters = {}) override;
    // The parameters added to every event (texts and integers).
    QFuture<nlohmann::json> commonParameters();
    // The anonymous client id; refreshes the secret store and the mirror.
    QFuture<QString> resolveClientID();

    // The operating system's version as three numbers ("12" gives "12.0.0").
    static QString osVersionTriple(const QString& versionID);
    // Formats a date as the local calendar day "yyyy-MM-dd".
    static QString dayText(Date date, const QTimeZone& zone);

private:
    using Done = std::function<void()>;
    void onExecutor(std::function<void()> work);
    bool sharingEnabled() const;
    void sendEvent(const QString& name, const std::map<QString, QString>& parameters, Done done);
    void dailyActive(Date date, Done done);
    nlohmann::json commonParametersNow() const;
    QString resolveClientIDNow();
    std::optional<QString> readKeychainClientID();
    bool writeKeychainClientID(const QString& id);
    std::optional<QUrl> collectAddress() const;

    Options options_;
    qint64 sessionID_ = 0;
    std::unique_ptr<QThread> thread_;
    QObject* executor_ = nullptr;
    std::unique_ptr<QtScheduler> executorScheduler_;  // runs the client's time-outs on the executor
    HttpClient* client_ = nullptr;                    // the executor's child, made and used there
};

}  // namespace zembo
