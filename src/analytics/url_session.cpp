/*
 * Implements the URL layer's header helpers, error texts and two kinds of data task behind one
 * interface. dataTask picks a ProtocolTask when the configuration lists the gate's class name and
 * the gate accepts the request; otherwise it picks a NetworkTask, which sends the request through
 * the session's HttpClient. Both kinds end through Task::finish, which runs the completion at most
 * once and then asks the session to drop the task from outstanding_. That list keeps each task
 * alive until it finishes. invalidateAndCancel cancels the listed tasks and makes any later resume
 * fail with the cancelled error.
 */
#include "analytics/url_session.h"

#include "analytics/zembo_posthog_transport.h"
#include "net/http_client.h"

#include <algorithm>

namespace zembo {

// --- values ---

std::optional<QByteArray> URLRequest::header(const QByteArray& name) const {
    // Names compare case-insensitively and the first match wins, so a later duplicate added
    // straight to headers is not returned.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

// Erase-remove drops every entry with that name in any case and keeps the remaining headers in
// order.
void URLRequest::removeHeader(const QByteArray& name) {
    headers.erase(std::remove_if(headers.begin(), headers.end(),
                                 [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; }),
                  headers.end());
}

// Removing first turns this into a replace: afterwards exactly one entry of that name exists, at
// the end of the list.
void URLRequest::setHeader(const QByteArray& name, const QByteArray& value) {
    removeHeader(name);
    headers.emplace_back(name, value);
}

// Each text names only the kind of error, never the request. kBadURL and kUnsupportedURL share a
// text. Any unlisted code, including kUnknown and kHTTPTooManyRedirects, gets the generic text but
// keeps its own code.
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
    // The list is engaged but empty, so routesThroughGate returns false and every task goes to the
    // network.
    configuration.protocolClasses = std::vector<QString>{};
    return configuration;
}

// --- tasks ---

namespace {

// Only the kind of failure is kept: an address may carry a key.
int urlErrorCode(HttpFailure failure) {
    // Refused, unreachable and proxy failures all collapse to kCannotConnectToHost. none is the
    // success value, so reaching this function with it falls through to kUnknown, like any value
    // not listed.
    switch (failure) {
        case HttpFailure::cancelled: return URLError::kCancelled;
        case HttpFailure::timedOut: return URLError::kTimedOut;
        case HttpFailure::badRequest: return URLError::kUnsupportedURL;
        case HttpFailure::hostNotFound: return URLError::kCannotFindHost;
        case HttpFailure::connectionRefused:
        case HttpFailure::unreachable:
        case HttpFailure::proxyFailed: return URLError::kCannotConnectToHost;
        case HttpFailure::connectionLost: return URLError::kNetworkConnectionLost;
        case HttpFailure::secureConnectionFailed: return URLError::kSecureConnectionFailed;
        case HttpFailure::notHttp: return URLError::kBadServerResponse;
        case HttpFailure::tooLarge: return URLError::kDataLengthExceedsMaximum;
        case HttpFailure::badRedirect: return URLError::kHTTPTooManyRedirects;
        case HttpFailure::none: break;
    }
    return URLError::kUnknown;
}

// Seconds as the client takes them: above nothing, below a day.
double bounded(double seconds) { return std::clamp(seconds, 0.001, 86400.0); }

}  // namespace

// What both kinds of task share: the completion runs once, and then the
// session lets go of the task.
template <typename Derived>
class URLSession::Task : public URLSessionDataTask, public std::enable_shared_from_this<Derived> {
protected:
    Task(std::weak_ptr<URLSession> session, URLRequest request, DataTaskCompletion completion)
        : session_(std::move(session)), request_(std::move(request)), completion_(std::move(completion)) {}

    // done_ makes every call after the first a no-op, for example a cancel that arrives after the
    // answer.
    void finish(std::optional<QByteArray> data, std::optional<URLResponse> response, std::optional<URLError> error) {
        if (done_) {
            return;
        }
        done_ = true;
        // taskFinished erases the session's shared_ptr, which may be the last owner; this
        // reference keeps the task alive until finish returns.
        auto keepAlive = this->shared_from_this();
        // The completion is moved out and emptied before it runs. A completion that cancels or
        // resumes its own task then meets done_ and has nothing left to call.
        auto completion = std::move(completion_);
        completion_ = nullptr;
        if (completion) {
            completion(std::move(data), std::move(response), std::move(error));
        }
        // When the session is already gone there is no list to leave, and the task simply ends.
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

    // Stops a transfer still running when the task is destroyed, for example when the session
    // drops its list. The client's callback holds only a weak pointer, so a late answer finds no
    // task.
    ~NetworkTask() override {
        if (inFlight_) {
            inFlight_->cancel();
        }
    }

    // Runs at most once. A task cancelled before it was resumed stays finished.
    void resume() override {
        if (started_ || done_) {
            return;
        }
        started_ = true;
        auto session = session_.lock();
        // The completion runs synchronously inside resume here, before resume returns.
        if (!session || session->invalidated_) {
            finish(std::nullopt, std::nullopt, URLError::withCode(URLError::kCancelled));
            return;
        }
        const QString scheme = request_.url.scheme();
        // Only http and https reach the client. An "ftp" URL, for example, fails with
        // kUnsupportedURL and makes no network call.
        if (!request_.url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            finish(std::nullopt, std::nullopt, URLError::withCode(URLError::kUnsupportedURL));
            return;
        }
        HttpRequest request;
        request.url = request_.url;
        request.method = request_.method;
        request.headers = request_.headers;
        request.body = request_.body;
        HttpLimits limits;
        // The shorter of the request's and the session's time-outs, clamped to 0.001–86400
        // seconds. A request with 30 and a session with 60 gives 30; a request with 0 gives 0.001.
        limits.idle = bounded(std::min(request_.timeoutInterval, session->configuration_.timeoutIntervalForRequest));
        limits.total = bounded(session->configuration_.timeoutIntervalForResource);
        limits.maxBodyBytes = URLSessionConfiguration::kMaximumAnswerBytes;
        // The weak pointer lets an unanswered transfer leave the task's lifetime to the session
        // list. The session's scheduler runs the client's time-outs.
        std::weak_ptr<NetworkTask> weak = weak_from_this();
        inFlight_ =
            session->network().start(std::move(request), limits, session->scheduler_, [weak](HttpResult result) {
                if (auto self = weak.lock()) {
                    self->answered(std::move(result));
                }
            });
    }

    // Stopping the transfer first means no answer races with the cancelled completion. Any later
    // answer would reach finish and find done_ already set.
    void cancel() override {
        if (done_) {
            return;
        }
        if (inFlight_) {
            inFlight_->cancel();
        }
        finish(std::nullopt, std::nullopt, URLError::withCode(URLError::kCancelled));
    }

private:
    void answered(HttpResult result) {
        // Cleared first so the destructor does not cancel a transfer that has already ended.
        inFlight_.reset();
        if (!result.succeeded()) {
            // On failure the completion gets only the mapped code and its fixed text. Data and
            // response are delivered only together.
            finish(std::nullopt, std::nullopt, URLError::withCode(urlErrorCode(result.failure)));
            return;
        }
        URLResponse response;
        response.statusCode = result.status;
        response.headers = std::move(result.headers);
        finish(std::move(result.body), std::move(response), std::nullopt);
    }

    std::shared_ptr<HttpTask> inFlight_;
    bool started_ = false;
};

// A task of a session whose configuration lists the gate: the request is
// loaded through a protocol instance, which reports back here.
class URLSession::ProtocolTask final : public URLSession::Task<URLSession::ProtocolTask>, public URLProtocolClient {
public:
    ProtocolTask(std::weak_ptr<URLSession> session, URLRequest request, DataTaskCompletion completion)
        : Task(std::move(session), std::move(request), std::move(completion)) {}

    void resume() override {
        // A protocol_ that is already set marks the task as started, so resume runs the load at
        // most once.
        if (protocol_ || done_) {
            return;
        }
        auto session = session_.lock();
        if (!session || session->invalidated_) {
            finish(std::nullopt, std::nullopt, URLError::withCode(URLError::kCancelled));
            return;
        }
        // The protocol gets the task only as a weak client while the task owns the protocol, so
        // the two do not keep each other alive.
        auto self = shared_from_this();
        protocol_ = ZemboPostHogURLProtocol::make(ZemboPostHogURLProtocol::canonicalRequestForRequest(request_),
                                                  std::weak_ptr<URLProtocolClient>(self));
        protocol_->startLoading();
    }

    void cancel() override {
        if (done_) {
            return;
        }
        // Held because stopLoading or finish may drop the session's reference to this task.
        auto self = shared_from_this();
        if (protocol_) {
            protocol_->stopLoading();
        }
        finish(std::nullopt, std::nullopt, URLError::withCode(URLError::kCancelled));
    }

    void didReceiveResponse(ZemboPostHogURLProtocol&, const URLResponse& response) override { response_ = response; }
    void didLoadData(ZemboPostHogURLProtocol&, const QByteArray& data) override {
        // Chunks are appended in order of arrival. data_ stays disengaged until the first chunk.
        data_ = data_.value_or(QByteArray()) + data;
    }
    void didFinishLoading(ZemboPostHogURLProtocol&) override {
        // Finishing without a response is treated as a bad server response. A response with no
        // data completes with an empty body.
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

URLSession::URLSession(URLSessionConfiguration configuration, Scheduler& scheduler)
    : configuration_(std::move(configuration)), scheduler_(scheduler) {}

URLSession::~URLSession() {
    // Tasks that outlive their session must not touch its HTTP client.
    auto tasks = std::move(outstanding_);
    // The moved-from vector is cleared so that it is defined as empty.
    outstanding_.clear();
    // Tasks held only by the session are destroyed here, in the destructor body, before network_
    // is destroyed with the members. Their destructors cancel transfers while the client still
    // exists.
    tasks.clear();
}

std::shared_ptr<URLSession> URLSession::make(URLSessionConfiguration configuration, Scheduler& scheduler) {
    // The constructor is private, so make_shared cannot reach it. A shared_ptr owner is required
    // for weak_from_this in dataTask.
    return std::shared_ptr<URLSession>(new URLSession(std::move(configuration), scheduler));
}

bool URLSession::routesThroughGate() const {
    // No list at all and a list without the gate's class name both send requests to the network.
    if (!configuration_.protocolClasses) {
        return false;
    }
    const auto& classes = *configuration_.protocolClasses;
    return std::find(classes.begin(), classes.end(), QString::fromLatin1(ZemboPostHogURLProtocol::kClassName)) !=
           classes.end();
}

HttpClient& URLSession::network() {
    // The client is created on the first network resume, so a session whose tasks all go through
    // the gate never makes one.
    if (!network_) {
        network_ = std::make_unique<HttpClient>();
    }
    return *network_;
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(URLRequest request, DataTaskCompletion completion) {
    std::shared_ptr<URLSessionDataTask> task;
    if (routesThroughGate() && ZemboPostHogURLProtocol::canInitWithRequest(request)) {
        task = std::make_shared<ProtocolTask>(weak_from_this(), std::move(request), std::move(completion));
    } else {
        task = std::make_shared<NetworkTask>(weak_from_this(), std::move(request), std::move(completion));
    }
    // The task is listed before it is returned and does nothing until resume.
    outstanding_.push_back(task);
    return task;
}

void URLSession::invalidateAndCancel() {
    invalidated_ = true;
    // A copy is iterated because each cancel calls taskFinished, which erases from outstanding_.
    // dataTask still lists tasks made afterwards, and their resume fails with the cancelled error.
    auto tasks = outstanding_;
    for (auto& task : tasks) {
        task->cancel();
    }
}

void URLSession::taskFinished(URLSessionDataTask* task) {
    // Matches by address. An unknown pointer leaves the list unchanged.
    outstanding_.erase(
        std::remove_if(outstanding_.begin(), outstanding_.end(), [task](const auto& t) { return t.get() == task; }),
        outstanding_.end());
}

std::size_t URLSession::outstandingTaskCount() const { return outstanding_.size(); }

}  // namespace zembo
