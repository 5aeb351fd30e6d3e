#pragma once

#include "net/http_answer_reader.h"
#include "net/http_types.h"

#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>

class QTcpSocket;

namespace zembo {

// Where a connection goes: the server, plain or TLS, and the way there.
struct HttpOrigin {
    bool tls = false;
    QString host;
    quint16 port = 0;
    // How the socket reaches the server: none, a SOCKS5 proxy, or an HTTP
    // proxy that tunnels (CONNECT, for TLS).
    QNetworkProxy socketProxy = QNetworkProxy(QNetworkProxy::NoProxy);
    // A plain request through an HTTP proxy goes to the proxy itself, its
    // target written out whole.
    bool forwardProxy = false;

    // Connections are shared by origins with the same key.
    QString key() const;
};

// What a connection tells the request it carries. Each call may end the
// exchange (HttpConnection::abort) but never deletes the connection.
class HttpExchangeListener {
public:
    virtual ~HttpExchangeListener() = default;
    // Bytes went either way: the wait for the next ones starts again.
    virtual void exchangeActive() = 0;
    // The final head came.
    virtual void answerHead(const HttpAnswerReader& reader) = 0;
    virtual void answerBody(const char* data, qsizetype size) = 0;
    // The answer is whole.
    virtual void answerComplete(const HttpAnswerReader& reader) = 0;
    // The exchange ended without a whole answer. `retry`: the connection had
    // carried an earlier request and closed before any byte of this answer,
    // as a server closes a connection it kept long enough; a request that
    // may be repeated may go out again on a new one. Whether the server read
    // this one is not known.
    virtual void exchangeFailed(HttpFailure failure, bool retry) = 0;
};

// One HTTP/1.1 connection, plain or TLS, that carries one exchange at a
// time and may carry the next once an answer left it clean. It lives on
// the thread that made it and reads only as fast as the request takes the
// bytes: a plain socket is read straight into one buffer, a TLS socket
// keeps at most kReadBufferBytes decrypted, so a server that never stops
// sending costs no more memory than that.
class HttpConnection final : public QObject {
public:
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    HttpConnection(HttpOrigin origin, QObject* parent);
    ~HttpConnection() override;

    const HttpOrigin& origin() const { return origin_; }

    // Sends the head and the body (handed to the socket whole, so it leaves
    // in writes as large as the kernel takes) once the connection is open,
    // and reads the answer, its body's framing bounded by maxFramingBytes.
    // The listener must outlive the exchange or end it first (abort).
    void exchange(QByteArray head, QByteArray body, qint64 maxFramingBytes, HttpExchangeListener* listener);
    bool busy() const { return listener_ != nullptr; }
    // The connection is open, with no exchange and nothing unread on it.
    bool reusable() const;
    // Ends the exchange without telling the listener and closes the socket.
    void abort();
    // Aborts it and deletes it from the event loop; the first time, tells
    // whoever counts it (setOnDiscard).
    void discard() {
        abort();
        if (!discarded_) {
            discarded_ = true;
            deleteLater();
            if (auto onDiscard = std::exchange(onDiscard_, nullptr)) {
                onDiscard();
            }
        }
    }
    // Called when the socket closes while the connection has no exchange.
    void setOnIdleClose(std::function<void()> onIdleClose) { onIdleClose_ = std::move(onIdleClose); }
    void setOnDiscard(std::function<void()> onDiscard) { onDiscard_ = std::move(onDiscard); }

private:
    void open();
    void sendRequest();
    void readAnswer();
    void onClosed();
    void end(bool keep);
    void fail(HttpFailure failure, bool retry = false);
    HttpFailure socketFailure() const;
    HttpFailure socketError() const;
    void dropSocket();

    HttpOrigin origin_;
    QTcpSocket* socket_ = nullptr;
    bool opened_ = false;  // connected, and encrypted when TLS
    bool used_ = false;    // an earlier exchange was carried through
    bool reused_ = false;  // the current exchange went out on a used connection
    QByteArray head_;
    QByteArray body_;
    HttpAnswerReader reader_;
    HttpExchangeListener* listener_ = nullptr;
    std::function<void()> onIdleClose_;
    std::function<void()> onDiscard_;
    bool discarded_ = false;
    QByteArray buffer_;
};

}  // namespace zembo
