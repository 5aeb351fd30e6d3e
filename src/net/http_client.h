#pragma once

#include "net/http_types.h"
#include "platform/scheduler.h"

#include <QObject>
#include <QString>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace zembo {

class HttpConnection;
class HttpExchange;
struct HttpOrigin;
class HttpTask;

// The one HTTP client of the program: every request that leaves it (the IP
// lookup, the enrichment, logos, analytics, the speed test) goes through
// one of these, so every answer is bounded in every phase, plain or TLS:
// its head by the answer reader (64 KiB, 8 KiB a line, interim answers
// included), its body and the body's framing by the request's limit, its
// time by the request's idle wait and its deadline.
//
// HTTP/1.1 on Qt's sockets, on the thread that made the client, without
// blocking it; TLS verified as Qt's default configuration says; the proxy
// the environment names for the address as curl reads it, where Qt's proxy
// settings are the system's, else the one those settings give (the
// desktop's, or the application's own proxy or factory); gzip and
// deflate answers decoded; redirects followed as the request allows, never
// to anything but http or https. At most a few connections are open to
// one origin at a time, as a browser keeps them; further requests to it
// wait their turn, in the order they came. A connection whose answer left
// it clean is kept for the next request to the same origin for a while,
// and only so many are kept; when one closes under a request before any
// byte of its answer, only a request that may be repeated (not a POST: the
// server may have read it) goes out again on a new one. No cookie, cache or
// credential is kept.
class HttpClient final : public QObject {
public:
    // How long a kept connection waits for a next request.
    static constexpr double kKeepIdleSeconds = 30.0;
    // Connections open to one origin at a time, unless the client is made
    // with another number.
    static constexpr int kMaxConnectionsPerOrigin = 6;
    // Connections kept for later requests, to all origins together; the
    // one kept longest goes first.
    static constexpr int kMaxKeptConnections = 16;

    explicit HttpClient(QObject* parent = nullptr, int maxConnectionsPerOrigin = kMaxConnectionsPerOrigin);
    // Ends every request in flight; their completions never run.
    ~HttpClient() override;

    using Completion = std::function<void(HttpResult)>;
    // Starts a request. Time-outs run on the scheduler, which must run
    // tasks on this client's thread; the completion runs there exactly
    // once, later, never inside start() or cancel(). Dropping the handle
    // does not stop the request.
    std::shared_ptr<HttpTask> start(HttpRequest request, HttpLimits limits, Scheduler& scheduler,
                                    Completion completion);

    // Closes the connections kept for later requests.
    void closeIdleConnections();

private:
    friend class HttpExchange;
    // A connection to the origin: a kept one unless `fresh`, or a new one;
    // none while the origin has all the connections it may have.
    HttpConnection* connectionFor(const HttpOrigin& origin, bool fresh);
    // connectionFor would give one now.
    bool hasRoomFor(const QString& originKey) const;
    // The exchange waits for a connection to its origin; it goes on once
    // one is free.
    void wait(const std::shared_ptr<HttpExchange>& exchange);
    // Starts, from the event loop, the waiting exchanges that may go now.
    void startWaitingSoon();
    void startWaiting();
    // The request is done with the connection: kept for later or closed.
    void release(HttpConnection* connection, Scheduler& scheduler);
    void forget(HttpConnection* connection);

    struct Idle {
        HttpConnection* connection;
        ScheduledTaskHandle expiry;
        quint64 keptAt;  // the order in which they were kept
    };
    const int maxConnectionsPerOrigin_;
    std::multimap<QString, Idle> idle_;
    quint64 kept_ = 0;
    // The connections open to each origin, in use or kept.
    std::map<QString, int> open_;
    // Exchanges waiting for a connection, oldest first.
    std::list<std::weak_ptr<HttpExchange>> waiting_;
    bool startQueued_ = false;
    // The requests in flight; each holds its own while it runs.
    std::vector<std::shared_ptr<HttpExchange>> active_;
};

// One request in flight.
class HttpTask {
public:
    // Ends the request; its completion runs with the cancelled failure,
    // later, unless it already ran.
    void cancel();
    bool isFinished() const;

private:
    friend class HttpClient;
    explicit HttpTask(std::shared_ptr<HttpExchange> exchange) : exchange_(std::move(exchange)) {}
    std::shared_ptr<HttpExchange> exchange_;
};

}  // namespace zembo
