#include "net/http_client.h"

#include "net/content_decoder.h"
#include "net/environment_proxy.h"
#include "net/http_connection.h"
#include "platform/web_address.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QPointer>

#include <algorithm>
#include <optional>

namespace zembo {
namespace {

bool sameName(const QByteArray& a, const char* b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A header name is a token; a value holds no line break or NUL, so no
// header can add lines of its own to the request.
bool sendable(const QByteArray& name, const QByteArray& value) {
    if (name.isEmpty()) {
        return false;
    }
    for (const char c : name) {
        const bool token = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!token) {
            return false;
        }
    }
    return !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

// A request that may go out twice: sending it again has the effect of
// sending it once. Any other (a POST above all) that a server may have read
// is never sent again by the client.
bool mayBeRepeated(const QByteArray& method) {
    return method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "TRACE" || method == "PUT" ||
           method == "DELETE";
}

// Headers the client writes itself.
bool clientsOwn(const QByteArray& name) {
    return sameName(name, "Host") || sameName(name, "Content-Length") || sameName(name, "Connection") ||
           sameName(name, "Transfer-Encoding") || sameName(name, "Proxy-Authorization");
}

quint16 effectivePort(const QUrl& url) {
    return static_cast<quint16>(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           effectivePort(a) == effectivePort(b);
}

// This machine, and only this machine, is reached without a proxy:
// "localhost" and the names below it, and the loopback addresses. A name
// that merely begins with "localhost." (as Qt's own shortcut takes it) is
// resolved by DNS to anywhere, and an answer from outside may name one: it
// goes through the proxy like any other, or the user's address leaks past it.
bool isThisMachine(QString host) {
    if (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive) || QHostAddress(host).isLoopback();
}

// The way to the address: where the system's proxy settings are in use (the
// program sets none of its own), direct to this machine, else the proxy the
// environment names for it, else the desktop's; where the application set
// its own proxy or factory, the one that gives. The first in the list it can
// use, as the network access manager would take it. Nothing when that proxy
// cannot be used: the request must not leave without it.
std::optional<HttpOrigin> originFor(const QUrl& url) {
    HttpOrigin origin;
    origin.tls = url.scheme() == QLatin1String("https");
    origin.host = url.host();
    origin.port = effectivePort(url);
    const bool systemProxies = QNetworkProxyFactory::usesSystemConfiguration();
    if (systemProxies && isThisMachine(url.host())) {
        return origin;
    }
    const EnvironmentProxy named = systemProxies ? environmentProxyFor(url) : EnvironmentProxy();
    QList<QNetworkProxy> proxies;
    switch (named.kind) {
        case EnvironmentProxy::Kind::unset:
            // The desktop's settings asked directly: Qt's global lookup would
            // send any name beginning with "localhost." past them first.
            proxies = systemProxies ? QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url))
                                    : QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
            break;
        case EnvironmentProxy::Kind::direct: return origin;
        case EnvironmentProxy::Kind::proxy: proxies = {named.proxy}; break;
        case EnvironmentProxy::Kind::unusable: return std::nullopt;
    }
    if (proxies.isEmpty()) {
        return origin;
    }
    for (const QNetworkProxy& proxy : proxies) {
        switch (proxy.type()) {
            case QNetworkProxy::NoProxy:
            case QNetworkProxy::DefaultProxy: return origin;
            case QNetworkProxy::Socks5Proxy: origin.socketProxy = proxy; return origin;
            case QNetworkProxy::HttpProxy:
                // TLS through a tunnel the proxy opens; plain requests to
                // the proxy itself.
                origin.socketProxy = proxy;
                origin.forwardProxy = !origin.tls;
                return origin;
            case QNetworkProxy::HttpCachingProxy:
                if (!origin.tls) {
                    origin.socketProxy = proxy;
                    origin.forwardProxy = true;
                    return origin;
                }
                break;
            case QNetworkProxy::FtpCachingProxy: break;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QByteArray> httpHeader(const HttpHeaders& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

void removeHttpHeader(HttpHeaders& headers, const QByteArray& name) {
    headers.erase(
        std::remove_if(headers.begin(), headers.end(),
                       [&](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; }),
        headers.end());
}

QString HttpResult::failureDescription() const {
    switch (failure) {
        case HttpFailure::none: return {};
        case HttpFailure::badRequest:
            return QStringLiteral("unsupportedURL: not an absolute http or https address, or a header it cannot send");
        case HttpFailure::hostNotFound: return QStringLiteral("cannotFindHost: the host name does not resolve");
        case HttpFailure::connectionRefused: return QStringLiteral("cannotConnectToHost: the connection was refused");
        case HttpFailure::unreachable: return QStringLiteral("cannotConnectToHost: no route to the host");
        case HttpFailure::proxyFailed: return QStringLiteral("cannotConnectToHost: the proxy failed the connection");
        case HttpFailure::secureConnectionFailed:
            return QStringLiteral("secureConnectionFailed: the secure connection could not be made");
        case HttpFailure::connectionLost:
            return QStringLiteral("networkConnectionLost: the connection ended before the answer was whole");
        case HttpFailure::notHttp:
            return QStringLiteral("badServerResponse: the answer is no HTTP answer or passes the bounds of one");
        case HttpFailure::tooLarge:
            return QStringLiteral("dataLengthExceedsMaximum: the answer is longer than its limit");
        case HttpFailure::badRedirect:
            return QStringLiteral("httpTooManyRedirects: a redirect it may not follow, or too many");
        case HttpFailure::timedOut: return QStringLiteral("timedOut: the request timed out");
        case HttpFailure::cancelled: return QStringLiteral("cancelled: the request was cancelled");
    }
    return {};
}

// ---------------------------------------------------------------------------
// One request, from its start to its completion, across its redirects.

class HttpExchange final : public HttpExchangeListener, public std::enable_shared_from_this<HttpExchange> {
public:
    HttpExchange(HttpClient* client, HttpRequest request, HttpLimits limits, Scheduler& scheduler,
                 HttpClient::Completion completion)
        : client_(client),
          request_(std::move(request)),
          limits_(limits),
          scheduler_(scheduler),
          completion_(std::move(completion)) {}

    void start() {
        bool valid = isAbsoluteWebAddress(request_.url);
        for (const auto& [name, value] : request_.headers) {
            valid = valid && sendable(name, value);
        }
        if (!valid) {
            finishWith(HttpFailure::badRequest);
            return;
        }
        std::weak_ptr<HttpExchange> weak = weak_from_this();
        totalTimer_ = scheduler_.after(limits_.total, [weak] {
            if (auto self = weak.lock()) {
                self->finishWith(HttpFailure::timedOut);
            }
        });
        send();
    }

    void cancel() { finishWith(HttpFailure::cancelled); }
    bool finished() const { return finished_; }

    // While it waits for a connection: to which origin.
    const QString& waitingFor() const { return waitingFor_; }
    // A connection to its origin may be free now.
    void resume() { send(waitingFresh_); }

    // The client is going away: no completion, no more work.
    void drop() {
        completion_ = nullptr;
        finished_ = true;
        stopTimers();
        if (connection_) {
            connection_->abort();
        }
        connection_ = nullptr;
    }

    // --- what the connection tells ---

    void exchangeActive() override { armIdle(); }

    void answerHead(const HttpAnswerReader& reader) override {
        result_.status = reader.status();
        result_.headers = reader.headers();
        if (followRedirect()) {
            return;
        }
        bool announced = false;
        const qint64 length =
            httpHeader(result_.headers, "Content-Length").value_or(QByteArray()).toLongLong(&announced);
        if (announced && length > limits_.maxBodyBytes) {
            finishWith(HttpFailure::tooLarge);
            return;
        }
        if (decodes_) {
            decoder_ =
                ContentDecoder::forCoding(httpHeader(result_.headers, "Content-Encoding").value_or(QByteArray()));
        }
    }

    void answerBody(const char* data, qsizetype size) override {
        rawBytes_ += size;
        if (decoder_) {
            const auto takeWithinLimit = [this](const char* piece, qsizetype n) {
                take(piece, n);
                return result_.bodyBytes <= limits_.maxBodyBytes;
            };
            if (!decoder_->feed(data, size, takeWithinLimit)) {
                finishWith(HttpFailure::notHttp);
                return;
            }
        } else {
            take(data, size);
        }
        if (rawBytes_ > limits_.maxBodyBytes || result_.bodyBytes > limits_.maxBodyBytes) {
            finishWith(HttpFailure::tooLarge);
        }
    }

    void answerComplete(const HttpAnswerReader&) override {
        if (decoder_ && !decoder_->finished()) {
            finishWith(HttpFailure::notHttp);  // the coded body stopped short
            return;
        }
        releaseConnection();
        finish(std::move(result_));
    }

    void exchangeFailed(HttpFailure failure, bool retry) override {
        releaseConnection();
        if (retry && !retried_ && mayBeRepeated(request_.method)) {
            retried_ = true;
            send(true);
            return;
        }
        finishWith(failure);
    }

private:
    // One request of the exchange: the first, a redirect's, or the one sent
    // again on a new connection (`fresh`).
    void send(bool fresh = false) {
        result_ = HttpResult();
        decoder_.reset();
        rawBytes_ = 0;
        const std::optional<HttpOrigin> origin = originFor(request_.url);
        if (!origin) {
            finishWith(HttpFailure::proxyFailed);
            return;
        }
        HttpConnection* connection = client_->connectionFor(*origin, fresh);
        if (!connection) {
            // The origin has all the connections it may have: this one
            // waits its turn, bounded by the request's deadline alone.
            waitingFor_ = origin->key();
            waitingFresh_ = fresh;
            client_->wait(shared_from_this());
            return;
        }
        connection_ = connection;
        armIdle();
        // The exchange may fail at once; this exchange stays alive through it.
        auto self = shared_from_this();
        connection_->exchange(head(*origin), request_.body, HttpAnswerReader::framingBoundFor(limits_.maxBodyBytes),
                              this);
    }

    QByteArray head(const HttpOrigin& origin) {
        const QUrl& url = request_.url;
        QByteArray target;
        if (origin.forwardProxy) {
            target = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment).toEncoded();
        } else {
            target = url.path(QUrl::FullyEncoded).toLatin1();
            if (target.isEmpty()) {
                target = "/";
            }
            if (url.hasQuery()) {
                target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
            }
        }
        QByteArray head = request_.method + ' ' + target + " HTTP/1.1\r\nHost: " +
                          url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
        for (const auto& [name, value] : request_.headers) {
            if (!clientsOwn(name)) {
                head += name + ": " + value + "\r\n";
            }
        }
        if (!httpHeader(request_.headers, "User-Agent")) {
            head += "User-Agent: Mozilla/5.0\r\n";  // what Qt's network access manager sent
        }
        decodes_ = !httpHeader(request_.headers, "Accept-Encoding");
        if (decodes_) {
            head += "Accept-Encoding: gzip, deflate\r\n";
        }
        head += "Connection: keep-alive\r\n";
        if (origin.forwardProxy && !origin.socketProxy.user().isEmpty()) {
            const QByteArray credentials =
                (origin.socketProxy.user() + QLatin1Char(':') + origin.socketProxy.password()).toUtf8();
            head += "Proxy-Authorization: Basic " + credentials.toBase64() + "\r\n";
        }
        const bool sendsBody = !request_.body.isEmpty() || request_.method == "POST" || request_.method == "PUT" ||
                               request_.method == "PATCH";
        if (sendsBody) {
            head += "Content-Length: " + QByteArray::number(request_.body.size()) + "\r\n";
        }
        return head + "\r\n";
    }

    // Follows the answer when it is a redirect the request takes; true when
    // the answer is done with (followed, or failed).
    bool followRedirect() {
        const int status = result_.status;
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        const std::optional<QByteArray> location = httpHeader(result_.headers, "Location");
        if (!redirect || !location || request_.redirects == HttpRedirects::never) {
            return false;
        }
        const QUrl target = request_.url.resolved(QUrl::fromEncoded(*location)).adjusted(QUrl::RemoveFragment);
        const bool allowed =
            isAbsoluteWebAddress(target) && redirects_ < request_.maxRedirects &&
            (request_.redirects == HttpRedirects::sameOrigin
                 ? sameOrigin(request_.url, target)
                 : !(request_.url.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http")));
        if (!allowed) {
            finishWith(HttpFailure::badRedirect);
            return true;
        }
        ++redirects_;
        retried_ = false;
        // The rest of this answer is not wanted: its connection goes.
        if (connection_) {
            connection_->discard();
            connection_ = nullptr;
        }
        if (status == 303 || ((status == 301 || status == 302) && request_.method == "POST")) {
            request_.method = "GET";
            request_.body.clear();
            removeHttpHeader(request_.headers, "Content-Type");
        }
        if (!sameOrigin(request_.url, target)) {
            // Credentials meant for one server are not handed to another.
            removeHttpHeader(request_.headers, "Authorization");
            removeHttpHeader(request_.headers, "Cookie");
        }
        request_.url = target;
        send();
        return true;
    }

    void take(const char* data, qsizetype size) {
        result_.bodyBytes += size;
        if (limits_.keepBody && result_.bodyBytes <= limits_.maxBodyBytes) {
            result_.body.append(data, size);
        }
    }

    void armIdle() {
        if (finished_) {
            return;
        }
        if (idleTimer_) {
            idleTimer_->cancel();
        }
        std::weak_ptr<HttpExchange> weak = weak_from_this();
        idleTimer_ = scheduler_.after(limits_.idle, [weak] {
            if (auto self = weak.lock()) {
                self->finishWith(HttpFailure::timedOut);
            }
        });
    }

    void stopTimers() {
        if (idleTimer_) {
            idleTimer_->cancel();
        }
        if (totalTimer_) {
            totalTimer_->cancel();
        }
    }

    void releaseConnection() {
        if (HttpConnection* connection = connection_.data()) {
            connection_ = nullptr;
            if (client_) {
                client_->release(connection, scheduler_);
            }
        }
    }

    void finishWith(HttpFailure failure) {
        if (finished_) {
            return;
        }
        if (connection_) {
            connection_->discard();
            connection_ = nullptr;
        }
        HttpResult result;
        result.failure = failure;
        finish(std::move(result));
    }

    void finish(HttpResult result) {
        if (finished_) {
            return;
        }
        finished_ = true;
        stopTimers();
        decoder_.reset();
        auto self = shared_from_this();
        if (client_) {
            auto& active = client_->active_;
            active.erase(std::remove(active.begin(), active.end(), self), active.end());
        }
        // Always from the event loop: never inside start() or cancel(), nor
        // inside a socket's signal.
        scheduler_.post([client = client_, completion = std::move(completion_), result = std::move(result)]() mutable {
            if (client && completion) {
                completion(std::move(result));
            }
        });
        completion_ = nullptr;
    }

    QPointer<HttpClient> client_;
    HttpRequest request_;
    const HttpLimits limits_;
    Scheduler& scheduler_;
    HttpClient::Completion completion_;
    QPointer<HttpConnection> connection_;
    ScheduledTaskHandle idleTimer_;
    ScheduledTaskHandle totalTimer_;
    HttpResult result_;
    std::unique_ptr<ContentDecoder> decoder_;
    qint64 rawBytes_ = 0;
    int redirects_ = 0;
    QString waitingFor_;
    bool waitingFresh_ = false;
    bool retried_ = false;
    bool decodes_ = false;
    bool finished_ = false;
};

// ---------------------------------------------------------------------------

void HttpTask::cancel() { exchange_->cancel(); }

bool HttpTask::isFinished() const { return exchange_->finished(); }

HttpClient::HttpClient(QObject* parent, int maxConnectionsPerOrigin)
    : QObject(parent), maxConnectionsPerOrigin_(std::max(1, maxConnectionsPerOrigin)) {}

HttpClient::~HttpClient() {
    for (const auto& exchange : std::exchange(active_, {})) {
        exchange->drop();
    }
    for (auto& [key, idle] : idle_) {
        idle.expiry->cancel();
    }
}

std::shared_ptr<HttpTask> HttpClient::start(HttpRequest request, HttpLimits limits, Scheduler& scheduler,
                                            Completion completion) {
    auto exchange = std::make_shared<HttpExchange>(this, std::move(request), limits, scheduler, std::move(completion));
    active_.push_back(exchange);
    exchange->start();
    return std::shared_ptr<HttpTask>(new HttpTask(exchange));
}

bool HttpClient::hasRoomFor(const QString& originKey) const {
    // A kept connection serves, or is closed to make room for a new one.
    const auto open = open_.find(originKey);
    return open == open_.end() || open->second < maxConnectionsPerOrigin_ || idle_.count(originKey) > 0;
}

HttpConnection* HttpClient::connectionFor(const HttpOrigin& origin, bool fresh) {
    const QString key = origin.key();
    // The connection used last first: it is the likeliest to be open still.
    while (!fresh) {
        auto [first, last] = idle_.equal_range(key);
        if (first == last) {
            break;
        }
        const auto newest = std::prev(last);
        Idle idle = newest->second;
        idle_.erase(newest);
        idle.expiry->cancel();
        if (idle.connection->reusable()) {
            return idle.connection;
        }
        idle.connection->discard();
    }
    if (!hasRoomFor(key)) {
        return nullptr;
    }
    if (const auto open = open_.find(key); open != open_.end() && open->second >= maxConnectionsPerOrigin_) {
        // A new connection in place of the one kept longest.
        const auto oldest = idle_.find(key);
        Idle idle = oldest->second;
        idle_.erase(oldest);
        idle.expiry->cancel();
        idle.connection->discard();
    }
    auto* connection = new HttpConnection(origin, this);
    ++open_[key];
    QPointer<HttpConnection> guard(connection);
    connection->setOnIdleClose([this, guard] {
        if (guard) {
            forget(guard);
        }
    });
    connection->setOnDiscard([this, key] {
        if (--open_[key] <= 0) {
            open_.erase(key);
        }
        startWaitingSoon();
    });
    return connection;
}

void HttpClient::wait(const std::shared_ptr<HttpExchange>& exchange) { waiting_.push_back(exchange); }

void HttpClient::startWaitingSoon() {
    if (startQueued_ || waiting_.empty()) {
        return;
    }
    // Not inside the call that freed a connection: that may be an
    // exchange's own ending, or a connection's reading.
    startQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            startQueued_ = false;
            startWaiting();
        },
        Qt::QueuedConnection);
}

void HttpClient::startWaiting() {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const std::shared_ptr<HttpExchange> exchange = it->lock();
        if (!exchange || exchange->finished()) {
            it = waiting_.erase(it);
        } else if (!hasRoomFor(exchange->waitingFor())) {
            ++it;
        } else {
            it = waiting_.erase(it);
            exchange->resume();
        }
    }
}

void HttpClient::release(HttpConnection* connection, Scheduler& scheduler) {
    if (!connection->reusable()) {
        connection->discard();
        return;
    }
    if (idle_.size() >= static_cast<std::size_t>(kMaxKeptConnections)) {
        const auto oldest = std::min_element(
            idle_.begin(), idle_.end(), [](const auto& a, const auto& b) { return a.second.keptAt < b.second.keptAt; });
        Idle idle = oldest->second;
        idle_.erase(oldest);
        idle.expiry->cancel();
        idle.connection->discard();
    }
    QPointer<HttpClient> self(this);
    QPointer<HttpConnection> guard(connection);
    ScheduledTaskHandle expiry = scheduler.after(kKeepIdleSeconds, [self, guard] {
        if (self && guard) {
            self->forget(guard);
        }
    });
    idle_.emplace(connection->origin().key(), Idle{connection, std::move(expiry), ++kept_});
    startWaitingSoon();
}

void HttpClient::forget(HttpConnection* connection) {
    for (auto it = idle_.begin(); it != idle_.end(); ++it) {
        if (it->second.connection == connection) {
            it->second.expiry->cancel();
            idle_.erase(it);
            break;
        }
    }
    connection->discard();
}

void HttpClient::closeIdleConnections() {
    for (auto& [key, idle] : std::exchange(idle_, {})) {
        idle.expiry->cancel();
        idle.connection->discard();
    }
}

}  // namespace zembo
