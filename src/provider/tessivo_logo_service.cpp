/*
 * Asks a remote enrichment service for a provider's logo address and checks what comes back. A
 * service holds an endpoint built by endpointFor and a set of key sources. Each
 * fetchProviderLogoURL call picks a key, encodes the trimmed description as a JSON body, posts it
 * through the shared HTTP client, and gives the completion either a checked web address or
 * nothing. The early exits that send no request also reach the completion through the scheduler,
 * the same scheduler the client is given.
 */
#include "provider/tessivo_logo_service.h"

#include "platform/logging.h"
#include "provider/json_fields.h"

#include <QHostAddress>
#include <QStringDecoder>
#include <algorithm>

namespace zembo {
namespace {

std::optional<QString> nonBlank(const std::optional<QString>& text) {
    // The text is trimmed before the blank test, and the trimmed copy is what is returned, so a
    // key padded with spaces is sent without them.
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return text->trimmed();
}

// A text in the debug form of the diagnostics: double quotes, with quotes
// and backslashes escaped. Control characters are escaped by printLine.
QString quoted(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

std::optional<QString> decodeUTF8(const QByteArray& bytes) {
    // Stateless decoding reports an incomplete sequence at the end as an error, so a body cut
    // inside a character prints as nil.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// A logo is fetched later by the views: only an absolute web address is
// accepted, never file:, data: or the like.
std::optional<QUrl> logoAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return std::nullopt;
    }
    return url;
}

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

QByteArray TessivoEnrichRequest::encode() const {
    // toStdString hands the description to the JSON value as UTF-8; dump() is the step that may
    // throw, and fetchProviderLogoURL catches that.
    const nlohmann::json body = {{"raw_description", rawDescription.toStdString()}};
    const std::string text = body.dump();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<TessivoEnrichResult> TessivoEnrichResult::decode(const QByteArray& body, QString* error) {
    try {
        const nlohmann::json root = json_fields::parseObject(body);
        TessivoEnrichResult result;
        result.matched = json_fields::boolean(root, "matched");
        result.merchantName = json_fields::text(root, "merchantName");
        result.confidence = json_fields::number(root, "confidence");
        // When the answer has no "data" object, result.data stays empty, which later ends the
        // lookup without a logo.
        if (const nlohmann::json* data = json_fields::object(root, "data")) {
            TessivoData nested;
            nested.originalDescription = json_fields::text(*data, "originalDescription");
            nested.logo = json_fields::text(*data, "logo");
            result.data = nested;
        }
        return result;
    } catch (const JsonDecodingError& failure) {
        if (error) {
            *error = failure.description();
        }
        return std::nullopt;
    }
}

TessivoKeySources TessivoKeySources::from(const AppConfig& config) {
    TessivoKeySources sources;
    // One key name is read from both the environment and the config file; applicationInfo is never
    // filled here.
    const QString key = QString::fromLatin1(AppConfig::kTessivoAPIKey);
    sources.environment = config.environmentValue(key);
    sources.configured = config.fileValue(key);
    return sources;
}

std::optional<QString> enrichmentAPIKey(const TessivoKeySources& sources) {
    if (auto key = nonBlank(sources.applicationInfo)) {
        return key;
    }
    if (auto key = nonBlank(sources.environment)) {
        return key;
    }
    if (sources.configured && !sources.configured->isEmpty()) {
        return sources.configured;
    }
    return std::nullopt;
}

QString enrichmentDescription(const ProviderDetails& details) {
    QStringList kept;
    // Display name first, then full name. For example, "Acme" and "ACME" give "Acme", while "Acme"
    // and "Acme Fibre" give "Acme Acme Fibre", because only whole-name repeats are dropped.
    for (const QString* name : {&details.displayName, &details.fullName}) {
        const QString trimmed = name->trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        const bool repeated = std::any_of(kept.cbegin(), kept.cend(), [&](const QString& earlier) {
            return earlier.compare(trimmed, Qt::CaseInsensitive) == 0;
        });
        if (!repeated) {
            kept << trimmed;
        }
    }
    return kept.join(QLatin1Char(' '));
}

// A missing base address reads as an empty string, so endpointFor returns an empty URL and every
// fetch ends without a request.
TessivoLogoService::TessivoLogoService(const AppConfig& config, HttpClient& client, Scheduler& scheduler)
    : TessivoLogoService(endpointFor(config.valueOr(QString::fromLatin1(AppConfig::kTessivoBaseURL), QString())),
                         TessivoKeySources::from(config), client, scheduler) {}

TessivoLogoService::TessivoLogoService(const QUrl& endpoint, TessivoKeySources keys, HttpClient& client,
                                       Scheduler& scheduler)
    : endpoint_(endpoint),
      keys_(std::move(keys)),
      // The HTTP client keeps no cookie, cache or credential: the session
      // is ephemeral as it is.
      client_(&client),
      scheduler_(&scheduler) {}

QUrl TessivoLogoService::endpointFor(const QString& baseURL) {
    QUrl url(baseURL.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return {};
    }
    const bool secure = url.scheme() == QLatin1String("https");
    const bool local = url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
    if (!secure && !local) {
        return {};
    }
    // Trailing slashes are dropped before the enrichment path is added: a base path "/v2//"
    // becomes "/v2/enrichment-api/v1/enrich", and an empty path becomes
    // "/enrichment-api/v1/enrich". Any query or fragment of the base is removed.
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + QLatin1String(kEnrichPath));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

std::optional<QString> TessivoLogoService::enrichmentAPIKey() const { return zembo::enrichmentAPIKey(keys_); }

std::shared_ptr<HttpTask> TessivoLogoService::fetchProviderLogoURL(const QString& description,
                                                                   Completion completion) const {
    const std::optional<QString> key = enrichmentAPIKey();
    const QString text = description.trimmed();
    if (!key || text.isEmpty() || endpoint_.isEmpty()) {
        // Posting, rather than calling directly, keeps the completion out of this call, so a
        // caller that stores the returned null task first still sees its own state settled.
        scheduler_->post([completion = std::move(completion)] { completion(std::nullopt); });
        return nullptr;
    }

    QByteArray body;
    try {
        body = TessivoEnrichRequest{text}.encode();
    } catch (const nlohmann::json::exception& error) {
        printLine(QStringLiteral("encodingFailed: ") + QString::fromUtf8(error.what()));
        scheduler_->post([completion = std::move(completion)] { completion(std::nullopt); });
        return nullptr;
    }

    HttpRequest request;
    request.url = endpoint_;
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + key->toUtf8()}};
    request.body = body;
    // The key goes to the configured host only.
    request.redirects = HttpRedirects::sameOrigin;

    HttpLimits limits;
    limits.idle = kRequestTimeout;
    limits.total = kResourceTimeout;
    limits.maxBodyBytes = kMaxAnswerBytes;
    return client_->start(
        std::move(request), limits, *scheduler_, [completion = std::move(completion)](HttpResult outcome) {
            // A transport failure, such as a timeout or an oversized body, is printed. A reply
            // whose HTTP status is not a success ends quietly below.
            if (!outcome.succeeded()) {
                printLine(outcome.failureDescription());
                completion(std::nullopt);
                return;
            }
            if (!outcome.isHTTPSuccess()) {
                completion(std::nullopt);
                return;
            }
            // The body is printed in its debug form before parsing, so an answer that fails to
            // parse still shows up in the output.
            const std::optional<QString> bodyText = decodeUTF8(outcome.body);
            printLine(QStringLiteral("\"string\" ") +
                      (bodyText ? QStringLiteral("Optional(") + quoted(*bodyText) + QLatin1Char(')')
                                : QStringLiteral("nil")));
            QString error;
            const std::optional<TessivoEnrichResult> result = TessivoEnrichResult::decode(outcome.body, &error);
            if (!result) {
                printLine(error);
                completion(std::nullopt);
                return;
            }
            // A matched answer without a logo, or one whose logo is null, ends without a logo and
            // is not treated as a failure.
            if (!result->data || !result->data->logo) {
                completion(std::nullopt);
                return;
            }
            const QString logo = result->data->logo->trimmed();
            if (logo.isEmpty()) {
                completion(std::nullopt);
                return;
            }
            // The logo must be an absolute http or https address with a host. Anything else is
            // printed as nil and passed on as nothing.
            const std::optional<QUrl> address = logoAddress(logo);
            printLine(address ? QStringLiteral("Optional(") + address->toString(QUrl::FullyEncoded) + QLatin1Char(')')
                              : QStringLiteral("nil"));
            completion(address);
        });
}

}  // namespace zembo
