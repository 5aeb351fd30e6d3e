#pragma once

// A SOCKS5 proxy on 127.0.0.1 for tests: no authentication, CONNECT only.
// It notes where each connection asked to go and takes every one to the
// port on 127.0.0.1 the test names, whatever was asked (the tests' own
// "internet"), or refuses it with the reply the test gives. It lives on the
// test's thread, so it moves only while the test lets the event loop run.

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zembo::testing {

class Socks5TestProxy {
public:
    // Where a connection asked to go: a name the proxy is to resolve, or an
    // address the client resolved.
    struct Asked {
        QByteArray host;
        bool byName = false;
        quint16 port = 0;
    };

    // The reply code that refuses a connection: "not allowed by ruleset".
    static constexpr char kNotAllowed = 0x02;

    // Every connection goes to 127.0.0.1:targetPort, or, with a refusal
    // other than 0, is refused with it.
    explicit Socks5TestProxy(quint16 targetPort, char refusal = 0) : targetPort_(targetPort), refusal_(refusal) {
        if (!server_.listen(QHostAddress::LocalHost, 0)) {
            throw std::runtime_error("SOCKS5 proxy: cannot listen on 127.0.0.1");
        }
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* client = server_.nextPendingConnection()) {
                auto link = std::make_shared<Link>();
                QObject::connect(client, &QTcpSocket::readyRead, client,
                                 [this, client, link] { take(*client, *link); });
                QObject::connect(client, &QTcpSocket::disconnected, client, [client, link] {
                    if (link->upstream) {
                        link->upstream->disconnectFromHost();
                    }
                    client->deleteLater();
                });
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }
    // The proxy's address with the given scheme ("socks5h", "socks5").
    QByteArray address(const char* scheme) const {
        return QByteArray(scheme) + "://127.0.0.1:" + QByteArray::number(port());
    }
    const std::vector<Asked>& asked() const { return asked_; }

private:
    struct Link {
        QByteArray pending;
        int stage = 0;  // 0: greeting, 1: request, 2: relaying, 3: refused
        QPointer<QTcpSocket> upstream;
    };

    void take(QTcpSocket& client, Link& link) {
        link.pending += client.readAll();
        if (link.stage == 0) {
            if (link.pending.size() < 2 || link.pending.size() < 2 + static_cast<unsigned char>(link.pending[1])) {
                return;
            }
            link.pending.remove(0, 2 + static_cast<unsigned char>(link.pending[1]));
            client.write(QByteArray("\x05\x00", 2));  // no authentication
            link.stage = 1;
        }
        if (link.stage == 1) {
            if (link.pending.size() < 5) {
                return;
            }
            const char type = link.pending[3];
            const qsizetype hostBytes = type == 0x01   ? 4
                                        : type == 0x04 ? 16
                                                       : 1 + static_cast<unsigned char>(link.pending[4]);
            if (link.pending.size() < 4 + hostBytes + 2) {
                return;
            }
            Asked asked;
            asked.byName = type == 0x03;
            asked.host =
                asked.byName ? link.pending.mid(5, hostBytes - 1)
                : type == 0x01
                    ? QHostAddress(qFromBigEndian<quint32>(link.pending.constData() + 4)).toString().toLatin1()
                    : QHostAddress(reinterpret_cast<const quint8*>(link.pending.constData() + 4)).toString().toLatin1();
            asked.port = qFromBigEndian<quint16>(link.pending.constData() + 4 + hostBytes);
            asked_.push_back(asked);
            link.pending.remove(0, 4 + hostBytes + 2);
            if (refusal_ != 0) {
                client.write(QByteArray("\x05", 1) + refusal_ + QByteArray("\x00\x01\0\0\0\0\0\0", 8));
                client.disconnectFromHost();
                link.stage = 3;
                return;
            }
            link.stage = 2;
            auto* upstream = new QTcpSocket(&client);
            link.upstream = upstream;
            QObject::connect(upstream, &QTcpSocket::connected, &client, [&client, &link, upstream] {
                client.write(QByteArray("\x05\x00\x00\x01\0\0\0\0\0\0", 10));
                upstream->write(std::exchange(link.pending, QByteArray()));
            });
            QObject::connect(upstream, &QTcpSocket::readyRead, &client,
                             [&client, upstream] { client.write(upstream->readAll()); });
            QObject::connect(upstream, &QTcpSocket::disconnected, &client, [&client] { client.disconnectFromHost(); });
            upstream->connectToHost(QHostAddress::LocalHost, targetPort_);
            return;
        }
        if (link.stage == 2 && link.upstream && link.upstream->state() == QAbstractSocket::ConnectedState) {
            link.upstream->write(std::exchange(link.pending, QByteArray()));
        }
    }

    QTcpServer server_;
    quint16 targetPort_;
    char refusal_;
    std::vector<Asked> asked_;
};

}  // namespace zembo::testing
