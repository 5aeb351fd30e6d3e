#pragma once

#include "platform/clock.h"
#include "platform/scheduler.h"
#include "platform/http_answer_reader.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <functional>

class QTcpSocket;

namespace zembo {

// How one upload request ended: the answer's status, or why none came.
struct SpeedTestUploadAnswer {
    enum class Failure {
        none,         // an answer came; see status
        unreachable,  // the connection never opened: refused, no such host, no route
        transport,    // a reset, a close before the answer was whole, or aborted
        notHttp,      // bytes came that are not an HTTP/1.x answer
        timedOut,     // nothing moved for the request's transfer time-out
    };
    Failure failure = Failure::none;
    int status = 0;
};

// The HTTP/1.1 connection of one upload stream, kept open from one request
// of the stream to the next; plain or TLS by the address's scheme.
//
// Uploads do not go through the network manager: it hands an upload body
// from the caller's thread to its own in 16 KB pieces, a round trip
// between the threads for each, which holds a stream far below a
// multi-gigabit link. Here the body goes to the socket whole and leaves in
// writes as large as the kernel's send buffer takes, all on the main
// thread's event loop.
class SpeedTestUploadConnection : public QObject {
public:
    using Completion = std::function<void(SpeedTestUploadAnswer)>;

    SpeedTestUploadConnection(const Clock& clock, Scheduler& scheduler, QObject* parent = nullptr);
    ~SpeedTestUploadConnection() override;

    // Sends a POST of the body to the request's address with its headers;
    // the transfer time-out is the request's. Completes exactly once, from
    // the event loop (never inside post() or abort()). One request at a
    // time: not while busy().
    void post(const QNetworkRequest& request, QByteArray body, Completion completion);
    bool busy() const { return static_cast<bool>(completion_); }
    // Ends the request in flight (a transport failure) and closes the
    // connection; without one, only closes it.
    void abort();

private:
    void open();
    void sendRequest();
    void onReadyRead();
    void onClosed();
    void onActivity();
    void armTransferTimer(double seconds);
    void checkTransfer();
    void complete(SpeedTestUploadAnswer answer, bool keepConnection);
    void dropSocket();

    const Clock& clock_;
    Scheduler& scheduler_;
    QTcpSocket* socket_ = nullptr;
    QString socketOrigin_;  // scheme, host and port the open socket is for
    bool opened_ = false;   // the socket's connection was established
    QString scheme_, host_;
    quint16 port_ = 0;

    Completion completion_;
    QByteArray head_;
    QByteArray body_;
    HttpAnswerReader reader_;
    bool reused_ = false;   // the request went out on a connection an earlier one used
    bool retried_ = false;  // ... and was sent again on a new one
    double transferTimeout_ = 0.0;
    double lastActivity_ = 0.0;
    ScheduledTaskHandle transferTimer_;
};

}  // namespace zembo
