#include "provider/http_exchange.h"

#include "platform/network_guard.h"
#include "platform/reply_size_limit.h"
#include "platform/web_address.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace zembo {
namespace {

// Failures below the HTTP layer: the connection, the proxy, TLS, redirects.
// An HTTP error status is an answer, not a failure.
bool isTransportError(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return (code >= 1 && code <= 99) || (code >= 101 && code <= 199);
}

// While the application closes down, the last holder can be a queued call
// destroyed with the event queue, under the queue's lock: posting the
// deletion then would wait on that lock for ever. No event loop runs after
// it, so the manager is left to the process's end.
void releaseSharedManager(QNetworkAccessManager* manager) {
    if (QCoreApplication::closingDown()) return;
    manager->deleteLater();
}

}  // namespace

std::shared_ptr<QNetworkAccessManager> makeSharedNetworkManager() {
    std::shared_ptr<QNetworkAccessManager> manager(new QNetworkAccessManager(), &releaseSharedManager);
    guardNetworkManager(*manager);
    return manager;
}

HttpExchange::HttpExchange(std::shared_ptr<QNetworkAccessManager> manager, Scheduler& scheduler, HttpLimits limits,
                           Completion completion)
    : manager_(std::move(manager)), scheduler_(&scheduler), limits_(limits), completion_(std::move(completion)) {}

std::shared_ptr<HttpExchange> HttpExchange::start(std::shared_ptr<QNetworkAccessManager> manager, Scheduler& scheduler,
                                                  const QNetworkRequest& request, const QByteArray& verb,
                                                  const QByteArray& body, HttpLimits limits, Completion completion) {
    auto exchange = std::make_shared<HttpExchange>(std::move(manager), scheduler, limits, std::move(completion));
    if (!isAbsoluteWebAddress(request.url())) {
        HttpOutcome outcome;
        outcome.failure = HttpOutcome::Failure::transport;
        outcome.failureDescription = QStringLiteral("unsupportedURL: not an absolute http or https address");
        exchange->deliver(std::move(outcome), true);
        return exchange;
    }
    exchange->send(request, verb, body);
    return exchange;
}

void HttpExchange::send(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body) {
    QNetworkReply* reply = verb == "GET" ? manager_->get(request) : manager_->sendCustomRequest(request, verb, body);
    reply_ = reply;
    // The connections hold the exchange until the reply is gone.
    auto self = shared_from_this();
    QObject::connect(reply, &QNetworkReply::finished, reply, [self] { self->finishFromReply(); });
    std::weak_ptr<HttpExchange> weak = self;
    auto activity = [weak] {
        if (auto exchange = weak.lock()) {
            exchange->armIdleTimer();
        }
    };
    // Every arrival restarts the wait: readyRead comes with each one, while
    // Qt leaves out downloadProgress for arrivals close together.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, activity);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, activity);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, activity);
    limitReplySize(*reply, limits_.maxBodyBytes, [weak] {
        if (auto exchange = weak.lock()) {
            exchange->abortWith(HttpOutcome::Failure::tooLarge);
        }
    });
    armIdleTimer();
    if (limits_.total) {
        totalTimer_ = scheduler_->after(*limits_.total, [weak] {
            if (auto exchange = weak.lock()) {
                exchange->abortWith(HttpOutcome::Failure::timedOut);
            }
        });
    }
}

void HttpExchange::armIdleTimer() {
    if (finished_) {
        return;
    }
    if (idleTimer_) {
        idleTimer_->cancel();
    }
    std::weak_ptr<HttpExchange> weak = weak_from_this();
    idleTimer_ = scheduler_->after(limits_.idle, [weak] {
        if (auto exchange = weak.lock()) {
            exchange->abortWith(HttpOutcome::Failure::timedOut);
        }
    });
}

void HttpExchange::cancel() { abortWith(HttpOutcome::Failure::cancelled); }

void HttpExchange::abortWith(HttpOutcome::Failure reason) {
    if (finished_) {
        return;
    }
    abortReason_ = reason;
    if (reply_) {
        reply_->abort();  // emits finished, which delivers the outcome
    }
    if (!finished_) {
        finishFromReply();
    }
}

void HttpExchange::finishFromReply() {
    if (finished_) {
        return;
    }
    HttpOutcome outcome;
    QNetworkReply* reply = reply_.data();
    if (abortReason_ == HttpOutcome::Failure::timedOut) {
        outcome.failure = abortReason_;
        outcome.failureDescription = QStringLiteral("timedOut: the request timed out");
    } else if (abortReason_ == HttpOutcome::Failure::cancelled) {
        outcome.failure = abortReason_;
        outcome.failureDescription = QStringLiteral("cancelled: the request was cancelled");
    } else if (abortReason_ == HttpOutcome::Failure::tooLarge) {
        outcome.failure = abortReason_;
        outcome.failureDescription =
            QStringLiteral("dataLengthExceedsMaximum: the answer is longer than %1 bytes").arg(limits_.maxBodyBytes);
    } else if (!reply) {
        outcome.failure = HttpOutcome::Failure::transport;
        outcome.failureDescription = QStringLiteral("unknown: the request ended without an answer");
    } else {
        const auto error = reply->error();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (isTransportError(error) || (error != QNetworkReply::NoError && !status.isValid())) {
            outcome.failure = HttpOutcome::Failure::transport;
            outcome.failureDescription =
                QStringLiteral("networkError(%1): %2").arg(static_cast<int>(error)).arg(reply->errorString());
        } else {
            if (status.isValid()) {
                outcome.statusCode = status.toInt();
            }
            outcome.body = reply->readAll();
        }
    }
    if (reply) {
        reply->deleteLater();  // its connections, and with them this exchange, go with it
    }
    reply_ = nullptr;
    // A cancellation is reported from the event loop, not inside cancel().
    deliver(std::move(outcome), abortReason_ == HttpOutcome::Failure::cancelled);
}

void HttpExchange::deliver(HttpOutcome outcome, bool later) {
    finished_ = true;
    if (idleTimer_) {
        idleTimer_->cancel();
    }
    if (totalTimer_) {
        totalTimer_->cancel();
    }
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (!completion) {
        return;
    }
    if (later) {
        scheduler_->post([completion = std::move(completion), outcome = std::move(outcome)]() mutable {
            completion(std::move(outcome));
        });
    } else {
        completion(std::move(outcome));
    }
}

}  // namespace zembo
