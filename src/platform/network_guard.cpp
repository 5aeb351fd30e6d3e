#include "platform/network_guard.h"

#include "platform/http_answer_reader.h"
#include "platform/logging.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <utility>

namespace zembo {
namespace {

static_assert(kMaxAnswerHeadBytes == HttpAnswerReader::kMaxHeadBytes);

// What one side may have waiting to go out before the relay stops reading
// the other side, and how much it reads at a time (also the most each
// socket buffers unread): a connection costs the relay under 3 MB however
// fast either end sends, and large pieces keep a plain-HTTP speed test's
// downloads from being held back by the relay more than they must.
constexpr qint64 kHighWater = 1024 * 1024;
constexpr qint64 kPiece = 256 * 1024;
// A connection from the network manager that has not asked for a server by
// then is dropped.
constexpr int kNegotiationMilliseconds = 10'000;

// SOCKS5 (RFC 1928) with user name and password (RFC 1929).
constexpr char kVersion = 0x05;
constexpr char kPasswordMethod = 0x02;
constexpr char kNoMethod = char(0xff);
constexpr char kConnect = 0x01;
enum Reply : char {
    succeeded = 0x00,
    networkUnreachable = 0x03,
    hostUnreachable = 0x04,
    connectionRefused = 0x05,
    commandNotSupported = 0x07,
    addressTypeNotSupported = 0x08,
};

QByteArray message(std::initializer_list<char> bytes) {
    return QByteArray(bytes.begin(), static_cast<qsizetype>(bytes.size()));
}

// One connection of a network manager, relayed to the server it names.
class Tunnel final : public QObject {
public:
    Tunnel(QTcpSocket* client, QByteArray credentials, QObject* parent)
        : QObject(parent), client_(client), credentials_(std::move(credentials)) {
        client_->setParent(this);
        client_->setReadBufferSize(kPiece);
        connect(client_, &QIODevice::readyRead, this, [this] { fromClient(); });
        connect(client_, &QIODevice::bytesWritten, this, [this] { pump(); });
        connect(client_, &QAbstractSocket::disconnected, this, [this] { end(); });
        connect(client_, &QAbstractSocket::errorOccurred, this, [this] { end(); });
        negotiation_.setSingleShot(true);
        connect(&negotiation_, &QTimer::timeout, this, [this] { end(); });
        negotiation_.start(kNegotiationMilliseconds);
        fromClient();
    }

private:
    enum class Stage { greeting, credentials, request, connecting, relaying, closing };

    void fromClient() {
        if (stage_ == Stage::relaying) {
            pump();
            return;
        }
        if (stage_ == Stage::connecting || stage_ == Stage::closing) {
            return;  // nothing is sent before the answer to the request
        }
        // A negotiation message is a few hundred bytes at most.
        constexpr qsizetype kLongest = 600;
        pending_ += client_->read(kLongest - pending_.size());
        while (stage_ < Stage::connecting && negotiate()) {
        }
        if (pending_.size() >= kLongest) {
            end();
        }
    }

    // The negotiation's byte at `i`, or -1 while it has not come.
    int byte(qsizetype i) const { return i < pending_.size() ? quint8(pending_[i]) : -1; }

    // Takes one whole message of the negotiation; false while it is not whole.
    bool negotiate() {
        switch (stage_) {
            case Stage::greeting: {
                if (byte(1) < 0) {
                    return false;
                }
                const qsizetype length = 2 + byte(1);
                if (pending_.size() < length) {
                    return false;
                }
                const bool offered = pending_.mid(2, length - 2).contains(kPasswordMethod);
                if (pending_[0] != kVersion || !offered) {
                    refuse(message({kVersion, kNoMethod}));
                    return false;
                }
                client_->write(message({kVersion, kPasswordMethod}));
                pending_.remove(0, length);
                stage_ = Stage::credentials;
                return true;
            }
            case Stage::credentials: {
                if (byte(1) < 0 || byte(2 + byte(1)) < 0) {
                    return false;
                }
                const qsizetype length = 3 + byte(1) + byte(2 + byte(1));
                if (pending_.size() < length) {
                    return false;
                }
                if (pending_.left(length) != credentials_) {
                    refuse(message({0x01, 0x01}));
                    return false;
                }
                client_->write(message({0x01, 0x00}));
                pending_.remove(0, length);
                stage_ = Stage::request;
                return true;
            }
            case Stage::request: return request();
            default: return false;
        }
    }

    // Takes the request for a connection and starts it; false as the
    // negotiation ends here either way.
    bool request() {
        const int type = byte(3);
        if (type < 0) {
            return false;
        }
        QString host;
        QHostAddress address;
        qsizetype at = 4;
        if (type == 0x01 || type == 0x04) {
            const qsizetype size = type == 0x01 ? 4 : 16;
            if (pending_.size() < at + size + 2) {
                return false;
            }
            if (type == 0x01) {
                address.setAddress(qFromBigEndian<quint32>(pending_.constData() + at));
            } else {
                address.setAddress(reinterpret_cast<const quint8*>(pending_.constData() + at));
            }
            at += size;
        } else if (type == 0x03) {
            if (byte(4) < 0 || pending_.size() < 5 + byte(4) + 2) {
                return false;
            }
            host = QString::fromLatin1(pending_.mid(5, byte(4)));
            at = 5 + byte(4);
        } else {
            answer(addressTypeNotSupported);
            return false;
        }
        const quint16 port = qFromBigEndian<quint16>(pending_.constData() + at);
        if (pending_[0] != kVersion || pending_[1] != kConnect) {
            answer(commandNotSupported);
            return false;
        }
        pending_.remove(0, at + 2);  // what may follow goes to the server
        negotiation_.stop();
        stage_ = Stage::connecting;

        server_ = new QTcpSocket(this);
        server_->setProxy(QNetworkProxy::NoProxy);  // the manager chose the relay for a direct connection
        server_->setReadBufferSize(kPiece);
        connect(server_, &QAbstractSocket::connected, this, [this] {
            stage_ = Stage::relaying;
            awaiting_ = !pending_.isEmpty();
            server_->write(std::exchange(pending_, QByteArray()));
            answer(succeeded);
        });
        connect(server_, &QIODevice::readyRead, this, [this] { pump(); });
        connect(server_, &QIODevice::bytesWritten, this, [this] { pump(); });
        connect(server_, &QAbstractSocket::disconnected, this, [this] { serverClosed(); });
        connect(server_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (stage_ == Stage::connecting) {
                answer(error == QAbstractSocket::ConnectionRefusedError ? connectionRefused
                       : error == QAbstractSocket::HostNotFoundError    ? hostUnreachable
                                                                        : networkUnreachable);
            } else if (error == QAbstractSocket::RemoteHostClosedError || (!awaiting_ && !answer_.started())) {
                serverClosed();
            } else {
                end();  // a reset in an answer reaches the manager as one, not as the answer's end
            }
        });
        if (host.isEmpty()) {
            server_->connectToHost(address, port);
        } else {
            server_->connectToHost(host, port);
        }
        return false;
    }

    // The answer to the request; any but success ends the tunnel once sent.
    void answer(Reply reply) {
        // No bound address of interest: 0.0.0.0, port 0.
        const QByteArray text = message({kVersion, reply, 0x00, 0x01, 0, 0, 0, 0, 0, 0});
        if (reply == succeeded) {
            client_->write(text);
            pump();
        } else {
            refuse(text);
        }
    }

    void refuse(const QByteArray& message) {
        stage_ = Stage::closing;
        client_->write(message);
        client_->disconnectFromHost();
    }

    // Moves what each side sent to the other, no further than the other
    // side's backlog allows; every answer is read through on its way.
    void pump() {
        if (stage_ != Stage::relaying) {
            return;
        }
        if (!serverGone_) {
            while (server_->bytesToWrite() < kHighWater && client_->bytesAvailable() > 0) {
                server_->write(client_->read(kPiece));
                awaiting_ = true;
            }
        } else if (client_->bytesAvailable() > 0) {
            if (!awaiting_ && !answer_.started()) {
                // A request on a kept connection its server has closed:
                // ended unread, as the server's own close would have ended
                // it, so the manager sends it again on a new connection.
                end();
                return;
            }
            client_->skip(client_->bytesAvailable());  // no one reads it any more
        }
        while (client_->bytesToWrite() < kHighWater && server_->bytesAvailable() > 0) {
            const QByteArray piece = server_->read(kPiece);
            if (!inspect(piece)) {
                end();
                return;
            }
            client_->write(piece);
        }
        // A server that closes between two answers leaves the connection
        // to the manager, which notices when it sends its next request.
        // Closing it at once would race that request inside the manager's
        // proxy code, which then fails it instead of sending it again.
        if (serverGone_ && server_->bytesAvailable() == 0 && (awaiting_ || answer_.started())) {
            stage_ = Stage::closing;
            client_->disconnectFromHost();  // after what is still waiting to go out
        }
    }

    // False when an answer's head has run too long, or the bytes are no
    // HTTP/1 answers at all (Qt would fail them as well).
    bool inspect(const QByteArray& piece) {
        qsizetype offset = 0;
        while (offset < piece.size()) {
            offset += answer_.feed(piece.constData() + offset, piece.size() - offset);
            if (answer_.state() == HttpAnswerReader::State::malformed) {
                return false;
            }
            if (answer_.state() == HttpAnswerReader::State::complete) {
                answer_ = HttpAnswerReader();  // the next answer on a kept connection
                awaiting_ = false;
            }
        }
        return true;
    }

    void serverClosed() {
        serverGone_ = true;
        pump();
    }

    void end() {
        if (ended_) {
            return;
        }
        ended_ = true;
        negotiation_.stop();
        if (server_) {
            server_->abort();
        }
        client_->abort();
        deleteLater();
    }

    QTcpSocket* client_;
    QTcpSocket* server_ = nullptr;
    const QByteArray credentials_;
    QByteArray pending_;
    Stage stage_ = Stage::greeting;
    HttpAnswerReader answer_;
    QTimer negotiation_;
    bool serverGone_ = false;
    bool awaiting_ = false;  // a request went to the server since its last whole answer
    bool ended_ = false;
};

class Relay final : public QTcpServer {
public:
    explicit Relay(QByteArray credentials) : credentials_(std::move(credentials)) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* client = new QTcpSocket;
        if (!client->setSocketDescriptor(descriptor)) {
            delete client;
            return;
        }
        new Tunnel(client, credentials_, this);
    }

private:
    const QByteArray credentials_;
};

class RelayProxyFactory final : public QNetworkProxyFactory {
public:
    explicit RelayProxyFactory(QNetworkProxy relay) : relay_(std::move(relay)) {}

    // The proxies the manager would use unguarded (the application's, which
    // follow the system's settings), with the relay instead of a direct
    // plain connection.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        QList<QNetworkProxy> configured = QNetworkProxyFactory::proxyForQuery(query);
        const bool direct = configured.isEmpty() || configured.constFirst().type() == QNetworkProxy::NoProxy;
        if (direct && query.url().scheme() == QLatin1String("http")) {
            return {relay_};
        }
        return configured;
    }

private:
    const QNetworkProxy relay_;
};

// The relay of the process, on its own thread until the application ends.
struct RelayService {
    QThread thread;
    std::optional<QNetworkProxy> proxy;  // none when it could not listen
};

std::mutex& serviceLock() {
    static std::mutex lock;
    return lock;
}

RelayService*& service() {
    static RelayService* running = nullptr;
    return running;
}

void stopRelay() {
    std::lock_guard guard(serviceLock());
    if (RelayService* running = std::exchange(service(), nullptr)) {
        running->thread.quit();
        running->thread.wait();
        delete running;
    }
}

std::optional<QNetworkProxy> relayProxy() {
    std::lock_guard guard(serviceLock());
    if (service()) {
        return service()->proxy;
    }
    if (!QCoreApplication::instance()) {
        return std::nullopt;
    }
    auto* running = new RelayService;
    service() = running;
    // Stopped with the application, or before the library's own statics go
    // when the program ends by exit() with the application still there.
    qAddPostRoutine(stopRelay);
    std::atexit(stopRelay);

    const QString user = QStringLiteral("zembo");
    const QString password = QString::number(QRandomGenerator::system()->generate64(), 16) +
                             QString::number(QRandomGenerator::system()->generate64(), 16);
    const QByteArray credentials =
        QByteArray(1, 0x01) + char(user.size()) + user.toLatin1() + char(password.size()) + password.toLatin1();
    running->thread.setObjectName(QStringLiteral("Zembo.relay"));
    running->thread.start();
    auto* relay = new Relay(credentials);
    relay->moveToThread(&running->thread);
    QObject::connect(&running->thread, &QThread::finished, relay, &QObject::deleteLater);
    quint16 port = 0;
    QString failure;
    QMetaObject::invokeMethod(
        relay,
        [relay, &port, &failure] {
            if (relay->listen(QHostAddress::LocalHost, 0)) {
                port = relay->serverPort();
            } else {
                failure = relay->errorString();
            }
        },
        Qt::BlockingQueuedConnection);
    if (port == 0) {
        qCWarning(zemboLog).noquote() << "Web requests go without a bound on their answers' headers: the relay"
                                      << "cannot listen on 127.0.0.1:" << failure;
        return std::nullopt;
    }
    QNetworkProxy proxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), port, user, password);
    // The manager looks names up itself, as it does without the relay, and
    // asks the relay for an address.
    proxy.setCapabilities(QNetworkProxy::TunnelingCapability);
    running->proxy = proxy;
    return running->proxy;
}

}  // namespace

void guardNetworkManager(QNetworkAccessManager& manager) {
    if (const std::optional<QNetworkProxy> relay = relayProxy()) {
        manager.setProxyFactory(new RelayProxyFactory(*relay));
    }
}

}  // namespace zembo
