#include "net/http_connection.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <utility>

namespace zembo {
namespace {

// Reads per wake before the event loop gets its turn: a server that sends
// faster than the answer is taken in must not keep time-outs and a
// cancellation from running.
constexpr int kReadsPerWake = 4;

}  // namespace

QString HttpOrigin::key() const {
    QString key =
        (tls ? QLatin1String("https://") : QLatin1String("http://")) + host + QLatin1Char(':') + QString::number(port);
    if (socketProxy.type() != QNetworkProxy::NoProxy || forwardProxy) {
        key += QStringLiteral(" via %1 %2:%3 %4 %5")
                   .arg(int(socketProxy.type()))
                   .arg(socketProxy.hostName())
                   .arg(socketProxy.port())
                   .arg(socketProxy.user(), forwardProxy ? QStringLiteral("forward") : QString());
    }
    return key;
}

HttpConnection::HttpConnection(HttpOrigin origin, QObject* parent)
    : QObject(parent), origin_(std::move(origin)), buffer_(kReadBufferBytes, Qt::Uninitialized) {}

HttpConnection::~HttpConnection() { dropSocket(); }

bool HttpConnection::reusable() const {
    if (!socket_ || !opened_ || busy() || socket_->state() != QAbstractSocket::ConnectedState ||
        socket_->bytesAvailable() > 0) {
        return false;
    }
    const auto* ssl = qobject_cast<const QSslSocket*>(socket_);
    return socket_->bytesToWrite() == 0 && (!ssl || ssl->encryptedBytesToWrite() == 0);
}

void HttpConnection::exchange(QByteArray head, QByteArray body, qint64 maxFramingBytes,
                              HttpExchangeListener* listener) {
    head_ = std::move(head);
    body_ = std::move(body);
    listener_ = listener;
    reader_ = HttpAnswerReader(maxFramingBytes);
    if (socket_ && opened_ && socket_->state() == QAbstractSocket::ConnectedState) {
        reused_ = used_;
        sendRequest();
        return;
    }
    reused_ = false;
    dropSocket();
    open();
}

void HttpConnection::open() {
    QTcpSocket* socket = origin_.tls ? new QSslSocket(this) : new QTcpSocket(this);
    socket_ = socket;
    opened_ = false;
    socket->setProxy(origin_.forwardProxy ? QNetworkProxy(QNetworkProxy::NoProxy) : origin_.socketProxy);
    connect(socket, &QAbstractSocket::connected, this, [this, socket] {
        // A request leaves at once, not held back until the peer
        // acknowledged what went before (latency probes would wait on the
        // peer's delayed acknowledgement).
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (listener_) {
            listener_->exchangeActive();
        }
        if (!origin_.tls) {
            opened_ = true;
            sendRequest();
        }
    });
    connect(socket, &QIODevice::bytesWritten, this, [this] {
        if (listener_) {
            listener_->exchangeActive();
        }
    });
    connect(socket, &QIODevice::readyRead, this, [this] { readAnswer(); });
    connect(socket, &QAbstractSocket::disconnected, this, [this] { onClosed(); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this] { onClosed(); });
    const QString host = origin_.forwardProxy ? origin_.socketProxy.hostName() : origin_.host;
    const quint16 port = origin_.forwardProxy ? origin_.socketProxy.port() : origin_.port;
    if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
        // What the socket keeps decrypted and unread; it stops reading
        // from the network at that much.
        ssl->setReadBufferSize(kReadBufferBytes);
        connect(ssl, &QSslSocket::encrypted, this, [this] {
            opened_ = true;
            if (listener_) {
                listener_->exchangeActive();
            }
            sendRequest();
        });
        ssl->connectToHostEncrypted(host, port);
    } else {
        // Read straight from the kernel into buffer_, one copy.
        socket->connectToHost(host, port, QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
}

void HttpConnection::sendRequest() {
    if (!socket_ || !busy()) {
        return;
    }
    // Both are queued without a copy of their own; what the kernel takes
    // at once leaves now rather than on the next turn of the event loop.
    socket_->write(head_);
    if (!body_.isEmpty()) {
        socket_->write(body_);
    }
    socket_->flush();
}

void HttpConnection::readAnswer() {
    if (!socket_) {
        return;
    }
    if (!busy()) {
        // Nothing is expected between two exchanges: bytes or a close here
        // end the connection. A wake with nothing to read does not (an
        // unbuffered socket has those after a large answer).
        char byte;
        const qint64 got = socket_->read(&byte, 1);
        if (got < 0) {
            onClosed();
        } else if (got > 0) {
            fail(HttpFailure::connectionLost);
        }
        return;
    }
    listener_->exchangeActive();
    for (int reads = 0; reads < kReadsPerWake && socket_ && busy(); ++reads) {
        const qint64 got = socket_->read(buffer_.data(), buffer_.size());
        if (got < 0) {
            onClosed();  // an unbuffered socket reports the peer's close here
            return;
        }
        if (got == 0) {
            return;
        }
        qsizetype at = 0;
        while (at < got && busy()) {
            const bool headBefore = reader_.headComplete();
            at += reader_.feed(buffer_.constData() + at, static_cast<qsizetype>(got) - at,
                               [this](const char* data, qsizetype size) {
                                   // The listener may have ended the exchange at an earlier piece.
                                   if (listener_) {
                                       listener_->answerBody(data, size);
                                   }
                               });
            if (!busy()) {
                return;  // the listener ended the exchange
            }
            if (!headBefore && reader_.headComplete()) {
                listener_->answerHead(reader_);
                if (!busy()) {
                    return;
                }
            }
            if (reader_.state() == HttpAnswerReader::State::malformed) {
                fail(HttpFailure::notHttp);
                return;
            }
            if (reader_.state() == HttpAnswerReader::State::complete) {
                // Kept only when nothing of the request and nothing after
                // the answer is left over: an answer that came before the
                // whole body went out ends the connection.
                end(at == got && reader_.keepsConnection());
                return;
            }
        }
    }
    if (socket_ && busy() && socket_->bytesAvailable() > 0) {
        // The rest on the next turn of the event loop.
        QMetaObject::invokeMethod(
            this, [this] { readAnswer(); }, Qt::QueuedConnection);
    }
}

void HttpConnection::onClosed() {
    if (!socket_) {
        return;
    }
    if (!busy()) {
        dropSocket();
        if (onIdleClose_) {
            onIdleClose_();
        }
        return;
    }
    if (socket_->state() == QAbstractSocket::ConnectedState && socket_->bytesAvailable() > 0) {
        readAnswer();  // what arrived before the close
        if (!busy()) {
            return;
        }
    }
    if (reused_ && !reader_.started()) {
        // The server closed a connection it had kept as the request went
        // out: the request may go out again on a new one.
        fail(HttpFailure::connectionLost, true);
        return;
    }
    reader_.close();
    if (reader_.state() == HttpAnswerReader::State::complete) {
        end(false);
        return;
    }
    fail(reader_.started() ? HttpFailure::connectionLost : socketFailure());
}

HttpFailure HttpConnection::socketFailure() const {
    const HttpFailure failure = socketError();
    if (opened_) {
        return failure;
    }
    // A plain request through an HTTP proxy connects to the proxy itself:
    // not reaching it is the proxy's failure, not the server's.
    if (origin_.forwardProxy && (failure == HttpFailure::hostNotFound || failure == HttpFailure::connectionRefused ||
                                 failure == HttpFailure::unreachable)) {
        return HttpFailure::proxyFailed;
    }
    // Qt reports a SOCKS5 proxy that refuses a connection to a name as a
    // name not found (some proxies refuse so when the name does not
    // resolve): either way the proxy failed it.
    const QNetworkProxy& proxy = origin_.socketProxy;
    if (proxy.type() == QNetworkProxy::Socks5Proxy &&
        proxy.capabilities().testFlag(QNetworkProxy::HostNameLookupCapability) &&
        failure == HttpFailure::hostNotFound) {
        return HttpFailure::proxyFailed;
    }
    return failure;
}

HttpFailure HttpConnection::socketError() const {
    switch (socket_->error()) {
        case QAbstractSocket::HostNotFoundError: return HttpFailure::hostNotFound;
        case QAbstractSocket::ConnectionRefusedError: return HttpFailure::connectionRefused;
        // Qt reports a host or network without a route as a network error.
        case QAbstractSocket::NetworkError:
            return opened_ || socket_->state() == QAbstractSocket::ConnectedState ? HttpFailure::connectionLost
                                                                                  : HttpFailure::unreachable;
        case QAbstractSocket::SocketTimeoutError: return HttpFailure::timedOut;
        case QAbstractSocket::SslHandshakeFailedError:
        case QAbstractSocket::SslInternalError:
        case QAbstractSocket::SslInvalidUserDataError: return HttpFailure::secureConnectionFailed;
        // What Qt's HTTP proxy engine says when the proxy refuses a tunnel.
        case QAbstractSocket::SocketAccessError:
            return origin_.socketProxy.type() == QNetworkProxy::NoProxy ? HttpFailure::connectionLost
                                                                        : HttpFailure::proxyFailed;
        case QAbstractSocket::ProxyAuthenticationRequiredError:
        case QAbstractSocket::ProxyConnectionRefusedError:
        case QAbstractSocket::ProxyConnectionClosedError:
        case QAbstractSocket::ProxyConnectionTimeoutError:
        case QAbstractSocket::ProxyNotFoundError:
        case QAbstractSocket::ProxyProtocolError: return HttpFailure::proxyFailed;
        default: return HttpFailure::connectionLost;
    }
}

void HttpConnection::end(bool keep) {
    const auto* ssl = qobject_cast<const QSslSocket*>(socket_);
    const bool requestSent = socket_ && socket_->bytesToWrite() == 0 && (!ssl || ssl->encryptedBytesToWrite() == 0);
    HttpExchangeListener* listener = std::exchange(listener_, nullptr);
    head_.clear();
    body_.clear();
    if (keep && requestSent && socket_ && socket_->bytesAvailable() == 0) {
        used_ = true;
    } else {
        dropSocket();
    }
    listener->answerComplete(reader_);
}

void HttpConnection::fail(HttpFailure failure, bool retry) {
    HttpExchangeListener* listener = std::exchange(listener_, nullptr);
    head_.clear();
    body_.clear();
    dropSocket();
    if (listener) {
        listener->exchangeFailed(failure, retry);
    } else if (onIdleClose_) {
        onIdleClose_();
    }
}

void HttpConnection::abort() {
    listener_ = nullptr;
    head_.clear();
    body_.clear();
    dropSocket();
}

void HttpConnection::dropSocket() {
    if (socket_) {
        QTcpSocket* socket = std::exchange(socket_, nullptr);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    opened_ = false;
}

}  // namespace zembo
