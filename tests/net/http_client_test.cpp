// The HTTP client against servers on 127.0.0.1, plain and TLS, that answer
// as the test writes: time is the test's own (a manual scheduler), so a
// request ends by a time-out only where the test moves time.
#include "net/http_client.h"

#include "net/content_decoder.h"

#include "compressed_body.h"
#include "listening_sockets.h"
#include "loopback_tls.h"
#include "manual_scheduler.h"
#include "proxy_environment.h"
#include "raw_http_server.h"
#include "socks5_test_proxy.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zembo {
namespace {

using testing::compressed;
using testing::RawHttpServer;
using Security = RawHttpServer::Security;

// Builds a 200 answer whose Content-Length matches the body; head holds extra header lines, each
// ending in CRLF, or is empty. For example withLength("", "hello") announces 5.
QByteArray withLength(const QByteArray& head, const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\n" + head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// A body that decodes far past its limit is decoded no further than the
// piece that crosses it, not to the end of what arrived.
TEST(ContentDecoderTest, DecodingStopsWhereItsSinkSaysSo) {
    // The point at which the sink asks the decoder to stop.
    constexpr qsizetype kLimit = 64 * 1024;
    // 64 MiB of zeros compresses to a small input, so a single feed of it would decode to 1024
    // times the limit.
    const QByteArray bomb = compressed(QByteArray(64 * 1024 * 1024, '\0'), true);
    // forCoding returns nothing for a coding it does not know, hence the check before use.
    const auto decoder = ContentDecoder::forCoding("gzip");
    ASSERT_TRUE(decoder);
    qsizetype handed = 0;
    // The sink returns false once more than kLimit bytes have been handed on. feed() must stop
    // there yet still report success, since the input itself is sound.
    EXPECT_TRUE(decoder->feed(bomb.constData(), bomb.size(), [&](const char*, qsizetype size) {
        handed += size;
        return handed <= kLimit;
    }));
    // handed may pass the limit only by the piece that crossed it, which the test allows to be at
    // most kLimit, so the total lands between 64 and 128 KiB.
    EXPECT_GT(handed, kLimit);
    EXPECT_LE(handed, 2 * kLimit);
    // The decoder stopped before reaching the end of the compressed stream.
    EXPECT_FALSE(decoder->finished());
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test of this fixture runs TLS cases, so without a TLS backend the whole fixture is
        // skipped.
        if (!QSslSocket::supportsSsl()) {
            GTEST_SKIP() << "no TLS backend";
        }
    }

    // Runs the request to its end; the completion comes from the event
    // loop, never inside start().
    HttpResult run(HttpRequest request, HttpLimits limits = {}) {
        std::optional<HttpResult> result;
        // The callback stores the result. start() must not call it before returning, which the
        // next line checks.
        client.start(std::move(request), limits, scheduler, [&](HttpResult r) { result = std::move(r); });
        EXPECT_FALSE(result.has_value());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Only network events and posted tasks advance the request here; scheduler time
                // never moves, so no time-out can end it.
                scheduler.runPosted();
                return result.has_value();
            },
            20000))
            << "still running";
        // A request still running after 20 seconds of real time is reported as cancelled, so the
        // caller's checks fail instead of reading an empty optional.
        if (!result) {
            result.emplace();
            result->failure = HttpFailure::cancelled;
        }
        return *result;
    }

    HttpResult get(const QString& url, HttpLimits limits = {}) {
        HttpRequest request;
        request.url = QUrl(url);
        return run(std::move(request), limits);
    }

    // A GET under way on a client of the test's own; its result once it ended.
    struct Pending {
        // Kept so that a test can cancel the request while it runs.
        std::shared_ptr<HttpTask> task;
        // Shared with the callback, so the result has somewhere to go whenever the request ends.
        std::shared_ptr<std::optional<HttpResult>> result;
    };
    Pending begin(HttpClient& on, const QString& url, HttpLimits limits = {}) {
        HttpRequest request;
        request.url = QUrl(url);
        auto result = std::make_shared<std::optional<HttpResult>>();
        // start() returns the task handle; the callback captures result by value, keeping it alive
        // as long as the client holds the callback.
        auto task = on.start(std::move(request), limits, scheduler, [result](HttpResult r) { *result = std::move(r); });
        return {std::move(task), std::move(result)};
    }
    // Lets the event loop run, time standing still, until the request ended.
    bool ended(const Pending& pending) {
        // Returns false if the request is still running after 20 seconds of real time. Scheduler
        // time stays where it was, so any wait on a deadline shows up as that failure.
        return QTest::qWaitFor(
            [&] {
                scheduler.runPosted();
                return pending.result->has_value();
            },
            20000);
    }

    // Makes the loopback TLS servers' certificate acceptable for the whole test;
    // FailuresSayWhatWentWrong sets up a distrusting one of its own later.
    const testing::LoopbackCertificateTrust trust;
    testing::ManualScheduler scheduler;
    // Declared last, so it is destroyed first, before the scheduler it hands tasks to.
    HttpClient client;
};

TEST_F(HttpClientTest, AnswersArriveWholeOverPlainAndTls) {
    // 26 bytes repeated 200 times gives 5200 bytes of text that compresses well, for the gzip and
    // deflate cases.
    const QByteArray text = QByteArray("a body worth compressing, ").repeated(200);
    struct Case {
        const char* name;
        QByteArray answer;
        bool closeAfter;
        int status;
        QByteArray body;
    };
    const std::vector<Case> cases = {
        {"announced length", withLength("", "hello"), false, 200, "hello"},
        {"chunks",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + testing::httpChunk("hel") +
             testing::httpChunk("lo") + "0\r\n\r\n",
         false, 200, "hello"},
        {"up to the close", "HTTP/1.1 200 OK\r\n\r\nhello", true, 200, "hello"},
        {"gzip", withLength("Content-Encoding: gzip\r\n", compressed(text, true)), false, 200, text},
        {"deflate in chunks",
         "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\n" +
             testing::httpChunk(compressed(text, false)) + "0\r\n\r\n",
         false, 200, text},
        {"an error status is an answer", "HTTP/1.1 503 Busy\r\nContent-Length: 4\r\n\r\nbusy", false, 503, "busy"},
    };
    for (const Security security : {Security::plain, Security::tls}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (security == Security::tls ? " over TLS" : ""));
            // The server runs this handler for each request it reads, writes the canned answer,
            // and closes when the case asks.
            RawHttpServer server(
                [&c](QTcpSocket& socket) {
                    socket.write(c.answer);
                    if (c.closeAfter) {
                        socket.disconnectFromHost();
                    }
                },
                security);
            // A path with a query, so the head check below can see both sent as given.
            const HttpResult result = get(server.baseURL() + "/x?y=1");
            ASSERT_EQ(result.failure, HttpFailure::none) << result.failureDescription().toStdString();
            EXPECT_EQ(result.status, c.status);
            EXPECT_EQ(result.body, c.body);
            // bodyBytes is the decoded size: for gzip and deflate, the 5200 bytes of text, not the
            // compressed length.
            EXPECT_EQ(result.bodyBytes, c.body.size());
            // Exactly one head per case: the client sent the request once, with no retry.
            ASSERT_EQ(server.heads().size(), 1u);
            const QByteArray head = server.heads().front();
            EXPECT_TRUE(head.startsWith("GET /x?y=1 HTTP/1.1\r\nHost: 127.0.0.1:")) << head.toStdString();
            EXPECT_TRUE(head.contains("\r\nAccept-Encoding: gzip, deflate\r\n"));
            EXPECT_TRUE(head.contains("\r\nUser-Agent: Mozilla/5.0\r\n"));
        }
    }
}

// A kept connection serves the next request whatever the size of the
// answer before: a large one leaves wakes with nothing to read behind it.
TEST_F(HttpClientTest, OneConnectionServesRequestAfterRequest) {
    for (const Security security : {Security::plain, Security::tls}) {
        // The 4 MiB answer arrives over many reads on the connection; the small one in a single
        // read.
        for (const qsizetype size : {qsizetype{1000}, qsizetype{4} * 1024 * 1024}) {
            SCOPED_TRACE(std::to_string(size) + (security == Security::tls ? " bytes over TLS" : " bytes"));
            const QByteArray body(size, 'x');
            RawHttpServer server([&body](QTcpSocket& socket) { socket.write(withLength("", body)); }, security);
            HttpLimits limits;
            // The limit equals the body's size, so a body exactly at its limit is accepted.
            limits.maxBodyBytes = size;
            for (int i = 0; i < 5; ++i) {
                const HttpResult result = get(server.baseURL() + "/x", limits);
                ASSERT_EQ(result.failure, HttpFailure::none) << result.failureDescription().toStdString();
                EXPECT_EQ(result.bodyBytes, size);
            }
            // All five requests went over the first connection; none was opened again.
            EXPECT_EQ(server.connectionCount(), 1u);
        }
    }
}

// A burst of requests to one origin opens no more connections than the
// client allows for one origin: the rest wait their turn and go out on the
// connections the first ones leave.
TEST_F(HttpClientTest, ABurstOfRequestsToOneOriginSharesAFewConnections) {
    constexpr int kRequests = 30;
    for (const Security security : {Security::plain, Security::tls}) {
        // Both the client's default per-origin cap and a tighter cap of 2.
        for (const int allowed : {HttpClient::kMaxConnectionsPerOrigin, 2}) {
            SCOPED_TRACE(std::to_string(allowed) + (security == Security::tls ? " over TLS" : ""));
            RawHttpServer server([](QTcpSocket& socket,
                                    const QByteArray& head) { socket.write(withLength("", head.split(' ').value(1))); },
                                 security);
            // The second argument caps connections to one origin, as the test's name and the later
            // check use it.
            HttpClient burstClient(nullptr, allowed);
            std::vector<QByteArray> answered;
            for (int i = 0; i < kRequests; ++i) {
                HttpRequest request;
                request.url = QUrl(server.baseURL() + "/" + QString::number(i));
                // All 30 start at once; the task handles are not kept, since no request is
                // cancelled.
                burstClient.start(request, {}, scheduler, [&answered](HttpResult result) {
                    answered.push_back(result.succeeded() ? result.body : "failed");
                });
            }
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    scheduler.runPosted();
                    return answered.size() == kRequests;
                },
                20000));
            // Never more connections than allowed, yet every request reached the server exactly
            // once.
            EXPECT_LE(server.connectionCount(), static_cast<std::size_t>(allowed));
            EXPECT_EQ(server.requestCount(), kRequests);
            std::vector<QByteArray> all;
            for (int i = 0; i < kRequests; ++i) {
                all.push_back("/" + QByteArray::number(i));
            }
            // Answers may come back in any order, so both lists are sorted before comparing.
            std::sort(answered.begin(), answered.end());
            std::sort(all.begin(), all.end());
            EXPECT_EQ(answered, all);
        }
    }
}

// With one connection allowed to an origin, however a request ends, the
// connection it held is free at once: the next request to the origin is
// served without time moving, rather than waiting in line to its deadline.
TEST_F(HttpClientTest, HoweverARequestEndsTheNextToItsOriginGoesAtOnce) {
    RawHttpServer other([](QTcpSocket& socket) { socket.write(withLength("", "elsewhere")); });
    RawHttpServer server([&other](QTcpSocket& socket, const QByteArray& head) {
        const QByteArray target = head.split(' ').value(1);
        const auto moved = [&socket](const QByteArray& location) {
            socket.write("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
        };
        // /answered and /next echo their path as the body; every route below tests one way a
        // request can end.
        if (target == "/answered" || target == "/next") {
            socket.write(withLength("", target));
        } else if (target == "/too-large") {
            // A length announced far past the 1024-byte limit set below, so the request fails as
            // tooLarge.
            socket.write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
        } else if (target == "/not-http") {
            socket.write("SSH-2.0-OpenSSH_9.2\r\n");
        } else if (target == "/error-then-close") {
            socket.write("HTTP/1.1 503 Busy\r\nConnection: close\r\nContent-Length: 4\r\n\r\nbusy");
            socket.disconnectFromHost();
        } else if (target == "/moved-here") {
            moved("/answered");
        } else if (target == "/moved-elsewhere") {
            // Redirects to the other server, so the first request's own origin connection must be
            // released before the redirect is served.
            moved(other.baseURL().toLatin1() + "/");
        }
        // "/silent" is never answered.
    });
    // byItself: the server's answer ends the request. cancel: the test cancels it. idleWait: the
    // test moves time by the idle limit.
    enum class End { byItself, cancel, idleWait };
    struct Case {
        const char* name;
        const char* path;
        End end;
        HttpFailure failure;
    };
    const std::vector<Case> cases = {
        {"answered", "/answered", End::byItself, HttpFailure::none},
        {"cancelled while its answer is outstanding", "/silent", End::cancel, HttpFailure::cancelled},
        {"quiet past its idle wait", "/silent", End::idleWait, HttpFailure::timedOut},
        {"a body past its limit", "/too-large", End::byItself, HttpFailure::tooLarge},
        {"no HTTP answer", "/not-http", End::byItself, HttpFailure::notHttp},
        {"a server error, then the close", "/error-then-close", End::byItself, HttpFailure::none},
        {"redirected on its origin", "/moved-here", End::byItself, HttpFailure::none},
        {"redirected to another origin", "/moved-elsewhere", End::byItself, HttpFailure::none},
    };
    HttpLimits limits;
    limits.idle = 10.0;
    limits.total = 100.0;
    // Set low so /too-large fails; the idle limit is the time moved in the idleWait case.
    limits.maxBodyBytes = 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh client with one connection per origin for each case, so /next can go out only
        // once the first request has released its connection.
        HttpClient single(nullptr, 1);
        const int requestsBefore = server.requestCount();
        const Pending first = begin(single, server.baseURL() + c.path, limits);
        if (c.end != End::byItself) {
            // Wait until the server has read the request, so cancelling or timing out hits a
            // request already on the wire.
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() > requestsBefore; }, 20000));
            if (c.end == End::cancel) {
                first.task->cancel();
            } else {
                // Moving by exactly the idle wait ends the silent request as timedOut.
                scheduler.advance(limits.idle);
            }
        }
        if (!ended(first)) {
            ADD_FAILURE() << "the request itself waits for a connection";
            continue;
        }
        EXPECT_EQ(first.result->value().failure, c.failure) << first.result->value().failureDescription().toStdString();
        // Time at the first request's end. The next request must finish without it moving, showing
        // no deadline was needed to free the connection.
        const double endedAt = scheduler.elapsed();
        const Pending next = begin(single, server.baseURL() + "/next", limits);
        if (!ended(next)) {
            ADD_FAILURE() << "the next request waits for a connection";
            continue;
        }
        EXPECT_EQ(next.result->value().body, "/next");
        EXPECT_EQ(scheduler.elapsed(), endedAt);
    }
}

// A request waiting its turn for its origin's one connection ends at once
// when it is cancelled or reaches its deadline. It never goes out, and the
// connection goes to the requests after it.
TEST_F(HttpClientTest, ARequestThatEndsWhileWaitingItsTurnTakesNoConnection) {
    // Only /next gets an answer, so the holder keeps its connection until the test lets go.
    RawHttpServer server([](QTcpSocket& socket, const QByteArray& head) {
        if (head.startsWith("GET /next ")) {
            socket.write(withLength("", "next"));
        }
        // Anything else is never answered.
    });
    struct Case {
        const char* name;
        bool cancel;  // else its deadline comes
        HttpFailure failure;
    };
    const std::vector<Case> cases = {
        {"cancelled", true, HttpFailure::cancelled},
        {"past its deadline", false, HttpFailure::timedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient single(nullptr, 1);
        HttpLimits holding;
        // Limits far beyond any time the test moves, so the holder never times out by itself.
        holding.idle = 1000.0;
        holding.total = 1000.0;
        const int requestsBefore = server.requestCount();
        const Pending holder = begin(single, server.baseURL() + "/holding", holding);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == requestsBefore + 1; }, 20000));

        HttpLimits waiting;
        // Only the total deadline is set for the waiter; in the deadline case the test moves time
        // by exactly this much.
        waiting.total = 10.0;
        const Pending waiter = begin(single, server.baseURL() + "/waiting", waiting);
        const double start = scheduler.elapsed();
        if (c.cancel) {
            waiter.task->cancel();
            // Running posted tasks delivers the cancellation's completion without moving time.
            scheduler.runPosted();
        } else {
            scheduler.advance(waiting.total);
        }
        // The waiter ends while the holder still has the connection, so it never needed it.
        ASSERT_TRUE(waiter.result->has_value()) << "it ends at once";
        EXPECT_EQ(waiter.result->value().failure, c.failure);
        // Cancelling takes no time; the deadline case ends exactly at the deadline.
        EXPECT_EQ(scheduler.elapsed(), start + (c.cancel ? 0.0 : waiting.total));
        EXPECT_FALSE(holder.result->has_value());

        // The holder lets go; once its close has gone round the event
        // loop, a later request has the connection at once.
        holder.task->cancel();
        ASSERT_TRUE(ended(holder));
        // Waits until the server has seen the holder's connection close before the next request
        // starts.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.connectionClosed(); }, 20000));
        const double endedAt = scheduler.elapsed();
        const Pending later = begin(single, server.baseURL() + "/next");
        if (!ended(later)) {
            ADD_FAILURE() << "the later request waits for a connection";
            continue;
        }
        EXPECT_EQ(later.result->value().body, "next");
        EXPECT_EQ(scheduler.elapsed(), endedAt);
        // Only /holding and /next reached the server; /waiting never went out.
        EXPECT_EQ(server.requestCount(), requestsBefore + 2) << "the request that ended waiting went out";
    }
}

// Connections kept for later requests are bounded, to all origins
// together: after requests to more origins than are kept, those kept
// longest are closed and the newest stay.
TEST_F(HttpClientTest, OnlySoManyConnectionsAreKeptForLater) {
    // Four more origins than connections are kept, so the four used first must have their
    // connections closed.
    constexpr int kOrigins = HttpClient::kMaxKeptConnections + 4;
    std::vector<std::unique_ptr<RawHttpServer>> servers;
    for (int i = 0; i < kOrigins; ++i) {
        servers.push_back(
            std::make_unique<RawHttpServer>([](QTcpSocket& socket) { socket.write(withLength("", "kept")); }));
        // One request per origin, in order, so servers 0 to 3 hold the connections kept longest.
        ASSERT_EQ(get(servers.back()->baseURL() + "/").body, "kept");
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(servers.begin(), servers.begin() + (kOrigins - HttpClient::kMaxKeptConnections),
                               [](const auto& server) { return server->connectionClosed(); });
        },
        10000));
    for (int i = kOrigins - HttpClient::kMaxKeptConnections; i < kOrigins; ++i) {
        EXPECT_FALSE(servers[i]->connectionClosed()) << "origin " << i;
    }
    // Closing the extra connections waits for no time-out; scheduler time never moved.
    EXPECT_EQ(scheduler.elapsed(), 0.0);
}

// A kept connection that the server closes once it has read the next
// request, before any byte of the answer: a request that may be repeated
// goes out again on a new connection; one that may not (a POST) fails as
// the connection lost, and the server has it once.
TEST_F(HttpClientTest, OnlyARequestThatMayBeRepeatedGoesAgainWhenAKeptConnectionCloses) {
    struct Case {
        QByteArray method;
        HttpFailure failure;
        int requests;  // the first request, then the second as often as it went out
    };
    const std::vector<Case> cases = {
        {"GET", HttpFailure::none, 3},
        {"PUT", HttpFailure::none, 3},
        {"POST", HttpFailure::connectionLost, 2},
        {"PATCH", HttpFailure::connectionLost, 2},
    };
    for (const Security security : {Security::plain, Security::tls}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.method.toStdString() + (security == Security::tls ? " over TLS" : ""));
            // The server answers the first request, then closes the connection after reading the
            // next one without answering it.
            RawHttpServer server(testing::answerOnceThenCloseAtTheNext(withLength("", "answered")), security);
            ASSERT_EQ(get(server.baseURL() + "/first").body, "answered");
            HttpRequest second;
            second.url = QUrl(server.baseURL() + "/second");
            second.method = c.method;
            // Every method carries a body, so a body alone does not decide whether a request is
            // sent again.
            second.body = "{\"event\":1}";
            const HttpResult result = run(second);
            EXPECT_EQ(result.failure, c.failure) << result.failureDescription().toStdString();
            EXPECT_EQ(server.requestCount(), c.requests);
        }
    }
}

// Whatever a server sends, a request takes in no more than its bounds: a
// head of 64 KiB (interim answers included), a line of 8 KiB, the body's
// limit (announced, streamed or decoded) and as much again of framing, each
// over TLS as over a plain connection, without waiting for a time-out (the
// test's time never moves).
TEST_F(HttpClientTest, EveryAnswerIsBoundedWhateverTheServerSends) {
    // The body limit for every case below.
    constexpr qint64 kLimit = 64 * 1024;
    // 8 MiB of zeros that decodes far past the limit from a small compressed body.
    const QByteArray bomb = compressed(QByteArray(8 * 1024 * 1024, '\0'), true);
    // Compressed "hello" with its last four bytes replaced, so decoding fails and the request ends
    // as notHttp.
    const QByteArray broken = compressed("hello", true).chopped(4) + "xxxx";
    using Send = std::function<void(QTcpSocket&, std::shared_ptr<qint64>)>;
    struct Case {
        const char* name;
        Send send;
        HttpFailure failure;
    };
    // written counts the bytes sendForever has handed to the socket, so the test can see how much
    // went out before the client stopped.
    const auto endlessChunks = [](QTcpSocket& socket, std::shared_ptr<qint64> written) {
        testing::sendForever(socket, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                             testing::httpChunk(QByteArray(16 * 1024, 'b')), std::move(written));
    };
    // Each one-byte chunk carries an 8000-byte extension, so framing grows about 8000 bytes for
    // every body byte and reaches its bound long before the body limit.
    const auto chunkExtensionsWithoutEnd = [](QTcpSocket& socket, std::shared_ptr<qint64> written) {
        testing::sendForever(socket, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                             "1;" + QByteArray(8000, 'e') + "\r\nx\r\n", std::move(written));
    };
    const std::vector<Case> cases = {
        {"header lines without end", testing::sendHeaderLinesForever, HttpFailure::notHttp},
        {"interim answers without end", testing::sendInterimAnswersForever, HttpFailure::notHttp},
        {"chunk extensions without end", chunkExtensionsWithoutEnd, HttpFailure::notHttp},
        {"no status", [](QTcpSocket& socket, auto) { socket.write("HTTP/1.1 000 None\r\nContent-Length: 0\r\n\r\n"); },
         HttpFailure::notHttp},
        {"one header line without end", testing::sendOneEndlessLine, HttpFailure::notHttp},
        {"a body announced too long",
         [](QTcpSocket& socket, auto) { socket.write("HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\n\r\n"); },
         HttpFailure::tooLarge},
        {"chunks without end", endlessChunks, HttpFailure::tooLarge},
        {"a small body that decodes far too long",
         [&bomb](QTcpSocket& socket, auto) { socket.write(withLength("Content-Encoding: gzip\r\n", bomb)); },
         HttpFailure::tooLarge},
        {"a broken coding",
         [&broken](QTcpSocket& socket, auto) { socket.write(withLength("Content-Encoding: gzip\r\n", broken)); },
         HttpFailure::notHttp},
        {"no HTTP at all", [](QTcpSocket& socket, auto) { socket.write("SSH-2.0-OpenSSH_9.2\r\n"); },
         HttpFailure::notHttp},
    };
    for (const Security security : {Security::plain, Security::tls}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (security == Security::tls ? " over TLS" : ""));
            auto written = std::make_shared<qint64>(0);
            RawHttpServer server([&c, written](QTcpSocket& socket) { c.send(socket, written); }, security);
            HttpLimits limits;
            limits.maxBodyBytes = kLimit;
            const HttpResult result = get(server.baseURL() + "/", limits);
            EXPECT_EQ(result.failure, c.failure) << result.failureDescription().toStdString();
            // The client ended the connection well before the server could write 16 MiB.
            EXPECT_LT(*written, 16 * 1024 * 1024) << "taken in before the connection ended";
            // The client must also close the connection, which the server then sees.
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.connectionClosed(); }, 10000));
            // Every case ends on bytes alone; no deadline fired.
            EXPECT_EQ(scheduler.elapsed(), 0.0);
        }
    }
}

// A server that says nothing is left after the idle wait; one that sends a
// byte now and then, at the deadline from the request's start.
TEST_F(HttpClientTest, QuietAndTricklingServersEndAtTheirTimeLimits) {
    for (const bool trickle : {false, true}) {
        SCOPED_TRACE(trickle ? "trickling" : "quiet");
        // The trickling server sends a head announcing 100 bytes, then only single bytes from the
        // loop below.
        RawHttpServer server([trickle](QTcpSocket& socket) {
            if (trickle) {
                socket.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
            }
        });
        HttpLimits limits;
        limits.idle = 10.0;
        limits.total = 27.0;  // due apart from every idle wait's end
        std::optional<HttpResult> result;
        double endedAt = 0.0;
        HttpRequest request;
        request.url = QUrl(server.baseURL() + "/");
        const double start = scheduler.elapsed();
        // endedAt records scheduler time when the callback runs, so the check below tells which
        // deadline ended the request.
        client.start(request, limits, scheduler, [&](HttpResult r) {
            result = std::move(r);
            endedAt = scheduler.elapsed();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 20000));
        // Time moves in steps of 5 seconds until the request ends or 30 seconds have passed.
        while (!result && scheduler.elapsed() - start < 30.0) {
            if (trickle) {
                // Each byte sent should make the client schedule a new idle wait ending one idle
                // period from now.
                const double due = scheduler.elapsed() + limits.idle;
                server.lastConnection()->write("x");
                // Waits until that new idle timer is scheduled, so that moving time cannot
                // overtake a byte the client has not yet read.
                ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.hasTaskDueAt(due); }, 20000));
            }
            // A quiet server reaches its idle wait after two steps. A trickling one restarts it
            // each time, so only the total deadline at 27 ends it, though time moves in steps of
            // 5.
            scheduler.advance(5.0);
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->failure, HttpFailure::timedOut);
        EXPECT_EQ(endedAt - start, trickle ? limits.total : limits.idle);
    }
}

TEST_F(HttpClientTest, FailuresSayWhatWentWrong) {
    // An address where nothing listens, for the "nothing listens" case.
    const QString closedPort = "http://" + testing::closedLoopbackAddress() + "/";
    struct Case {
        const char* name;
        std::function<void(QTcpSocket&)> answer;  // none: the address below
        Security security;
        HttpFailure failure;
    };
    const std::vector<Case> cases = {
        {"nothing listens", nullptr, Security::plain, HttpFailure::connectionRefused},
        {"closed without an answer", [](QTcpSocket& socket) { socket.disconnectFromHost(); }, Security::plain,
         HttpFailure::connectionLost},
        {"closed inside the body",
         [](QTcpSocket& socket) {
             socket.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
             socket.disconnectFromHost();
         },
         Security::tls, HttpFailure::connectionLost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<RawHttpServer> server;
        // Cases without a handler have no server and request the closed port instead.
        if (c.answer) {
            server.emplace(c.answer, c.security);
        }
        EXPECT_EQ(get(server ? server->baseURL() + "/" : closedPort).failure, c.failure);
    }
    // A certificate the client does not trust: no request goes out.
    const testing::LoopbackCertificateTrust distrust(false);
    RawHttpServer server([](QTcpSocket& socket) { socket.write(withLength("", "secret")); }, Security::tls);
    EXPECT_EQ(get(server.baseURL() + "/").failure, HttpFailure::secureConnectionFailed);
    // The TLS handshake failed, so the server never read a request.
    EXPECT_EQ(server.requestCount(), 0);
}

// An address that is no web address, or a header that would add lines of
// its own to the request, is refused without a request.
TEST_F(HttpClientTest, RequestsItCannotSendSafelyAreRefused) {
    RawHttpServer server([](QTcpSocket& socket) { socket.write(withLength("", "")); });
    struct Case {
        const char* name;
        QString url;
        HttpHeaders headers;
    };
    // Three addresses that are not usable web addresses, and two headers whose name or value would
    // break the request's lines.
    const std::vector<Case> cases = {
        {"a file", "file:///etc/passwd", {}},
        {"data", "data:text/plain,hello", {}},
        {"a relative address", "/x", {}},
        {"a line break in a value", server.baseURL() + "/", {{"Authorization", "Bearer key\r\nX-Injected: 1"}}},
        {"a space in a name", server.baseURL() + "/", {{"X Bad", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.url = QUrl(c.url);
        request.headers = c.headers;
        EXPECT_EQ(run(request).failure, HttpFailure::badRequest);
    }
    // None of the refused requests reached the server.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HttpClientTest, RedirectsGoOnlyWhereTheRequestAllows) {
    RawHttpServer other([](QTcpSocket& socket) { socket.write(withLength("", "elsewhere")); });
    std::optional<RawHttpServer> secure;
    RawHttpServer server([&](QTcpSocket& socket, const QByteArray& head) {
        const QByteArray target = head.split(' ').value(1);
        const auto moved = [&socket](int status, const QByteArray& location) {
            socket.write("HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location +
                         "\r\nContent-Length: 0\r\n\r\n");
        };
        if (target == "/final") {
            // Answers a non-GET differently, so the "seen other" case shows the POST was turned
            // into a GET.
            socket.write(withLength("", head.startsWith("GET") ? "final" : "final, not by GET"));
        } else if (target == "/moved" || target == "/seen-other") {
            moved(target == "/moved" ? 301 : 303, "/final");
        } else if (target == "/loop") {
            moved(302, "/loop");
        } else if (target == "/to-file") {
            moved(302, "file:///etc/passwd");
        } else if (target == "/elsewhere") {
            moved(307, other.baseURL().toLatin1() + "/");
        }
    });
    // A TLS server whose only answer redirects to the plain server, for the "from TLS to plain"
    // case.
    secure.emplace(
        [&](QTcpSocket& socket) {
            socket.write("HTTP/1.1 302 Found\r\nLocation: " + server.baseURL().toLatin1() +
                         "/final\r\nContent-Length: 0\r\n\r\n");
        },
        Security::tls);
    struct Case {
        const char* name;
        QString url;
        QByteArray method;
        HttpRedirects redirects;
        HttpFailure failure;
        int status;
        QByteArray body;
    };
    const QString base = server.baseURL();
    const std::vector<Case> cases = {
        {"moved", base + "/moved", "GET", HttpRedirects::noLessSafe, HttpFailure::none, 200, "final"},
        {"a POST seen other is a GET", base + "/seen-other", "POST", HttpRedirects::noLessSafe, HttpFailure::none, 200,
         "final"},
        {"to another server", base + "/elsewhere", "GET", HttpRedirects::noLessSafe, HttpFailure::none, 200,
         "elsewhere"},
        {"same origin only", base + "/elsewhere", "GET", HttpRedirects::sameOrigin, HttpFailure::badRedirect, 0, ""},
        {"never followed", base + "/moved", "GET", HttpRedirects::never, HttpFailure::none, 301, ""},
        {"without end", base + "/loop", "GET", HttpRedirects::noLessSafe, HttpFailure::badRedirect, 0, ""},
        {"to a file", base + "/to-file", "GET", HttpRedirects::noLessSafe, HttpFailure::badRedirect, 0, ""},
        {"from TLS to plain", secure->baseURL() + "/", "GET", HttpRedirects::noLessSafe, HttpFailure::badRedirect, 0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.url = QUrl(c.url);
        request.method = c.method;
        request.redirects = c.redirects;
        // Every request carries credentials; the check at the end shows they are never sent to the
        // other server.
        request.headers = {{"Authorization", "Bearer for this server only"}};
        if (c.method == "POST") {
            request.body = "{}";
        }
        const HttpResult result = run(request);
        EXPECT_EQ(result.failure, c.failure) << result.failureDescription().toStdString();
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.body, c.body);
    }
    // Even the redirect loop leaves only a bounded number of heads on this server.
    EXPECT_LE(server.heads().size(), 30u) << "a redirect loop is cut short";
    // Only the "to another server" case reaches the other server; the same-origin case is refused
    // before any request goes there.
    ASSERT_EQ(other.heads().size(), 1u);
    EXPECT_FALSE(other.heads().front().contains("Authorization")) << "credentials stay with their server";
}

// Requests take the proxy Qt's settings give for their address: a plain one
// goes to the proxy with its whole address, a TLS one through a tunnel.
TEST_F(HttpClientTest, TheConfiguredProxyIsTaken) {
    RawHttpServer proxy([](QTcpSocket& socket, const QByteArray& head) {
        socket.write(head.startsWith("CONNECT") ? QByteArray("HTTP/1.1 403 Forbidden\r\n\r\n")
                                                : withLength("", "through the proxy"));
    });
    // The application proxy affects the whole process, so the settings are saved here and restored
    // after the two requests.
    const QNetworkProxy original = QNetworkProxy::applicationProxy();
    const bool systemProxies = QNetworkProxyFactory::usesSystemConfiguration();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     static_cast<quint16>(QUrl(proxy.baseURL()).port()),
                                                     QStringLiteral("user"), QStringLiteral("pass")));
    // The host is never resolved by the client: the proxy receives the whole address in the
    // request line.
    const HttpResult plain = get(QStringLiteral("http://service.example.test/path?q=1"));
    // A TLS request asks the proxy for a tunnel with CONNECT; this proxy refuses, so the request
    // fails as proxyFailed.
    const HttpResult secure = get(QStringLiteral("https://service.example.test/"));
    QNetworkProxy::setApplicationProxy(original);
    QNetworkProxyFactory::setUseSystemConfiguration(systemProxies);

    EXPECT_EQ(plain.body, "through the proxy");
    EXPECT_EQ(secure.failure, HttpFailure::proxyFailed);
    ASSERT_EQ(proxy.heads().size(), 2u);
    EXPECT_TRUE(proxy.heads()[0].startsWith("GET http://service.example.test/path?q=1 HTTP/1.1\r\n"));
    // The user name and password given to the proxy setting are sent as Basic credentials.
    EXPECT_TRUE(proxy.heads()[0].contains("\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n"));
    EXPECT_TRUE(proxy.heads()[1].startsWith("CONNECT service.example.test:443 HTTP/1.1\r\n"));
}

// Where the system's proxy settings are in use, a request takes the proxy
// the environment names for it, as curl would: a plain one through an HTTP
// proxy goes to it with its whole address, and through SOCKS5 with the name
// for the proxy to resolve ("socks5h"), plain or TLS.
TEST_F(HttpClientTest, TheProxyTheEnvironmentNamesIsTaken) {
    RawHttpServer plain([](QTcpSocket& socket) { socket.write(withLength("", "through the proxy")); });
    RawHttpServer secure([](QTcpSocket& socket) { socket.write(withLength("", "through the proxy")); }, Security::tls);
    // Stands as the HTTP proxy for the http_proxy case and answers the forwarded request itself.
    RawHttpServer forward([](QTcpSocket& socket) { socket.write(withLength("", "through the proxy")); });
    const QByteArray forwardAddress = "http://127.0.0.1:" + QByteArray::number(QUrl(forward.baseURL()).port());
    struct Case {
        const char* name;
        const char* variable;
        bool tls;
        bool socks;
    };
    const std::vector<Case> cases = {
        {"all_proxy, SOCKS5", "all_proxy", false, true},
        {"ALL_PROXY, SOCKS5 and TLS", "ALL_PROXY", true, true},
        {"https_proxy, SOCKS5 and TLS", "https_proxy", true, true},
        {"http_proxy, an HTTP proxy", "http_proxy", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RawHttpServer& server = c.tls ? secure : plain;
        const auto port = static_cast<quint16>(QUrl(server.baseURL()).port());
        // A SOCKS5 proxy set up for the target's port that records what each client asks it for.
        testing::Socks5TestProxy socks(port);
        // Sets the named variable for this case's scope only.
        const testing::ProxyEnvironment environment(
            {{c.variable, c.socks ? socks.address("socks5h") : forwardAddress}});
        const QString url =
            QStringLiteral("%1://service.example.test:%2/path?q=1").arg(c.tls ? "https" : "http").arg(port);
        const HttpResult result = get(url);
        ASSERT_EQ(result.failure, HttpFailure::none) << result.failureDescription().toStdString();
        EXPECT_EQ(result.body, "through the proxy");
        if (c.socks) {
            // Exactly one SOCKS5 request, carrying the host name unresolved and the port from the
            // address.
            ASSERT_EQ(socks.asked().size(), 1u);
            EXPECT_EQ(socks.asked().front().host, "service.example.test");
            EXPECT_TRUE(socks.asked().front().byName);
            EXPECT_EQ(socks.asked().front().port, port);
        } else {
            ASSERT_FALSE(forward.heads().empty());
            // The forwarding proxy receives the whole address, scheme and port included, in the
            // request line.
            EXPECT_TRUE(forward.heads().back().startsWith("GET " + url.toLatin1() + " HTTP/1.1\r\n"));
        }
    }
}

// Only this machine is reached past the proxy the environment names: a
// name that merely begins with "localhost." resolves through DNS to any
// address, so it goes through the proxy as plain requests, tunnels and
// SOCKS do; "localhost", the names below it and loopback addresses do not.
TEST_F(HttpClientTest, OnlyThisMachineGoesPastTheProxyTheEnvironmentNames) {
    RawHttpServer direct([](QTcpSocket& socket) { socket.write(withLength("", "direct")); });
    RawHttpServer secureDirect([](QTcpSocket& socket) { socket.write(withLength("", "direct")); }, Security::tls);
    const auto port = static_cast<quint16>(QUrl(direct.baseURL()).port());
    // Answers plain requests; refuses tunnels, having seen where they go.
    RawHttpServer httpProxy([](QTcpSocket& socket, const QByteArray& head) {
        socket.write(head.startsWith("CONNECT") ? QByteArray("HTTP/1.1 403 Forbidden\r\n\r\n")
                                                : withLength("", "through the proxy"));
    });
    testing::Socks5TestProxy socks(port);
    const QByteArray httpProxyAddress = "http://127.0.0.1:" + QByteArray::number(QUrl(httpProxy.baseURL()).port());
    struct Way {
        const char* name;
        const char* variable;
        QByteArray proxy;
        const char* scheme;
        quint16 port;
        bool socks;
    };
    // Three ways through a proxy: forwarding plain requests, tunnelling TLS, and SOCKS5.
    const std::vector<Way> ways = {
        {"forward", "http_proxy", httpProxyAddress, "http", port, false},
        {"tunnel", "https_proxy", httpProxyAddress, "https", static_cast<quint16>(QUrl(secureDirect.baseURL()).port()),
         false},
        {"SOCKS5", "all_proxy", socks.address("socks5h"), "http", port, true},
    };
    struct Host {
        const char* name;
        bool proxied;
    };
    // Only the name that merely begins with "localhost." must use the proxy; "localhost", names
    // below it, a trailing dot or mixed case, and loopback addresses go direct.
    const std::vector<Host> hosts = {
        {"localhost.example.test", true}, {"localhost", false}, {"LocalHost.", false},
        {"x.localhost", false},           {"127.0.0.1", false}, {"[::1]", false},
    };
    for (const Way& way : ways) {
        const testing::ProxyEnvironment environment({{way.variable, way.proxy}});
        for (const Host& host : hosts) {
            SCOPED_TRACE(std::string(way.name) + " to " + host.name);
            // Counts both proxies together, so a request that reached either one counts once.
            const int proxiedBefore = httpProxy.requestCount() + static_cast<int>(socks.asked().size());
            const QString url = QStringLiteral("%1://%2:%3/path").arg(way.scheme, host.name).arg(way.port);
            const HttpResult result = get(url);
            const int proxied = httpProxy.requestCount() + static_cast<int>(socks.asked().size()) - proxiedBefore;
            EXPECT_EQ(proxied, host.proxied ? 1 : 0) << result.failureDescription().toStdString();
            if (host.proxied && proxied == 1) {
                // The proxied request must name the host as given, not an address the client
                // resolved.
                const QByteArray asked = way.socks ? socks.asked().back().host : httpProxy.heads().back();
                EXPECT_TRUE(asked.contains("localhost.example.test")) << asked.toStdString();
            }
        }
    }
}

// A proxy that is down, refuses the connection or cannot be spoken to fails
// the request as a proxy failure, plain or TLS: the request never leaves
// without it.
TEST_F(HttpClientTest, AProxyThatIsDownOrRefusesIsAProxyFailure) {
    const QByteArray closed = testing::closedLoopbackAddress();
    RawHttpServer refusingTunnels([](QTcpSocket& socket) { socket.write("HTTP/1.1 403 Forbidden\r\n\r\n"); });
    RawHttpServer server([](QTcpSocket& socket) { socket.write(withLength("", "direct")); });
    // This proxy refuses every request it is asked to make.
    testing::Socks5TestProxy refusingSocks(static_cast<quint16>(QUrl(server.baseURL()).port()),
                                           testing::Socks5TestProxy::kNotAllowed);
    const QByteArray tunnels = "http://127.0.0.1:" + QByteArray::number(QUrl(refusingTunnels.baseURL()).port());
    struct Case {
        const char* name;
        const char* variable;
        QByteArray proxy;
        bool tls;
    };
    // Each way a proxy can fail: down, refusing a tunnel, refusing a SOCKS5 request, or speaking
    // SOCKS4.
    const std::vector<Case> cases = {
        {"an HTTP proxy that is down", "http_proxy", "http://" + closed, false},
        {"an HTTP proxy that is down, TLS", "https_proxy", "http://" + closed, true},
        {"a SOCKS5 proxy that is down", "all_proxy", "socks5h://" + closed, false},
        {"a SOCKS5 proxy that is down, TLS", "all_proxy", "socks5h://" + closed, true},
        {"a tunnel refused", "https_proxy", tunnels, true},
        {"a SOCKS5 proxy that refuses", "all_proxy", refusingSocks.address("socks5h"), false},
        {"a SOCKS5 proxy that refuses, TLS", "all_proxy", refusingSocks.address("socks5h"), true},
        {"SOCKS4, which is not spoken", "all_proxy", "socks4://" + closed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::ProxyEnvironment environment({{c.variable, c.proxy}});
        const HttpResult result = get(QStringLiteral("%1://service.example.test/").arg(c.tls ? "https" : "http"));
        // Every case must fail as a proxy failure, never by going around the proxy.
        EXPECT_EQ(result.failure, HttpFailure::proxyFailed) << result.failureDescription().toStdString();
    }
    // No case reached the server directly.
    EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_F(HttpClientTest, NoRequestOpensAListeningSocket) {
    RawHttpServer plain([](QTcpSocket& socket) { socket.write(withLength("", "ok")); });
    RawHttpServer secure([](QTcpSocket& socket) { socket.write(withLength("", "ok")); }, Security::tls);
    // Sockets this process listens on before the requests. The test's own servers are already
    // open, so any new listening socket would come from the client.
    const auto before = testing::listeningSocketsOfThisProcess();
    EXPECT_EQ(get(plain.baseURL() + "/").body, "ok");
    EXPECT_EQ(get(secure.baseURL() + "/").body, "ok");
    EXPECT_EQ(testing::listeningSocketsOfThisProcess(), before);
}

}  // namespace
}  // namespace zembo
