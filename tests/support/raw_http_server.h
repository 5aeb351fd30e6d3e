#pragma once

// A TCP server on 127.0.0.1 for answers no ordinary HTTP server gives: the
// test writes the raw bytes of each answer itself (status line, headers,
// chunk framing, a body in pieces) and closes the connection when it likes.
// It lives on the test's thread, so its sockets move only while the test
// lets the event loop run.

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

    explicit RawHttpServer(Handler handler) : handler_(std::move(handler)) {
        if (!server_.listen(QHostAddress::LocalHost, 0)) {
            throw std::runtime_error("raw server: cannot listen on 127.0.0.1");
        }
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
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
                        incoming->bodyLeft = announcedLength(incoming->head.left(end));
                        incoming->head.clear();
                        ++requests_;
                        handler_(*socket);
                    }
                });
            }
        });
    }

    QString baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    int requestCount() const { return requests_; }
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

    QTcpServer server_;
    Handler handler_;
    std::vector<QPointer<QTcpSocket>> connections_;
    int requests_ = 0;
};

// Answers with a status line and then header lines without end, as fast as
// the connection takes them; `written` counts the bytes handed to the socket.
inline void sendHeaderLinesForever(QTcpSocket& socket, std::shared_ptr<qint64> written) {
    socket.write("HTTP/1.1 200 OK\r\n");
    QByteArray lines;
    for (int i = 0; lines.size() < 64 * 1024; ++i) {
        lines += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(1000, 'h') + "\r\n";
    }
    auto pump = [&socket, written, lines] {
        while (socket.state() == QAbstractSocket::ConnectedState && socket.bytesToWrite() < 4 * lines.size()) {
            socket.write(lines);
            *written += lines.size();
        }
    };
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, pump);
    pump();
}

// A server whose answers are header lines without end until the test mends
// it; from then on it gives `answer`.
struct EndlessHeadServer {
    explicit EndlessHeadServer(QByteArray answer)
        : server([this, answer](QTcpSocket& socket) {
              if (mended) {
                  socket.write(answer);
              } else {
                  sendHeaderLinesForever(socket, written);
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
