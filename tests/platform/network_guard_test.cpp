#include "platform/network_guard.h"

#include "raw_http_server.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTest>
#include <gmock/gmock.h>

#include <memory>

namespace zembo {
namespace {

using testing::RawHttpServer;

class NetworkGuardTest : public ::testing::Test {
protected:
    NetworkGuardTest() { guardNetworkManager(manager); }

    // The finished reply of a GET, or null when it never finished.
    std::unique_ptr<QNetworkReply> get(const QString& url) {
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000)) {
            return nullptr;
        }
        return reply;
    }

    QNetworkAccessManager manager;
};

// Only a plain request that would go straight to its server is relayed;
// one through a configured proxy and an encrypted one go as before.
TEST_F(NetworkGuardTest, OnlyDirectPlainRequestsGoThroughTheRelay) {
    QNetworkProxyFactory* factory = manager.proxyFactory();
    ASSERT_TRUE(factory);
    const QNetworkProxyQuery plain(QUrl("http://ip-api.com/json/"));
    const QNetworkProxyQuery encrypted(QUrl("https://speed.cloudflare.com/"));
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);  // whatever the machine's settings
    const auto relayed = factory->queryProxy(plain);
    ASSERT_EQ(relayed.size(), 1);
    EXPECT_EQ(relayed[0].type(), QNetworkProxy::Socks5Proxy);
    EXPECT_EQ(relayed[0].hostName(), "127.0.0.1");
    EXPECT_EQ(factory->queryProxy(encrypted).constFirst().type(), QNetworkProxy::NoProxy);

    const QNetworkProxy configured(QNetworkProxy::HttpProxy, "proxy.example.net", 3128);
    QNetworkProxy::setApplicationProxy(configured);
    EXPECT_EQ(factory->queryProxy(plain).constFirst(), configured);
    EXPECT_EQ(factory->queryProxy(encrypted).constFirst(), configured);
    QNetworkProxyFactory::setUseSystemConfiguration(true);  // as the program starts
}

// The relay changes nothing of what passes: every framing an answer may
// have, interim answers and a connection kept for a second request.
TEST_F(NetworkGuardTest, OrdinaryAnswersPassUnchanged) {
    QByteArray longHead = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n";
    while (longHead.size() < kMaxAnswerHeadBytes - 1100) {
        longHead += "X-Filler: " + QByteArray(1000, 'h') + "\r\n";
    }
    longHead += "\r\nbody";
    struct Case {
        const char* name;
        QByteArray answer;
        QByteArray body;
        bool closeAfter;
    };
    const Case cases[] = {
        {"announced length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello", false},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + testing::httpChunk("chun") +
             testing::httpChunk("ked") + "0\r\n\r\n",
         "chunked", false},
        {"until the close", "HTTP/1.0 200 OK\r\n\r\nto the end", "to the end", true},
        {"closed after an answer that kept the connection", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "ok",
         true},
        {"interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "ok",
         false},
        {"head just under the bound", longHead, "body", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server([&c](QTcpSocket& socket) {
            socket.write(c.answer);
            if (c.closeAfter) {
                socket.disconnectFromHost();
            }
        });
        for (int round = 0; round < 2; ++round) {
            const auto reply = get(server.baseURL() + "/answer");
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
            EXPECT_EQ(reply->readAll(), c.body);
        }
        EXPECT_EQ(server.requestCount(), 2);
    }
}

// A head that never ends, sent faster than Qt reads it: without the relay
// Qt's network thread reads it for ever and the manager serves no request
// again. With it the connection ends just past the bound, in bounded
// memory, and the next request goes out.
TEST_F(NetworkGuardTest, AnEndlessHeadEndsItsConnectionAndTheNextRequestGoesOut) {
    testing::EndlessHeadServer endless("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    const auto reply = get(endless.server.baseURL() + "/json/");
    ASSERT_TRUE(reply) << "still reading after " << *endless.written << " bytes";
    EXPECT_NE(reply->error(), QNetworkReply::NoError);
    EXPECT_FALSE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    ASSERT_TRUE(QTest::qWaitFor([&] { return endless.server.connectionClosed(); }, 10000));
    // What the relay and the kernel's buffers took in before the end.
    EXPECT_LT(*endless.written, 16 * 1024 * 1024);

    endless.mended = true;
    const auto next = get(endless.server.baseURL() + "/json/");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->readAll(), "ok");
}

// Only this process may use the relay.
TEST_F(NetworkGuardTest, TheRelayRefusesOtherCredentials) {
    const QNetworkProxy relay = manager.proxyFactory()->queryProxy(QNetworkProxyQuery(QUrl("http://a/")))[0];
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, relay.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(QByteArray("\x05\x01\x02", 3));
    const QByteArray user = "zembo", password = "guessed";
    socket.write(QByteArray(1, 0x01) + char(user.size()) + user + char(password.size()) + password);
    QByteArray answer;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000));
    answer += socket.readAll();
    EXPECT_EQ(answer, QByteArray("\x05\x02\x01\x01", 4));
}

}  // namespace
}  // namespace zembo
