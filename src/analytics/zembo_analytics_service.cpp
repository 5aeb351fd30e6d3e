/*
 * Implements the analytics service. Each public operation starts a promise, queues its work on
 * executor_ (an object moved to the service's own thread) and returns the future. That future
 * finishes when the work's Done callback runs. sendEvent is the only path to the network: it
 * checks the sharing setting and the collect address, merges the common parameters with the
 * caller's, and POSTs one Measurement Protocol body. The HttpClient it uses is made on first use
 * as the executor's child. trackLaunch chains events through Done callbacks, so each stored marker
 * is written only after sendEvent has called back. The client id is kept in the vault and mirrored
 * in user defaults.
 */
#include "analytics/zembo_analytics_service.h"
#include "platform/settings_keys.h"

#include "analytics/analytics_requests.h"
#include "net/http_client.h"
#include "platform/logging.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPromise>
#include <QStringDecoder>
#include <QSysInfo>
#include <QThread>
#include <cmath>
#include <sys/utsname.h>

namespace zembo {
namespace {

using nlohmann::json;

template <typename T>
std::shared_ptr<QPromise<T>> startedPromise() {
    // Shared so that queued lambdas and Done callbacks can finish the promise after the caller has
    // returned. start puts the future in the running state.
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

// Whitespace counts as blank, so a secret of " " is treated as missing.
bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

SystemFacts SystemFacts::current() {
    SystemFacts facts;
    facts.osVersionID = QSysInfo::productVersion();
    struct utsname name {};
    // When uname fails, machine stays empty, and commonParametersNow then reports "intel".
    if (uname(&name) == 0) {
        facts.machine = QString::fromLatin1(name.machine);
    }
    return facts;
}

ZemboAnalyticsService::ZemboAnalyticsService(Options options)
    : options_(std::move(options)), thread_(std::make_unique<QThread>()) {
    // Whole Unix seconds, floored, taken once per service instance. A time of 100.9 gives 100, and
    // every event from this instance carries the same id.
    sessionID_ = static_cast<qint64>(std::floor(options_.clock->now().unixSeconds()));
    thread_->setObjectName(QStringLiteral("Zembo.analytics"));
    // executor_ has no parent, so it can move to thread_. Its scheduler runs the client's
    // time-outs on that thread.
    executor_ = new QObject;
    executor_->moveToThread(thread_.get());
    executorScheduler_ = std::make_unique<QtScheduler>(executor_);
    thread_->start();
}

ZemboAnalyticsService::~ZemboAnalyticsService() {
    // The HTTP client lives on the executor and must go there.
    QMetaObject::invokeMethod(
        executor_,
        [this] {
            // Deleting executor_ on its own thread also deletes client_, which is its child.
            delete executor_;
            executor_ = nullptr;
        },
        Qt::BlockingQueuedConnection);
    // The destructor blocks on a queued call, which deadlocks in Qt when made from the receiver's
    // thread, so the service must be destroyed from another thread.
    thread_->quit();
    thread_->wait();
}

void ZemboAnalyticsService::onExecutor(std::function<void()> work) {
    // Queued calls run on the executor in the order they were made.
    QMetaObject::invokeMethod(executor_, std::move(work), Qt::QueuedConnection);
}

bool ZemboAnalyticsService::sharingEnabled() const {
    // An absent value reads as off here; the launch sequence registers true.
    return options_.defaults->boolOr(keys::settings::shareAnonymousAnalytics, false);
}

// --- public operations ---

QFuture<void> ZemboAnalyticsService::track(const QString& name, const std::map<QString, QString>& parameters) {
    auto promise = startedPromise<void>();
    // The future finishes when sendEvent calls back: after the answer, or at once when nothing is
    // sent. It never carries an error.
    onExecutor([this, promise, name, parameters] { sendEvent(name, parameters, [promise] { promise->finish(); }); });
    return promise->future();
}

QFuture<void> ZemboAnalyticsService::trackDailyActive(Date date) {
    auto promise = startedPromise<void>();
    onExecutor([this, promise, date] { dailyActive(date, [promise] { promise->finish(); }); });
    return promise->future();
}

QFuture<void> ZemboAnalyticsService::trackLaunch() {
    auto promise = startedPromise<void>();
    onExecutor([this, promise] {
        const Done finish = [promise] { promise->finish(); };
        // With sharing off, nothing is sent and no launch marker is touched.
        if (!sharingEnabled()) {
            finish();
            return;
        }
        UserDefaults* defaults = options_.defaults;
        const Done launched = [this, finish] {
            sendEvent(QStringLiteral("app_launched"), {},
                      [this, finish] { dailyActive(options_.clock->now(), finish); });
        };
        const Done build = [this, defaults, launched] {
            const QString current = options_.application.buildVersionOr(QStringLiteral("0"));
            const auto stored = defaults->stringValue(keys::analytics::lastSeenBuild);
            // With no stored build, the current one is stored without "app_updated". A stored "41"
            // and a current "42" send "app_updated" before storing "42".
            if (stored && *stored != current) {
                sendEvent(QStringLiteral("app_updated"), {}, [defaults, current, launched] {
                    defaults->setString(keys::analytics::lastSeenBuild, current);
                    launched();
                });
            } else {
                defaults->setString(keys::analytics::lastSeenBuild, current);
                launched();
            }
        };
        // An absent flag reads as false, so a fresh install sends "app_first_launch" first.
        if (!defaults->boolOr(keys::analytics::hasTrackedFirstLaunch, false)) {
            sendEvent(QStringLiteral("app_first_launch"), {}, [defaults, build] {
                defaults->setBool(keys::analytics::hasTrackedFirstLaunch, true);
                build();
            });
        } else {
            build();
        }
    });
    return promise->future();
}

QFuture<json> ZemboAnalyticsService::commonParameters() {
    auto promise = startedPromise<json>();
    onExecutor([this, promise] {
        // Computed on the executor, so it reads the defaults in order with the queued events.
        promise->addResult(commonParametersNow());
        promise->finish();
    });
    return promise->future();
}

QFuture<QString> ZemboAnalyticsService::resolveClientID() {
    auto promise = startedPromise<QString>();
    onExecutor([this, promise] {
        promise->addResult(resolveClientIDNow());
        promise->finish();
    });
    return promise->future();
}

// --- on the executor ---

void ZemboAnalyticsService::dailyActive(Date date, Done done) {
    if (!sharingEnabled()) {
        done();
        return;
    }
    const QString day = dayText(date, options_.timeZone);
    // Days compare as formatted text in the configured zone. A second call on the same day sends
    // nothing.
    if (options_.defaults->stringValue(keys::analytics::lastDailyActiveDate) == day) {
        done();
        return;
    }
    sendEvent(QStringLiteral("daily_active"), {}, [this, day, done] {
        // sendEvent calls back even after a failed transfer, so the day is recorded either way.
        options_.defaults->setString(keys::analytics::lastDailyActiveDate, day);
        done();
    });
}

std::optional<QUrl> ZemboAnalyticsService::collectAddress() const {
    // All three options must be present, and the id and the secret must not be blank.
    if (!options_.collectionBaseURL || !options_.measurementID || !options_.apiSecret ||
        isBlank(*options_.measurementID) || isBlank(*options_.apiSecret)) {
        return std::nullopt;
    }
    QUrl url(options_.collectionBaseURL->trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        return std::nullopt;
    }
    QString path = url.path();
    // Trailing slashes are stripped so the suffix joins cleanly: a base path "/api//" becomes
    // "/api/mp/collect".
    while (path.endsWith('/')) {
        path.chop(1);
    }
    url.setPath(path + QStringLiteral("/mp/collect"));
    // Percent-encoding keeps an "&" or "=" inside the secret from splitting the query. setQuery
    // replaces any query the base address had.
    const QByteArray query = "measurement_id=" + QUrl::toPercentEncoding(*options_.measurementID) +
                             "&api_secret=" + QUrl::toPercentEncoding(*options_.apiSecret);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

void ZemboAnalyticsService::sendEvent(const QString& name, const std::map<QString, QString>& parameters, Done done) {
    if (!sharingEnabled()) {
        done();
        return;
    }
    const auto address = collectAddress();
    if (!address) {
        done();
        return;
    }
    json params = commonParametersNow();
    for (const auto& [key, value] : parameters) {
        // Caller values override common parameters of the same key. Blank values are dropped, so
        // they neither add a key nor override one.
        if (!isBlank(value)) {
            params[key.toStdString()] = value.toStdString();
        }
    }
    // The id is resolved for each event, which also rewrites the mirror each time.
    const json body{{"client_id", resolveClientIDNow().toStdString()},
                    {"non_personalized_ads", true},
                    {"events", json::array({json{{"name", name.toStdString()}, {"params", params}}})}};
    std::string text;
    try {
        // nlohmann's dump throws on invalid UTF-8. Such an event is dropped and still reports
        // done.
        text = body.dump();
    } catch (const json::exception&) {
        done();
        return;
    }
    HttpRequest request;
    request.url = *address;
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    if (!client_) {
        // Made on the executor thread as executor_'s child, so it is deleted with executor_ in the
        // destructor.
        client_ = new HttpClient(executor_);
    }
    // Any answer counts as delivered; only a failed transfer is logged, by
    // its kind: the address carries the API secret.
    client_->start(
        std::move(request), analyticsRequestLimits(options_.requestTimeoutSeconds), *executorScheduler_,
        [name, done](HttpResult result) {
            if (!result.succeeded()) {
                qCWarning(zemboLog).noquote()
                    << QStringLiteral("Zembo analytics failed for %1: %2").arg(name, result.failureDescription());
            }
            done();
        });
}

json ZemboAnalyticsService::commonParametersNow() const {
    const UserDefaults& defaults = *options_.defaults;
    const QString machine = options_.system.machine;
    json params{
        {"app_version", options_.application.shortVersionOr(QStringLiteral("0.0.0")).toStdString()},
        {"app_build", options_.application.buildVersionOr(QStringLiteral("0")).toStdString()},
        {"build_channel", "release"},
        {"macos_version", osVersionTriple(options_.system.osVersionID).toStdString()},
        // Linux names 64-bit ARM "aarch64".
        {"chip_arch", machine.contains(QLatin1String("arm64")) || machine.contains(QLatin1String("aarch64"))
                          ? "apple_silicon"
                          : "intel"},
        {"notification_frequency", textSetting(defaults, keys::settings::notificationFrequency).toStdString()},
        {"engagement_time_msec", 1},
        {"session_id", sessionID_},
    };
    // Country fields are added only when stored and not blank.
    if (auto region = defaults.stringValue(keys::analytics::countryRegion); region && !isBlank(*region)) {
        params["country_region"] = region->toStdString();
    }
    if (auto country = defaults.stringValue(keys::analytics::countryName); country && !isBlank(*country)) {
        params["country_name"] = country->toStdString();
    }
    return params;
}

QString ZemboAnalyticsService::resolveClientIDNow() {
    std::optional<QString> mirror = options_.defaults->stringValue(keys::analytics::clientID);
    if (mirror) {
        *mirror = mirror->trimmed();
        if (mirror->isEmpty()) {
            mirror.reset();
        }
    }
    QString result;
    // Order of preference: the vault's id, then the mirror (copied into the vault), then a new
    // lowercase UUID. Failed vault writes are ignored. The mirror always gets the result, so an
    // installation with no vault keeps its id after the first call.
    if (auto stored = readKeychainClientID()) {
        result = *stored;
    } else if (mirror) {
        // Where the secret store cannot hold the id (often no Secret Service
        // runs on Linux) the mirror keeps it, so one installation keeps one id.
        writeKeychainClientID(*mirror);
        result = *mirror;
    } else {
        result = options_.random->uuidString().toLower();
        writeKeychainClientID(result);
    }
    options_.defaults->setString(keys::analytics::clientID, result);
    return result;
}

std::optional<QString> ZemboAnalyticsService::readKeychainClientID() {
    if (!options_.vault) {
        return std::nullopt;
    }
    const auto data = options_.vault->read();
    // A missing vault, a failed read, invalid UTF-8 or a blank value all return nullopt, which
    // falls back to the mirror.
    if (!data) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(*data);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    const QString id = text.trimmed();
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

bool ZemboAnalyticsService::writeKeychainClientID(const QString& id) {
    // Returns false when no vault is configured.
    return options_.vault && options_.vault->write(id.toUtf8());
}

// --- helpers ---

QString ZemboAnalyticsService::osVersionTriple(const QString& versionID) {
    QStringList parts;
    for (const QString& group : versionID.trimmed().split('.')) {
        bool ok = false;
        const qulonglong number = group.toULongLong(&ok);
        if (!ok || group.isEmpty() || group.startsWith('+') || group.startsWith('-') || parts.size() == 3) {
            break;
        }
        parts << QString::number(number);
    }
    while (parts.size() < 3) {
        parts << QStringLiteral("0");
    }
    return parts.join('.');
}

QString ZemboAnalyticsService::dayText(Date date, const QTimeZone& zone) {
    // The instant is converted into the zone before formatting, so the same moment can be
    // different days in different zones.
    return date.toQDateTime().toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace zembo
