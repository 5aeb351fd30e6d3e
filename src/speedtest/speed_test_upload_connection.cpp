#include "speedtest/speed_test_upload_connection.h"

#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

#include <utility>

namespace zembo {

SpeedTestUploadConnection::SpeedTestUploadConnection(const Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent), clock_(clock), scheduler_(scheduler) {}

SpeedTestUploadConnection::~SpeedTestUploadConnection() {
    if (transferTimer_) {
        transferTimer_->cancel();
    }
}

void SpeedTestUploadConnection::post(const QNetworkRequest& request, QByteArray body, Completion completion) {
    completion_ = std::move(completion);
    body_ = std::move(body);
    reader_ = HttpAnswerReader();
    reused_ = retried_ = false;

    const QUrl url = request.url();
    scheme_ = url.scheme();
    host_ = url.host();
    const bool tls = scheme_ == QLatin1String("https");
    if ((!tls && scheme_ != QLatin1String("http")) || host_.isEmpty()) {
        complete({SpeedTestUploadAnswer::Failure::transport, 0}, false);
        return;
    }
    port_ = static_cast<quint16>(url.port(tls ? 443 : 80));

    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) {
        target = "/";
    }
    if (url.hasQuery()) {
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    }
    head_ = "POST " + target +
            " HTTP/1.1\r\nHost: " + url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() +
            "\r\n";
    for (const QByteArray& name : request.rawHeaderList()) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0) {
            head_ += name + ": " + request.rawHeader(name) + "\r\n";
        }
    }
    if (!request.hasRawHeader("User-Agent")) {
        // What the network manager sends with the probes and downloads, so
        // the service sees one client.
        head_ += "User-Agent: Mozilla/5.0\r\n";
    }
    // The length is the body's own, whatever the request announced.
    head_ += "Content-Length: " + QByteArray::number(body_.size()) + "\r\n\r\n";

    transferTimeout_ = request.transferTimeout() / 1000.0;
    onActivity();
    armTransferTimer(transferTimeout_);

    const QString origin = scheme_ + QLatin1String("://") + host_ + QLatin1Char(':') + QString::number(port_);
    auto* ssl = qobject_cast<QSslSocket*>(socket_);
    if (socket_ && origin == socketOrigin_ && socket_->state() == QAbstractSocket::ConnectedState &&
        (!tls || (ssl && ssl->isEncrypted()))) {
        reused_ = true;
        sendRequest();
        return;
    }
    dropSocket();
    socketOrigin_ = origin;
    open();
}

void SpeedTestUploadConnection::abort() {
    if (busy()) {
        complete({SpeedTestUploadAnswer::Failure::transport, 0}, false);
    } else {
        dropSocket();
    }
}

void SpeedTestUploadConnection::open() {
    const bool tls = scheme_ == QLatin1String("https");
    if (tls && !QSslSocket::supportsSsl()) {
        complete({SpeedTestUploadAnswer::Failure::transport, 0}, false);
        return;
    }
    QTcpSocket* socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    socket_ = socket;
    opened_ = false;
    connect(socket, &QAbstractSocket::connected, this, [this, socket, tls] {
        opened_ = true;
        // The head and the body's last piece leave at once, not held back
        // until the peer acknowledged what went before.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        onActivity();
        if (!tls) {
            sendRequest();
        }
    });
    if (tls) {
        connect(static_cast<QSslSocket*>(socket), &QSslSocket::encrypted, this, [this] {
            onActivity();
            sendRequest();
        });
    }
    connect(socket, &QIODevice::bytesWritten, this, [this] { onActivity(); });
    connect(socket, &QIODevice::readyRead, this, [this] { onReadyRead(); });
    connect(socket, &QAbstractSocket::disconnected, this, [this] { onClosed(); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this] { onClosed(); });
    if (tls) {
        static_cast<QSslSocket*>(socket)->connectToHostEncrypted(host_, port_);
    } else {
        socket->connectToHost(host_, port_);
    }
}

void SpeedTestUploadConnection::sendRequest() {
    if (!socket_ || !busy()) {
        return;
    }
    // Both are queued without a copy; what the kernel takes at once leaves
    // now rather than on the next turn of the event loop.
    socket_->write(head_);
    socket_->write(body_);
    socket_->flush();
}

void SpeedTestUploadConnection::onReadyRead() {
    if (!socket_) {
        return;
    }
    if (!busy()) {
        dropSocket();  // nothing is expected between two requests
        return;
    }
    onActivity();
    char buffer[16 * 1024];
    while (socket_ && busy()) {
        const qint64 got = socket_->read(buffer, sizeof buffer);
        if (got <= 0) {
            return;
        }
        const qsizetype used = reader_.feed(buffer, static_cast<qsizetype>(got));
        if (reader_.state() == HttpAnswerReader::State::malformed) {
            complete({SpeedTestUploadAnswer::Failure::notHttp, 0}, false);
            return;
        }
        if (reader_.state() == HttpAnswerReader::State::complete) {
            // Kept only when nothing of the request or after the answer is
            // left over: an answer that came before the whole body went
            // out ends the connection.
            auto* ssl = qobject_cast<QSslSocket*>(socket_);
            const bool requestSent = socket_->bytesToWrite() == 0 && (!ssl || ssl->encryptedBytesToWrite() == 0);
            const bool clean = used == got && socket_->bytesAvailable() == 0;
            complete({SpeedTestUploadAnswer::Failure::none, reader_.status()},
                     requestSent && clean && reader_.keepsConnection());
            return;
        }
    }
}

void SpeedTestUploadConnection::onClosed() {
    if (!socket_) {
        return;
    }
    if (!busy()) {
        dropSocket();
        return;
    }
    onReadyRead();  // what arrived before the close
    if (!busy()) {
        return;
    }
    if (reused_ && !retried_ && !reader_.started()) {
        // The peer closed a kept connection as the request went out: send
        // it once more on a new one.
        retried_ = true;
        reused_ = false;
        const QString origin = socketOrigin_;
        dropSocket();
        socketOrigin_ = origin;
        open();
        return;
    }
    reader_.close();
    if (reader_.state() == HttpAnswerReader::State::complete) {
        complete({SpeedTestUploadAnswer::Failure::none, reader_.status()}, false);
        return;
    }
    // Qt reports a host or network without a route as a network error.
    const QAbstractSocket::SocketError error = socket_->error();
    if (!opened_ && (error == QAbstractSocket::ConnectionRefusedError || error == QAbstractSocket::HostNotFoundError ||
                     error == QAbstractSocket::NetworkError)) {
        complete({SpeedTestUploadAnswer::Failure::unreachable, 0}, false);
        return;
    }
    complete({SpeedTestUploadAnswer::Failure::transport, 0}, false);
}

void SpeedTestUploadConnection::onActivity() { lastActivity_ = clock_.uptime(); }

void SpeedTestUploadConnection::armTransferTimer(double seconds) {
    if (transferTimer_) {
        transferTimer_->cancel();
        transferTimer_.reset();
    }
    if (!(transferTimeout_ > 0.0)) {
        return;
    }
    QPointer<SpeedTestUploadConnection> guard(this);
    transferTimer_ = scheduler_.after(seconds, [guard] {
        if (guard) {
            guard->checkTransfer();
        }
    });
}

void SpeedTestUploadConnection::checkTransfer() {
    if (!busy()) {
        return;
    }
    // Rearmed for the rest of the time-out instead of on every write, which
    // would cost a timer per write.
    const double quiet = clock_.uptime() - lastActivity_;
    if (quiet >= transferTimeout_ - 0.001) {
        complete({SpeedTestUploadAnswer::Failure::timedOut, 0}, false);
    } else {
        armTransferTimer(transferTimeout_ - quiet);
    }
}

void SpeedTestUploadConnection::complete(SpeedTestUploadAnswer answer, bool keepConnection) {
    if (transferTimer_) {
        transferTimer_->cancel();
        transferTimer_.reset();
    }
    if (!keepConnection) {
        dropSocket();
    }
    head_.clear();
    body_.clear();
    auto completion = std::exchange(completion_, nullptr);
    scheduler_.post([completion = std::move(completion), answer] { completion(answer); });
}

void SpeedTestUploadConnection::dropSocket() {
    if (socket_) {
        QTcpSocket* socket = std::exchange(socket_, nullptr);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    socketOrigin_.clear();
}

}  // namespace zembo
