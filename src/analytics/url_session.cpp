#include "analytics/url_session.h"

#include "analytics/zembo_posthog_transport.h"
#include "platform/network_guard.h"
#include "platform/reply_size_limit.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace zembo {

// --- values ---

std::optional<QByteArray> URLRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

void URLRequest::removeHeader(const QByteArray& name) {
    headers.erase(std::remove_if(headers.begin(), headers.end(),
                                 [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; }),
                  headers.end());
}

void URLRequest::setHeader(const QByteArray& name, const QByteArray& value) {
    removeHeader(name);
    headers.emplace_back(name, value);
}

URLError URLError::withCode(int code) {
    switch (code) {
        case kCancelled: return {code, QStringLiteral("cancelled")};
        case kBadURL: return {code, QStringLiteral("unsupported URL")};
        case kTimedOut: return {code, QStringLiteral("The request timed out.")};
        case kUnsupportedURL: return {code, QStringLiteral("unsupported URL")};
        case kCannotFindHost: return {code, QStringLiteral("A server with the specified hostname could not be found.")};
        case kCannotConnectToHost: return {code, QStringLiteral("Could not connect to the server.")};
        case kNetworkConnectionLost: return {code, QStringLiteral("The network connection was lost.")};
        case kBadServerResponse: return {code, QStringLiteral("The server returned a bad response.")};
        case kDataLengthExceedsMaximum: return {code, QStringLiteral("The answer exceeds the maximum size allowed.")};
        case kSecureConnectionFailed:
            return {code,
                    QStringLiteral("An SSL error has occurred and a secure connection to the server cannot be made.")};
        default: return {code, QStringLiteral("The operation couldn't be completed.")};
    }
}

URLSessionConfiguration URLSessionConfiguration::defaultConfiguration() {
    URLSessionConfiguration configuration;
    configuration.protocolClasses = std::vector<QString>{};
    return configuration;
}

// --- tasks ---

namespace {

// Qt's error strings can carry the request address (and so a key); only the
// kind of error is kept.
int urlErrorCode(QNetworkReply::NetworkError error, bool cancelledByCaller) {
    switch (error) {
        case QNetworkReply::OperationCanceledError:
            // Qt reports its transfer time-out as a cancellation.
            return cancelledByCaller ? URLError::kCancelled : URLError::kTimedOut;
        case QNetworkReply::TimeoutError: return URLError::kTimedOut;
        case QNetworkReply::ConnectionRefusedError: return URLError::kCannotConnectToHost;
        case QNetworkReply::HostNotFoundError: return URLError::kCannotFindHost;
        case QNetworkReply::RemoteHostClosedError: return URLError::kNetworkConnectionLost;
        case QNetworkReply::SslHandshakeFailedError: return URLError::kSecureConnectionFailed;
        case QNetworkReply::ProtocolUnknownError: return URLError::kUnsupportedURL;
        case QNetworkReply::ProtocolInvalidOperationError: return URLError::kBadURL;
        default: return URLError::kUnknown;
    }
}

}  // namespace

// What both kinds of task share: the completion runs once, and then the
// session lets go of the task.
template <typename Derived>
class URLSession::Task : public URLSessionDataTask, public std::enable_shared_from_this<Derived> {
protected:
    Task(std::weak_ptr<URLSession> session, URLRequest request, DataTaskCompletion completion)
        : session_(std::move(session)), request_(std::move(request)), completion_(std::move(completion)) {}

    void finish(std::optional<QByteArray> data, std::optional<URLResponse> response, std::optional<URLError> error) {
        if (done_) {
            return;
        }
        done_ = true;
        auto keepAlive = this->shared_from_this();
        auto completion = std::move(completion_);
        completion_ = nullptr;
        if (completion) {
            completion(std::move(data), std::move(response), std::move(error));
        }
        if (auto session = session_.lock()) {
            session->taskFinished(this);
        }
    }

    std::weak_ptr<URLSession> session_;
    URLRequest request_;
    DataTaskCompletion completion_;
    bool done_ = false;
};

class URLSession::NetworkTask final : public URLSession::Task<URLSession::NetworkTask> {
public:
    NetworkTask(std::weak_ptr<URLSession> session, URLRequest request, DataTaskCompletion completion)
        : Task(std::move(session), std::move(request), std::move(completion)) {}

    ~NetworkTask() override {
        if (reply_) {
            QObject::disconnect(reply_, nullptr, nullptr, nullptr);
            reply_->abort();
            reply_->deleteLater();
        }
    }

    void resume() override {
        if (started_ || done_) {
            return;
        }
        started_ = true;
        auto session = session_.lock();
        if (!session || session->invalidated_) {
            finish(std::nullopt, std::nullopt, URLError::withCode(URLError::kCancelled));
            return;
        }
        const QString scheme = request_.url.scheme();
        if (!request_.url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            finish(std::nullopt, std::nullopt, URLError::withCode(URLError::kUnsupportedURL));
            return;
        }
        QNetworkRequest request(request_.url);
        for (const auto& [name, value] : request_.headers) {
            request.setRawHeader(name, value);
        }
        const double timeout = std::min(request_.timeoutInterval, session->configuration_.timeoutIntervalForRequest);
        request.setTransferTimeout(static_cast<int>(std::lround(std::max(0.001, timeout) * 1000.0)));
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        reply_ = session->network()->sendCustomRequest(request, request_.method, request_.body);
        std::weak_ptr<NetworkTask> weak = weak_from_this();
        QObject::connect(reply_, &QNetworkReply::finished, reply_, [weak] {
            if (auto self = weak.lock()) {
                self->replyFinished();
            }
        });
        limitReplySize(*reply_, URLSessionConfiguration::kMaximumAnswerBytes, [weak] {
            if (auto self = weak.lock(); self && self->reply_) {
                self->tooLarge_ = true;
                self->reply_->abort();  // finishes through replyFinished
            }
        });
        // On the reply's thread, and gone with the reply.
        auto* deadline = new QTimer(reply_);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply_, [weak] {
            if (auto self = weak.lock(); self && self->reply_) {
                self->deadlinePassed_ = true;
                self->reply_->abort();  // finishes through replyFinished
            }
        });
        deadline->start(static_cast<int>(
            std::lround(std::clamp(session->configuration_.timeoutIntervalForResource, 0.001, 86400.0) * 1000.0)));
    }

    void cancel() override {
        if (done_) {
            return;
        }
        cancelledByCaller_ = true;
        if (reply_) {
            reply_->abort();  // finishes through replyFinished
        }
        if (!done_) {
            finish(std::nullopt, std::nullopt, URLError::withCode(URLError::kCancelled));
        }
    }

private:
    void replyFinished() {
        QPointer<QNetworkReply> reply = reply_;
        reply_.clear();
        if (!reply) {
            return;
        }
        reply->deleteLater();
        if (tooLarge_) {
            finish(std::nullopt, std::nullopt, URLError::withCode(URLError::kDataLengthExceedsMaximum));
            return;
        }
        if (deadlinePassed_) {
            finish(std::nullopt, std::nullopt, URLError::withCode(URLError::kTimedOut));
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && reply->error() != QNetworkReply::OperationCanceledError) {
            URLResponse response;
            response.statusCode = status.toInt();
            for (const auto& pair : reply->rawHeaderPairs()) {
                response.headers.emplace_back(pair.first, pair.second);
            }
            finish(reply->readAll(), response, std::nullopt);
            return;
        }
        finish(std::nullopt, std::nullopt, URLError::withCode(urlErrorCode(reply->error(), cancelledByCaller_)));
    }

    QPointer<QNetworkReply> reply_;
    bool started_ = false;
    bool cancelledByCaller_ = false;
    bool tooLarge_ = false;
    bool deadlinePassed_ = false;
};

// A task of a session whose configuration lists the gate: the request is
// loaded through a protocol instance, which reports back here.
class URLSession::ProtocolTask final : public URLSession::Task<URLSession::ProtocolTask>, public URLProtocolClient {
public:
    ProtocolTask(std::weak_ptr<URLSession> session, URLRequest request, DataTaskCompletion completion)
        : Task(std::move(session), std::move(request), std::move(completion)) {}

    void resume() override {
        if (protocol_ || done_) {
            return;
        }
        auto session = session_.lock();
        if (!session || session->invalidated_) {
            finish(std::nullopt, std::nullopt, URLError::withCode(URLError::kCancelled));
            return;
        }
        auto self = shared_from_this();
        protocol_ = ZemboPostHogURLProtocol::make(ZemboPostHogURLProtocol::canonicalRequestForRequest(request_),
                                                  std::weak_ptr<URLProtocolClient>(self));
        protocol_->startLoading();
    }

    void cancel() override {
        if (done_) {
            return;
        }
        auto self = shared_from_this();
        if (protocol_) {
            protocol_->stopLoading();
        }
        finish(std::nullopt, std::nullopt, URLError::withCode(URLError::kCancelled));
    }

    void didReceiveResponse(ZemboPostHogURLProtocol&, const URLResponse& response) override { response_ = response; }
    void didLoadData(ZemboPostHogURLProtocol&, const QByteArray& data) override {
        data_ = data_.value_or(QByteArray()) + data;
    }
    void didFinishLoading(ZemboPostHogURLProtocol&) override {
        if (!response_) {
            finish(std::nullopt, std::nullopt, URLError::withCode(URLError::kBadServerResponse));
            return;
        }
        finish(data_.value_or(QByteArray()), response_, std::nullopt);
    }
    void didFailWithError(ZemboPostHogURLProtocol&, const URLError& error) override {
        finish(std::nullopt, std::nullopt, error);
    }

private:
    std::shared_ptr<ZemboPostHogURLProtocol> protocol_;
    std::optional<URLResponse> response_;
    std::optional<QByteArray> data_;
};

// --- session ---

URLSession::URLSession(URLSessionConfiguration configuration) : configuration_(std::move(configuration)) {}

URLSession::~URLSession() {
    // Tasks that outlive their session must not touch its network manager.
    auto tasks = std::move(outstanding_);
    outstanding_.clear();
    tasks.clear();
}

std::shared_ptr<URLSession> URLSession::make(URLSessionConfiguration configuration) {
    return std::shared_ptr<URLSession>(new URLSession(std::move(configuration)));
}

bool URLSession::routesThroughGate() const {
    if (!configuration_.protocolClasses) {
        return false;
    }
    const auto& classes = *configuration_.protocolClasses;
    return std::find(classes.begin(), classes.end(), QString::fromLatin1(ZemboPostHogURLProtocol::kClassName)) !=
           classes.end();
}

QNetworkAccessManager* URLSession::network() {
    if (!network_) {
        network_ = std::make_unique<QNetworkAccessManager>();
        network_->setAutoDeleteReplies(false);
        guardNetworkManager(*network_);
    }
    return network_.get();
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(URLRequest request, DataTaskCompletion completion) {
    std::shared_ptr<URLSessionDataTask> task;
    if (routesThroughGate() && ZemboPostHogURLProtocol::canInitWithRequest(request)) {
        task = std::make_shared<ProtocolTask>(weak_from_this(), std::move(request), std::move(completion));
    } else {
        task = std::make_shared<NetworkTask>(weak_from_this(), std::move(request), std::move(completion));
    }
    outstanding_.push_back(task);
    return task;
}

void URLSession::invalidateAndCancel() {
    invalidated_ = true;
    auto tasks = outstanding_;
    for (auto& task : tasks) {
        task->cancel();
    }
}

void URLSession::taskFinished(URLSessionDataTask* task) {
    outstanding_.erase(
        std::remove_if(outstanding_.begin(), outstanding_.end(), [task](const auto& t) { return t.get() == task; }),
        outstanding_.end());
}

std::size_t URLSession::outstandingTaskCount() const { return outstanding_.size(); }

}  // namespace zembo
