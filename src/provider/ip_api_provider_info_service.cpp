/*
 * Runs one provider lookup as two requests held by a ProviderLookupTask. The first is a GET to the
 * IP lookup endpoint. Once its answer decodes with status "success", the second is the logo
 * enrichment for the details built from it. Every path ends in ProviderLookupTask::finish, which
 * delivers the result at most once and releases both requests. The service keeps only the
 * endpoint, a logo service copy, the client and the scheduler; all per-lookup state lives in the
 * task.
 */
#include "provider/ip_api_provider_info_service.h"

#include "provider/provider_details_builder.h"

namespace zembo {
namespace {

// Time-out and cancellation keep their kind, and an answer that was not HTTP counts as a bad
// server response. Every other failure kind falls to the default and is reported as transport.
ProviderLookupError errorFor(const HttpResult& outcome) {
    switch (outcome.failure) {
        case HttpFailure::timedOut: return {ProviderLookupError::Kind::timedOut, outcome.failureDescription()};
        case HttpFailure::cancelled: return {ProviderLookupError::Kind::cancelled, outcome.failureDescription()};
        case HttpFailure::notHttp: return {ProviderLookupError::Kind::badServerResponse, outcome.failureDescription()};
        default: break;
    }
    return {ProviderLookupError::Kind::transport, outcome.failureDescription()};
}

}  // namespace

// Cancels whichever request is still held; the result then arrives through that request's
// completion and finish. Once finished, both handles are gone and this returns at once.
void ProviderLookupTask::cancel() {
    if (finished_) {
        return;
    }
    if (lookup_) {
        lookup_->cancel();
    }
    if (enrichment_) {
        enrichment_->cancel();
    }
}

// finished_ is set and the completion is moved out before the call. So a finish or cancel reached
// from inside the completion returns at once, and a second result is never delivered.
void ProviderLookupTask::finish(ProviderLookupResult result) {
    if (finished_) {
        return;
    }
    finished_ = true;
    lookup_.reset();
    enrichment_.reset();
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) {
        completion(std::move(result));
    }
}

// A missing base-URL setting reads as an empty string, which endpointFor turns into an empty
// endpoint.
IPAPIProviderInfoService::IPAPIProviderInfoService(const AppConfig& config, HttpClient& client, Scheduler& scheduler)
    : IPAPIProviderInfoService(endpointFor(config.valueOr(QString::fromLatin1(AppConfig::kIPAPIBaseURL), QString())),
                               TessivoLogoService(config, client, scheduler), client, scheduler) {}

IPAPIProviderInfoService::IPAPIProviderInfoService(const QUrl& endpoint, TessivoLogoService logoService,
                                                   HttpClient& client, Scheduler& scheduler)
    : endpoint_(endpoint), logoService_(std::move(logoService)), client_(&client), scheduler_(&scheduler) {}

QUrl IPAPIProviderInfoService::endpointFor(const QString& baseURL) {
    QUrl url(baseURL.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + QLatin1String(kLookupPath));
    url.setQuery(QString::fromLatin1(kFieldsQuery));
    url.setFragment(QString());
    return url;
}

std::shared_ptr<ProviderLookupTask> IPAPIProviderInfoService::lookupProviderDetails(const QString& fallbackName,
                                                                                    Completion completion) const {
    auto task = std::make_shared<ProviderLookupTask>();
    task->completion_ = std::move(completion);

    // A plain GET: no headers, cache rules or redirects of its own.
    HttpRequest request;
    request.url = endpoint_;
    HttpLimits limits;
    limits.idle = kRequestTimeout;
    limits.total = kTotalTimeout;
    limits.maxBodyBytes = kMaxAnswerBytes;
    // The callback captures this copy and the name, not this, so it never reaches the service
    // object when the answer arrives.
    const TessivoLogoService logoService = logoService_;
    task->lookup_ =
        client_->start(std::move(request), limits, *scheduler_, [task, logoService, fallbackName](HttpResult outcome) {
            if (!outcome.succeeded()) {
                task->finish({std::nullopt, errorFor(outcome)});
                return;
            }
            if (!outcome.isHTTPSuccess()) {
                const QString status = QString::number(outcome.status);
                task->finish(
                    {std::nullopt, ProviderLookupError{ProviderLookupError::Kind::badServerResponse,
                                                       QStringLiteral("badServerResponse: HTTP status ") + status}});
                return;
            }
            QString decodingError;
            const std::optional<IPAPIResponse> answer = IPAPIResponse::decode(outcome.body, &decodingError);
            if (!answer) {
                task->finish({std::nullopt, ProviderLookupError{ProviderLookupError::Kind::decoding, decodingError}});
                return;
            }
            // An absent status also compares unequal to "success", so it fails as apiFailure with
            // the service's message or the fixed text.
            if (answer->status != QStringLiteral("success")) {
                task->finish({std::nullopt, ProviderLookupError::apiFailure(
                                                answer->message.value_or(QStringLiteral("ip-api lookup failed")))});
                return;
            }
            ProviderDetails details = buildProviderDetails(*answer, fallbackName);
            const QString description = enrichmentDescription(details);
            // details is captured by copy in a mutable lambda so the logo, present or not, can be
            // moved in; the lookup succeeds even without a logo.
            task->enrichment_ =
                logoService.fetchProviderLogoURL(description, [task, details](std::optional<QUrl> logo) mutable {
                    details.logoURL = std::move(logo);
                    task->finish({std::move(details), std::nullopt});
                });
        });
    return task;
}

}  // namespace zembo
