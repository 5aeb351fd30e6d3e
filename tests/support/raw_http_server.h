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

#include <functional>
#include <stdexcept>
#include <vector>

namespace zembo::testing {

class RawHttpServer {
public:
    // Called once a request's head (up to the blank line) has arrived; the
    // socket stays open until the handler or the test closes it.
    using Handler = std::function<void(QTcpSocket& connection)>;

    explicit RawHttpServer(Handler handler) : handler_(std::move(handler)) {
        if (!server_.listen(QHostAddress::LocalHost, 0)) {
            throw std::runtime_error("raw server: cannot listen on 127.0.0.1");
        }
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connections_.emplace_back(socket);
                auto head = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                    if (head->endsWith("\r\n\r\n")) {
                        socket->readAll();  // a body after the head is not looked at
                        return;
                    }
                    *head += socket->readAll();
                    if (head->contains("\r\n\r\n")) {
                        head->truncate(head->indexOf("\r\n\r\n") + 4);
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

private:
    QTcpServer server_;
    Handler handler_;
    std::vector<QPointer<QTcpSocket>> connections_;
    int requests_ = 0;
};

// The framing of one chunk of a chunked answer.
inline QByteArray httpChunk(const QByteArray& data) {
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

}  // namespace zembo::testing
