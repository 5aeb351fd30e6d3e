#pragma once

#include "platform/app_config.h"
#include "platform/scheduler.h"
#include "net/http_client.h"
#include "provider/tessivo_logo_service.h"
#include "telemetry/model/provider_details.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace zembo {

// Why a provider lookup failed. `apiFailure` is the service's own refusal
// (its message, or "ip-api lookup failed"); the other kinds are the
// transport, the HTTP status and the answer's decoding.
struct ProviderLookupError {
    enum class Kind {
        transport,          // no connection, DNS, TLS, an unusable address, an answer far too long
        timedOut,           // no bytes for the request time-out, or the whole lookup took too long
        cancelled,          // the lookup was cancelled
        badServerResponse,  // not an HTTP answer, or a status outside 200 to 299
        decoding,           // not JSON, or a field of the wrong type
        apiFailure,         // the answer's status was not "success"
    };
    Kind kind = Kind::transport;
    QString message;

    static ProviderLookupError apiFailure(const QString& message) { return {Kind::apiFailure, message}; }
    bool isCancellation() const { return kind == Kind::cancelled; }
};

// Either the details or the error.
struct ProviderLookupResult {
    std::optional<ProviderDetails> details;
    std::optional<ProviderLookupError> error;
    bool succeeded() const { return details.has_value(); }
};

// One lookup in flight. Dropping the handle does not stop the lookup.
class ProviderLookupTask {
public:
    // Ends the lookup soon. While the IP lookup itself is in flight, the
    // completion runs with a cancelled error; once only the logo enrichment
    // is left, that is cut short and the details come back without a logo.
    // The completion never runs inside cancel().
    void cancel();

private:
    friend class IPAPIProviderInfoService;
    void finish(ProviderLookupResult result);

    std::function<void(ProviderLookupResult)> completion_;
    std::shared_ptr<HttpTask> lookup_;
    std::shared_ptr<HttpTask> enrichment_;
    bool finished_ = false;
};

// Asks the IP lookup service who provides the current public internet path
// and turns the answer into ProviderDetails with a logo from the enrichment
// service. Requests go through the HTTP client given, of the main thread.
class IPAPIProviderInfoService {
public:
    static constexpr const char* kLookupPath = "/json/";
    // Exactly the fields of IPAPIResponse.
    static constexpr const char* kFieldsQuery =
        "fields=status,message,query,isp,org,as,asname,city,regionName,country,countryCode,mobile,proxy,hosting";
    // Longest wait for the next bytes of the answer, in seconds.
    static constexpr double kRequestTimeout = 60.0;
    // Longest the whole lookup may take, in seconds, so an answer that
    // trickles in byte by byte cannot hold the lookup open for hours.
    static constexpr double kTotalTimeout = 120.0;
    // The answer is about 300 bytes; anything past this is no answer.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    // The endpoint comes from kIPAPIBaseURL, the logo service from the same
    // configuration. Must be created on the main thread.
    IPAPIProviderInfoService(const AppConfig& config, HttpClient& client, Scheduler& scheduler);
    IPAPIProviderInfoService(const QUrl& endpoint, TessivoLogoService logoService, HttpClient& client,
                             Scheduler& scheduler);

    // The base address with the lookup path and the fields query; the
    // service speaks plain HTTP. Empty when the base is no web address.
    static QUrl endpointFor(const QString& baseURL);

    const QUrl& endpoint() const { return endpoint_; }
    const TessivoLogoService& logoService() const { return logoService_; }

    using Completion = std::function<void(ProviderLookupResult)>;
    // Starts one lookup for the network whose provider name the store knows
    // as `fallbackName`. Call on the main thread; the completion runs there
    // exactly once, never inside this call, after the logo enrichment has
    // answered or given up.
    std::shared_ptr<ProviderLookupTask> lookupProviderDetails(const QString& fallbackName, Completion completion) const;

private:
    QUrl endpoint_;
    TessivoLogoService logoService_;
    HttpClient* client_;
    Scheduler* scheduler_;
};

}  // namespace zembo
