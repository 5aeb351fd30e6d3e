#pragma once

#include "platform/scheduler.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace zembo {

// Limits of one request. `idle` is the longest wait in seconds for the next
// bytes (the connection included); `total` bounds the whole exchange;
// `maxBodyBytes` is the longest answer body kept, past which the exchange
// fails, so no answer is read whole whatever its size.
struct HttpLimits {
    double idle = 60.0;
    std::optional<double> total;
    qint64 maxBodyBytes = 1024 * 1024;
};

// How one exchange ended: either a failure before a complete answer, or an
// answer with its status code (absent when the answer was not HTTP) and body.
struct HttpOutcome {
    enum class Failure { none, transport, timedOut, cancelled, tooLarge };
    Failure failure = Failure::none;
    // For a failure: its kind and Qt's reason. Never holds request headers.
    QString failureDescription;
    std::optional<int> statusCode;
    QByteArray body;

    bool isHTTPSuccess() const {
        return failure == Failure::none && statusCode && *statusCode >= 200 && *statusCode < 300;
    }
};

// A network manager for the copies of one service to share, guarded
// (guardNetworkManager) as every manager that reaches outside. Each exchange
// holds it as well, so the last holder may be an exchange whose reply is
// being deleted: the manager is then deleted from the event loop, never
// inside the deletion of one of its own replies.
std::shared_ptr<QNetworkAccessManager> makeSharedNetworkManager();

// One request on a QNetworkAccessManager of the main thread, with its time
// limits kept through the Scheduler. The completion runs exactly once on the
// main thread, never inside start() or cancel().
class HttpExchange : public std::enable_shared_from_this<HttpExchange> {
public:
    using Completion = std::function<void(HttpOutcome)>;

    // `verb` is "GET" or "POST"; an address that is not absolute http or
    // https ends in a transport failure without any request.
    static std::shared_ptr<HttpExchange> start(std::shared_ptr<QNetworkAccessManager> manager, Scheduler& scheduler,
                                               const QNetworkRequest& request, const QByteArray& verb,
                                               const QByteArray& body, HttpLimits limits, Completion completion);

    // Ends the exchange; the completion runs with the cancelled failure unless
    // it has already run.
    void cancel();
    bool isFinished() const { return finished_; }

    HttpExchange(std::shared_ptr<QNetworkAccessManager> manager, Scheduler& scheduler, HttpLimits limits,
                 Completion completion);

private:
    void send(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body);
    void armIdleTimer();
    void abortWith(HttpOutcome::Failure reason);
    void finishFromReply();
    void deliver(HttpOutcome outcome, bool later);

    std::shared_ptr<QNetworkAccessManager> manager_;
    Scheduler* scheduler_;
    HttpLimits limits_;
    Completion completion_;
    QPointer<QNetworkReply> reply_;
    ScheduledTaskHandle idleTimer_;
    ScheduledTaskHandle totalTimer_;
    HttpOutcome::Failure abortReason_ = HttpOutcome::Failure::none;
    bool finished_ = false;
};

}  // namespace zembo
