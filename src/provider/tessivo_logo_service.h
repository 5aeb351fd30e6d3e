#pragma once

#include "platform/app_config.h"
#include "platform/scheduler.h"
#include "net/http_client.h"
#include "telemetry/model/provider_details.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace zembo {

// The enrichment request body: {"raw_description": "..."}.
struct TessivoEnrichRequest {
    QString rawDescription;
    // Compact JSON; throws nlohmann::json::exception when it cannot be encoded.
    QByteArray encode() const;
};

struct TessivoData {
    std::optional<QString> originalDescription;
    std::optional<QString> logo;
};

// The enrichment answer. Every key is optional; null reads as absent and a
// value of the wrong JSON type fails the whole answer.
struct TessivoEnrichResult {
    std::optional<bool> matched;
    std::optional<QString> merchantName;
    std::optional<double> confidence;
    std::optional<TessivoData> data;

    static std::optional<TessivoEnrichResult> decode(const QByteArray& body, QString* error = nullptr);
};

// Where the enrichment key may come from, in order of precedence; the first
// that is not blank wins.
struct TessivoKeySources {
    // The application's own information list. Linux applications carry none,
    // so this stays empty unless a caller supplies one.
    std::optional<QString> applicationInfo;
    // The process environment's TESSIVO_API_KEY.
    std::optional<QString> environment;
    // The deployment's configured key (never built in).
    std::optional<QString> configured;

    // TESSIVO_API_KEY as set (a blank one counts as absent, so the config
    // file's key still applies), and the config file's key.
    static TessivoKeySources from(const AppConfig& config);
};

// The first source with a key that is not blank, or nothing.
std::optional<QString> enrichmentAPIKey(const TessivoKeySources& sources);

// The display name and full name, trimmed, blanks and case-insensitive
// repeats dropped, joined by one space.
QString enrichmentDescription(const ProviderDetails& details);

// Finds a provider logo through the enrichment service. Best effort: every
// failure ends without a logo and is never an error for the caller; the
// answers and some failures are printed to standard output. Requests go
// through the HTTP client given, of the main thread.
class TessivoLogoService {
public:
    static constexpr const char* kEnrichPath = "/enrichment-api/v1/enrich";
    // Longest wait for the next bytes, and for the whole exchange, in seconds.
    static constexpr double kRequestTimeout = 7.0;
    static constexpr double kResourceTimeout = 10.0;
    // The answer is a small object; anything past this is no answer.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    // The endpoint is kTessivoBaseURL with the enrichment path, the key comes
    // from kTessivoAPIKey. Must be created on the main thread.
    TessivoLogoService(const AppConfig& config, HttpClient& client, Scheduler& scheduler);
    TessivoLogoService(const QUrl& endpoint, TessivoKeySources keys, HttpClient& client, Scheduler& scheduler);

    // The service's address from a base address; empty when the base is not
    // https (plain http only to this machine), since the key travels with
    // every request.
    static QUrl endpointFor(const QString& baseURL);

    const QUrl& endpoint() const { return endpoint_; }
    std::optional<QString> enrichmentAPIKey() const;

    using Completion = std::function<void(std::optional<QUrl>)>;
    // Asks for the logo of the description. The completion runs once on the
    // main thread, never inside this call. Returns the request in flight so a
    // caller can cancel it, or null when no request was sent (no key, no
    // endpoint or a blank description).
    std::shared_ptr<HttpTask> fetchProviderLogoURL(const QString& description, Completion completion) const;

private:
    QUrl endpoint_;
    TessivoKeySources keys_;
    HttpClient* client_;
    Scheduler* scheduler_;
};

}  // namespace zembo
