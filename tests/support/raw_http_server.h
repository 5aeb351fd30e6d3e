#pragma once

// A TCP server on 127.0.0.1 for answers no ordinary HTTP server gives: the
// test writes the raw bytes of each answer itself (status line, headers,
// chunk framing, a body in pieces) and closes the connection when it likes.
// It lives on the test's thread, so its sockets move only while the test
// lets the event loop run. Plain, or TLS with the loopback certificate.

#include "loopback_tls.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zembo::testing {

class RawHttpServer {
public:
    // Called once for each request's head (up to the blank line), also for a
    // next request on the same connection; the socket stays open until the
    // handler or the test closes it.
    using Handler = std::function<void(QTcpSocket& connection)>;
    // ... with the request's head (request line and header lines).
    using HeadHandler = std::function<void(QTcpSocket& connection, const QByteArray& head)>;

    enum class Security { plain, tls };

    explicit RawHttpServer(Handler handler, Security security = Security::plain)
        : RawHttpServer(
              HeadHandler([handler = std::move(handler)](QTcpSocket& socket, const QByteArray&) { handler(socket); }),
              security) {}

    explicit RawHttpServer(HeadHandler handler, Security security = Security::plain)
        : server_(security == Security::tls ? makeLoopbackTlsServer() : std::make_unique<QTcpServer>()),
          scheme_(security == Security::tls ? "https" : "http"),
          handler_(std::move(handler)) {
        if (!server_->listen(QHostAddress::LocalHost, 0)) {
            throw std::runtime_error("raw server: cannot listen on 127.0.0.1");
        }
        // A TLS server offers a connection once its handshake is done.
        const auto accept = [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) {
                connections_.emplace_back(socket);
                auto incoming = std::make_shared<Incoming>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, incoming] {
                    QByteArray data = socket->readAll();
                    while (!data.isEmpty()) {
                        // A request's body (by its announced length) is not looked at.
                        if (incoming->bodyLeft > 0) {
                            const qsizetype skipped = std::min<qint64>(incoming->bodyLeft, data.size());
                            data.remove(0, skipped);
                            incoming->bodyLeft -= skipped;
                            continue;
                        }
                        incoming->head += std::exchange(data, QByteArray());
                        const qsizetype end = incoming->head.indexOf("\r\n\r\n");
                        if (end < 0) {
                            return;
                        }
                        data = incoming->head.mid(end + 4);  // the body, or the next request on the connection
                        const QByteArray head = incoming->head.left(end + 2);
                        incoming->bodyLeft = announcedLength(head);
                        incoming->head.clear();
                        ++requests_;
                        heads_.push_back(head);
                        handler_(*socket, head);
                    }
                });
                if (socket->bytesAvailable() > 0) {
                    QMetaObject::invokeMethod(socket, &QTcpSocket::readyRead, Qt::QueuedConnection);
                }
            }
        };
        QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), accept);
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), accept);
    }

    QString baseURL() const { return QStringLiteral("%1://127.0.0.1:%2").arg(scheme_).arg(server_->serverPort()); }
    int requestCount() const { return requests_; }
    // Every request's head, in the order they came.
    const std::vector<QByteArray>& heads() const { return heads_; }
    // How many connections were made to it.
    std::size_t connectionCount() const { return connections_.size(); }
    // The newest connection, or null once it is gone.
    QTcpSocket* lastConnection() const { return connections_.empty() ? nullptr : connections_.back().data(); }
    // The newest connection was made and is closed now, by either side.
    bool connectionClosed() const {
        const QTcpSocket* last = lastConnection();
        return !connections_.empty() && (!last || last->state() == QAbstractSocket::UnconnectedState);
    }

private:
    struct Incoming {
        QByteArray head;
        qint64 bodyLeft = 0;
    };

    static qint64 announcedLength(const QByteArray& head) {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
                return line.mid(colon + 1).trimmed().toLongLong();
            }
        }
        return 0;
    }

    std::unique_ptr<QTcpServer> server_;
    QString scheme_;
    HeadHandler handler_;
    std::vector<QPointer<QTcpSocket>> connections_;
    std::vector<QByteArray> heads_;
    int requests_ = 0;
};

// Answers the first request of each connection with `answer` and closes
// the connection once its next request has come, without a byte of an
// answer, as a server that keeps connections only so long does when a
// request crosses its close.
inline RawHttpServer::Handler answerOnceThenCloseAtTheNext(QByteArray answer) {
    return [answer = std::move(answer)](QTcpSocket& socket) {
        if (socket.property("answered").toBool()) {
            socket.disconnectFromHost();
            return;
        }
        socket.setProperty("answered", true);
        socket.write(answer);
    };
}

// "127.0.0.1:port" where nothing listens: a server that listened there
// is gone.
inline QByteArray closedLoopbackAddress() {
    QTcpServer gone;
    gone.listen(QHostAddress::LocalHost, 0);
    return "127.0.0.1:" + QByteArray::number(gone.serverPort());
}

// What waits to go out on the socket: a TLS socket encrypts what it is
// given at once and holds it as encrypted bytes.
inline qint64 pendingOutput(const QTcpSocket& socket) {
    const auto* tls = qobject_cast<const QSslSocket*>(&socket);
    return socket.bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
}

// Writes `start`, then `piece` again and again for as long as the
// connection takes it; `written` counts the pieces' bytes handed to the
// socket.
inline void sendForever(QTcpSocket& socket, const QByteArray& start, QByteArray piece,
                        std::shared_ptr<qint64> written) {
    socket.write(start);
    auto pump = [&socket, written, piece] {
        while (socket.state() == QAbstractSocket::ConnectedState && pendingOutput(socket) < 4 * piece.size()) {
            socket.write(piece);
            *written += piece.size();
        }
    };
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, pump);
    if (auto* tls = qobject_cast<QSslSocket*>(&socket)) {
        QObject::connect(tls, &QSslSocket::encryptedBytesWritten, tls, pump);
    }
    pump();
}

// Answers with a status line and then header lines without end.
inline void sendHeaderLinesForever(QTcpSocket& socket, std::shared_ptr<qint64> written) {
    QByteArray lines;
    for (int i = 0; lines.size() < 64 * 1024; ++i) {
        lines += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(1000, 'h') + "\r\n";
    }
    sendForever(socket, "HTTP/1.1 200 OK\r\n", lines, std::move(written));
}

// Answers with a status line and then one header line that never ends.
inline void sendOneEndlessLine(QTcpSocket& socket, std::shared_ptr<qint64> written) {
    sendForever(socket, "HTTP/1.1 200 OK\r\nX-Endless: ", QByteArray(64 * 1024, 'h'), std::move(written));
}

// Answers with interim answers ("100 Continue") without end.
inline void sendInterimAnswersForever(QTcpSocket& socket, std::shared_ptr<qint64> written) {
    sendForever(socket, {}, QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(1000), std::move(written));
}

// A server whose answers are a head without end (header lines, or what
// `endless` sends) until the test mends it; from then on it gives `answer`.
struct EndlessHeadServer {
    using Endless = std::function<void(QTcpSocket&, std::shared_ptr<qint64>)>;
    explicit EndlessHeadServer(QByteArray answer, Endless endless = sendHeaderLinesForever)
        : server([this, answer, endless](QTcpSocket& socket) {
              if (mended) {
                  socket.write(answer);
              } else {
                  endless(socket, written);
              }
          }) {}

    std::shared_ptr<qint64> written = std::make_shared<qint64>(0);  // the endless bytes handed to the sockets
    bool mended = false;
    RawHttpServer server;
};

// The framing of one chunk of a chunked answer.
inline QByteArray httpChunk(const QByteArray& data) {
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

}  // namespace zembo::testing
