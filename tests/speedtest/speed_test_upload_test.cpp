// The upload streams against a scripted HTTP/1.1 server on 127.0.0.1 that,
// like the service, reads each body whole on a kept connection before it
// answers (unless told to answer early).
#include "speedtest/speed_test_transport.h"

#include "loopback_tls.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zembo {
namespace {

class UploadSink {
public:
    struct Request {
        int connection = 0;    // from 1, in the order they were accepted
        int onConnection = 0;  // from 1
        QByteArray head;
        // Counts only bytes up to Content-Length. Bytes past it stay buffered as the start of the
        // next head.
        qint64 bodyBytes = 0;
        // Starts true and turns false at the first counted byte that isn't 0xA5, so an empty body
        // leaves it true.
        bool bodyAllA5 = true;
    };
    // What to write once the body is in (or, when early, once the head is),
    // and whether to close the connection after it.
    struct Reply {
        QByteArray bytes;
        bool close = false;
        // When set, the request is recorded with bodyBytes 0 and answered straight after its head;
        // that take() call returns without reading the body.
        bool early = false;
    };
    using Script = std::function<Reply(const Request&)>;

    // A plain server, or the given one (a QSslServer for TLS).
    explicit UploadSink(Script script, std::unique_ptr<QTcpServer> server = std::make_unique<QTcpServer>())
        : server_(std::move(server)), script_(std::move(script)) {
        // Port 0 lets the system pick a free port; url() reads it back through serverPort().
        if (!server_->listen(QHostAddress::LocalHost, 0)) {
            throw std::runtime_error("upload sink: cannot listen on 127.0.0.1");
        }
        // A TLS server offers a connection once its handshake is done.
        const auto accept = [this] {
            // Drains every queued socket, because one signal may stand for several connections. A
            // second signal for a connection already taken then finds nothing.
            while (QTcpSocket* socket = server_->nextPendingConnection()) {
                // Shared so the readyRead lambda keeps this connection's parse state alive for as
                // long as the socket's connections exist.
                auto state = std::make_shared<Connection>();
                state->number = ++accepted_;
                ++open_;
                // open_ falls as peers disconnect, which lets a test wait for the client to close
                // everything. deleteLater avoids deleting the socket inside its own signal.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    --open_;
                    socket->deleteLater();
                });
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket, state] { take(*socket, *state); });
                // Bytes may already be buffered before readyRead was connected, so they are parsed
                // at once.
                take(*socket, *state);
            }
        };
        QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), accept);
        // Both signals run the same drain, so whichever one a server emits, each connection is
        // taken exactly once.
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), accept);
    }

    QString url(const char* scheme = "http") const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(server_->serverPort());
    }
    QString baseURL() const { return url(); }
    int accepted() const { return accepted_; }
    int open() const { return open_; }
    const std::vector<Request>& requests() const { return requests_; }

private:
    // Per-connection parser state. requests numbers requests on this connection. pending holds
    // unconsumed bytes. inBody and remaining track the body being read. reply is the script's
    // answer, held until the body ends.
    struct Connection {
        int number = 0;
        int requests = 0;
        QByteArray pending;
        bool inBody = false;
        qint64 remaining = 0;
        Request current;
        Reply reply;
    };

    // Loops while bytes remain, switching between finding a head and consuming a body. Several
    // pipelined requests in one read are handled in one call, and a head split across reads waits
    // in pending.
    void take(QTcpSocket& socket, Connection& c) {
        c.pending += socket.readAll();
        while (!c.pending.isEmpty()) {
            if (!c.inBody) {
                const qsizetype end = c.pending.indexOf("\r\n\r\n");
                // The head isn't complete yet; wait for more data.
                if (end < 0) {
                    return;
                }
                // The stored head keeps its closing blank line. The body flags restart at 0 bytes
                // and all-0xA5.
                c.current = Request{c.number, ++c.requests, c.pending.left(end + 4), 0, true};
                c.pending.remove(0, end + 4);
                // The match is case-sensitive. Without the header the body length is taken as 0.
                const auto length = QRegularExpression(QStringLiteral("Content-Length: (\\d+)"))
                                        .match(QString::fromLatin1(c.current.head));
                c.remaining = length.hasMatch() ? length.captured(1).toLongLong() : 0;
                // The script sees only the head, so the reply is chosen before any body byte is
                // read and is kept in c.reply until the body ends.
                c.reply = script_(c.current);
                if (c.reply.early) {
                    requests_.push_back(c.current);
                    answer(socket, c.reply);
                    return;
                }
                c.inBody = true;
            }
            // Takes at most what the body still needs. For example, with remaining 100 and 250
            // bytes pending, 100 are counted and 150 stay as the next head.
            const qsizetype take = static_cast<qsizetype>(std::min<qint64>(c.remaining, c.pending.size()));
            c.current.bodyBytes += take;
            for (qsizetype i = 0; i < take; ++i) {
                c.current.bodyAllA5 = c.current.bodyAllA5 && static_cast<unsigned char>(c.pending[i]) == 0xA5;
            }
            c.pending.remove(0, take);
            c.remaining -= take;
            // The request is recorded before its answer is written, so requests() already holds it
            // when the client sees the reply.
            if (c.remaining == 0) {
                c.inBody = false;
                requests_.push_back(c.current);
                answer(socket, c.reply);
            }
        }
    }

    static void answer(QTcpSocket& socket, const Reply& reply) {
        socket.write(reply.bytes);
        if (reply.close) {
            // disconnectFromHost lets queued writes go out first. An empty reply with close
            // therefore cuts the connection without a byte of an answer.
            socket.disconnectFromHost();
        }
    }

    std::unique_ptr<QTcpServer> server_;
    Script script_;
    int accepted_ = 0;
    int open_ = 0;
    std::vector<Request> requests_;
};

// A complete empty 200 response that leaves a kept connection usable for the next request.
const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";

class SpeedTestUploadTest : public ::testing::Test {
protected:
    SpeedTestTransport& make(const QString& baseURL, SpeedTestTimings timings = {}) {
        // Each call replaces the config and transport, so every case talks to its own sink through
        // a transport whose base URL is that sink.
        config = std::make_unique<AppConfig>(std::map<QString, QString>{{AppConfig::kSpeedTestBaseURL, baseURL}});
        transport = std::make_unique<SpeedTestTransport>(*config, SystemClock::shared(), QtScheduler::shared(),
                                                         SystemRandom::shared(), timings);
        return *transport;
    }

    // Sends one chunk of kUploadChunkBytes with 0 in the position that shows up as connection=0 in
    // the request line. It spins the event loop for up to 20 s. If no outcome comes, the
    // expectation fails and a cancelled zero-byte outcome lets the test carry on.
    SpeedTestChunkOutcome upload(int sequence) {
        std::optional<SpeedTestChunkOutcome> outcome;
        transport->sendUploadChunk(SpeedTestTransport::kUploadChunkBytes, 0, sequence, nullptr,
                                   [&](SpeedTestChunkOutcome o) { outcome = o; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
        return outcome.value_or(SpeedTestChunkOutcome{0, SpeedTestError::cancelled});
    }

    std::unique_ptr<AppConfig> config;
    std::unique_ptr<SpeedTestTransport> transport;
};

// Three uploads in a row per server behaviour. A complete keep-alive answer lets all three share
// one connection, while Connection: close or an HTTP/1.0 answer needs one connection per upload.
TEST_F(SpeedTestUploadTest, AStreamKeepsItsConnectionWhileTheServerAllowsIt) {
    struct Case {
        const char* name;
        UploadSink::Script script;
        int connections;  // for three requests
    };
    const std::vector<Case> cases = {
        {"kept", [](const auto&) { return UploadSink::Reply{kOk}; }, 1},
        {"answered in chunks",
         [](const auto&) {
             // A chunked body of "ok" ends with the zero-size chunk. The client must read up to it
             // to reuse the connection.
             return UploadSink::Reply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"};
         },
         1},
        {"closed after each answer",
         [](const auto&) {
             // Without Content-Length this answer ends at the close, which the sink makes right
             // after writing it.
             return UploadSink::Reply{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", true};
         },
         3},
        {"HTTP/1.0 answers",
         [](const auto&) { return UploadSink::Reply{"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"}; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UploadSink sink(c.script);
        make(sink.baseURL());
        for (int sequence = 0; sequence < 3; ++sequence) {
            const auto outcome = upload(sequence);
            EXPECT_TRUE(outcome.succeeded());
            EXPECT_EQ(outcome.bytes, 1'500'000);
        }
        EXPECT_EQ(sink.accepted(), c.connections);
        int whole = 0;
        for (const auto& request : sink.requests()) {
            ++whole;
            EXPECT_EQ(request.bodyBytes, 1'500'000);
            EXPECT_TRUE(request.bodyAllA5);
            EXPECT_TRUE(request.head.startsWith("POST /__up?connection=0&sequence=" + QByteArray::number(whole - 1) +
                                                "&cacheBust="));
            EXPECT_TRUE(
                request.head.contains("\r\nHost: 127.0.0.1:" + sink.baseURL().section(':', -1).toLatin1() + "\r\n"));
            EXPECT_TRUE(request.head.contains("\r\nContent-Length: 1500000\r\n"));
            EXPECT_TRUE(request.head.contains("\r\nContent-Type: application/octet-stream\r\n"));
            EXPECT_TRUE(request.head.contains("\r\nCache-Control: no-store\r\n"));
            EXPECT_TRUE(request.head.contains("\r\nUser-Agent: Mozilla/5.0\r\n"));
        }
        // Exactly three recorded requests, numbered 0 to 2 in order, so none was sent twice.
        EXPECT_EQ(whole, 3);
    }
}

// The first request's reply makes the first upload fail with a given error and zero bytes, and the
// next upload on the same stream must still succeed. Two connections are expected except where the
// failing answer was complete.
TEST_F(SpeedTestUploadTest, AFailedUploadSaysWhyAndTheStreamGoesOn) {
    struct Case {
        const char* name;
        UploadSink::Reply first;  // the answer to the first request; the second gets 200
        SpeedTestError error;
        SpeedTestTimings timings;
        int connections = 2;  // for both requests
    };
    // Only one limit is shortened in each, so a silent server runs into that limit and no other.
    SpeedTestTimings quick;
    quick.uploadTimeout = 0.4;
    SpeedTestTimings quickOverall;
    quickOverall.resourceTimeout = 0.4;
    const std::vector<Case> cases = {
        // A whole answer leaves the connection fit for the next request.
        {"error status", {"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"}, SpeedTestError::badServerResponse, {}, 1},
        {"refused before the body",
         {"HTTP/1.1 413 Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", true, true},
         SpeedTestError::badServerResponse,
         {}},
        {"not HTTP", {"SSH-2.0-OpenSSH_9.2\r\n"}, SpeedTestError::badServerResponse, {}},
        {"answer cut short",
         {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true},
         SpeedTestError::transportFailure,
         {}},
        {"closed without an answer", {"", true}, SpeedTestError::transportFailure, {}},
        {"quiet past the transfer time-out", {""}, SpeedTestError::timedOut, quick},
        {"quiet past the overall limit", {""}, SpeedTestError::timedOut, quickOverall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UploadSink sink([&c](const UploadSink::Request& r) {
            // Only the first request on the first connection gets the case's reply; every later
            // one gets kOk.
            return r.connection == 1 && r.onConnection == 1 ? c.first : UploadSink::Reply{kOk};
        });
        make(sink.baseURL(), c.timings);
        const auto failed = upload(0);
        EXPECT_EQ(failed.error, c.error);
        EXPECT_EQ(failed.bytes, 0);
        const auto next = upload(1);
        EXPECT_TRUE(next.succeeded());
        EXPECT_EQ(sink.accepted(), c.connections);
    }
}

// The service closes a kept connection as the next upload arrives, before
// any byte of an answer, having read its head or its whole body: that
// upload is never sent again (the service may have counted it), it fails
// as cut short, and the stream's next upload goes out on a new connection.
TEST_F(SpeedTestUploadTest, AnUploadIsNeverSentTwice) {
    for (const bool early : {true, false}) {
        SCOPED_TRACE(early ? "closed at its head" : "closed after its body");
        UploadSink sink([early](const UploadSink::Request& r) {
            // The second request on the first connection gets no answer and a close. With early
            // the close comes after its head, otherwise after its whole body.
            return r.connection == 1 && r.onConnection == 2 ? UploadSink::Reply{"", true, early}
                                                            : UploadSink::Reply{kOk};
        });
        make(sink.baseURL());
        EXPECT_TRUE(upload(0).succeeded());
        const SpeedTestChunkOutcome dropped = upload(1);
        EXPECT_EQ(dropped.error, SpeedTestError::transportFailure);
        EXPECT_EQ(dropped.bytes, 0);
        EXPECT_TRUE(upload(2).succeeded());
        std::vector<QByteArray> sequences;
        for (const auto& request : sink.requests()) {
            sequences.push_back(QRegularExpression(QStringLiteral("sequence=(\\d+)"))
                                    .match(QString::fromLatin1(request.head))
                                    .captured(1)
                                    .toLatin1());
        }
        // Sequence 1 reached the sink once even though it failed, and sequence 2 came after it.
        EXPECT_EQ(sequences, (std::vector<QByteArray>{"0", "1", "2"}));
        // The first connection carried uploads 0 and 1, and upload 2 needed a second one.
        EXPECT_EQ(sink.accepted(), 2);
    }
}

TEST_F(SpeedTestUploadTest, NoServiceListeningIsUnreachable) {
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(gone.serverPort());
    // Closing the listener leaves a port on which this test has nothing listening.
    gone.close();
    make(address);
    EXPECT_EQ(upload(0).error, SpeedTestError::unreachable);
}

TEST_F(SpeedTestUploadTest, TheUploadPhaseClosesItsConnectionsWhenItEnds) {
    UploadSink sink([](const auto&) { return UploadSink::Reply{kOk}; });
    SpeedTestTimings timings;
    // A short phase keeps the test quick while each stream still uploads.
    timings.uploadDuration = 0.2;
    make(sink.baseURL(), timings);
    std::optional<SpeedTestRateOutcome> outcome;
    transport->measureUpload(nullptr, 0.0, nullptr, [&](SpeedTestRateOutcome o) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    EXPECT_TRUE(outcome->succeeded());
    // Two accepted connections for the whole phase, which the message ties to one per stream.
    EXPECT_EQ(sink.accepted(), 2) << "one connection per stream";
    // open() reaches 0 only after the client has closed every connection of the phase.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sink.open() == 0; }, 20000));
}

TEST_F(SpeedTestUploadTest, OverTlsTheBodyArrivesWholeOnlyWhenTheCertificateIsTrusted) {
    if (!QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "no TLS backend";
    }
    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted" : "not trusted");
        // Kept for the loop iteration, so both uploads and the sink run under the same trust
        // setting.
        const testing::LoopbackCertificateTrust trust(trusted);
        UploadSink sink([](const auto&) { return UploadSink::Reply{kOk}; }, testing::makeLoopbackTlsServer());
        make(sink.url("https"));
        const auto first = upload(0);
        const auto second = upload(1);
        if (trusted) {
            EXPECT_TRUE(first.succeeded());
            EXPECT_TRUE(second.succeeded());
            ASSERT_EQ(sink.requests().size(), 2u);
            for (const auto& request : sink.requests()) {
                EXPECT_EQ(request.bodyBytes, 1'500'000);
                EXPECT_TRUE(request.bodyAllA5);
            }
            EXPECT_EQ(sink.accepted(), 1) << "the encrypted connection is kept too";
        } else {
            EXPECT_EQ(first.error, SpeedTestError::transportFailure);
            // The handshake failed before any request reached the sink, so nothing was recorded.
            EXPECT_TRUE(sink.requests().empty());
        }
    }
}

}  // namespace
}  // namespace zembo
