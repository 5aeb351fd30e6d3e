#include "provider/ip_api_provider_info_service.h"

#include "listening_sockets.h"
#include "loopback_http_server.h"
#include "manual_scheduler.h"
#include "peak_memory_growth.h"
#include "proxy_environment.h"
#include "raw_http_server.h"
#include "output_capture.h"
#include "socks5_test_proxy.h"

#include <QSslSocket>
#include <QTest>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace zembo {
namespace {

using testing::LoopbackHttpServer;
using testing::ManualScheduler;
using testing::OutputCapture;
using testing::PeakMemoryGrowth;
using testing::RawHttpServer;
using testing::ScriptedResponse;
using Kind = ProviderLookupError::Kind;

constexpr const char* kLookupPath = "/json/";
constexpr const char* kEnrichPath = "/enrichment-api/v1/enrich";
constexpr const char* kFullAnswer = R"({"status":"success","query":"198.51.100.4","isp":"COMCAST-CABLE",
    "org":"Comcast Cable Communications, LLC","as":"AS7922 Comcast Cable Communications, LLC","asname":"COMCAST-7922",
    "city":"Denver","regionName":"Colorado","country":"United States","countryCode":"US",
    "mobile":false,"proxy":false,"hosting":false})";

class IPAPIProviderInfoServiceTest : public ::testing::Test {
protected:
    IPAPIProviderInfoService makeService() {
        const AppConfig config(std::map<QString, QString>{
            {AppConfig::kIPAPIBaseURL, server.baseURL()},
            {AppConfig::kTessivoBaseURL, server.baseURL()},
            {AppConfig::kTessivoAPIKey, "secret-key"},
        });
        return IPAPIProviderInfoService(config, client, scheduler);
    }

    // Starts a lookup; the completion must not run inside the call.
    std::shared_ptr<ProviderLookupTask> start(const IPAPIProviderInfoService& service, const QString& name = "Home") {
        auto task = service.lookupProviderDetails(name, [this](ProviderLookupResult result) {
            ++completions;
            this->result = std::move(result);
        });
        EXPECT_EQ(completions, 0);
        return task;
    }

    bool waitForResult() {
        return QTest::qWaitFor(
            [&] {
                scheduler.runPosted();
                return completions > 0;
            },
            5000);
    }

    ProviderLookupResult lookup(const IPAPIProviderInfoService& service, const QString& name = "Home") {
        start(service, name);
        EXPECT_TRUE(waitForResult());
        return result;
    }

    LoopbackHttpServer server;
    HttpClient client;
    ManualScheduler scheduler;
    int completions = 0;
    ProviderLookupResult result;
};

TEST_F(IPAPIProviderInfoServiceTest, GetsTheFieldsAndAddsTheLogo) {
    server.setResponse(kLookupPath, {.body = kFullAnswer});
    server.setResponse(kEnrichPath, {.body = R"({"data":{"logo":"https://cdn.example.com/comcast.png"}})"});
    OutputCapture output;
    const auto outcome = lookup(makeService());
    output.lines();

    ASSERT_TRUE(outcome.succeeded()) << outcome.error->message.toStdString();
    EXPECT_EQ(outcome.details->displayName, "Comcast Cable");
    EXPECT_EQ(outcome.details->asn, "AS7922");
    EXPECT_EQ(outcome.details->countryCode, "US");
    EXPECT_EQ(outcome.details->logoURL, QUrl("https://cdn.example.com/comcast.png"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/json/");
    EXPECT_EQ(requests[0].query,
              "fields=status,message,query,isp,org,as,asname,city,regionName,country,countryCode,mobile,proxy,hosting");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[0].header("Authorization"), std::nullopt);
    // The enrichment is asked with the two names of the built details.
    EXPECT_EQ(requests[1].path, kEnrichPath);
    EXPECT_EQ(nlohmann::json::parse(requests[1].body),
              nlohmann::json({{"raw_description", "Comcast Cable Comcast Cable Communications, LLC"}}));
}

TEST_F(IPAPIProviderInfoServiceTest, AnswersThatFail) {
    struct Case {
        const char* name;
        ScriptedResponse response;
        Kind kind;
        std::optional<QString> message;  // checked when given
    };
    // clang-format off
    const Case cases[] = {
        {"no content", {.status = 204}, Kind::decoding, std::nullopt},
        {"too many requests", {.status = 429, .body = kFullAnswer}, Kind::badServerResponse, std::nullopt},
        {"unavailable", {.status = 503, .body = kFullAnswer}, Kind::badServerResponse, std::nullopt},
        {"redirect to nowhere", {.status = 302}, Kind::badServerResponse, std::nullopt},
        {"fail with message", {.body = R"({"status":"fail","message":"private range"})"}, Kind::apiFailure,
         "private range"},
        {"message not trimmed", {.body = R"({"status":"fail","message":" reserved range "})"}, Kind::apiFailure,
         " reserved range "},
        {"fail without message", {.body = R"({"status":"fail"})"}, Kind::apiFailure, "ip-api lookup failed"},
        {"status compared exactly", {.body = R"({"status":"Success","query":"198.51.100.4"})"}, Kind::apiFailure,
         "ip-api lookup failed"},
        {"no status", {.body = R"({"query":"198.51.100.4"})"}, Kind::apiFailure, "ip-api lookup failed"},
        {"wrong type", {.body = R"({"status":"success","proxy":"no"})"}, Kind::decoding, std::nullopt},
        {"not JSON", {.body = "<html>busy</html>", .contentType = "text/html"}, Kind::decoding, std::nullopt},
        // A forged answer must not end the program: a number no double holds
        // and text after a NUL byte are decoding errors like any other.
        {"number too large", {.body = R"({"status":"success","isp":"Acme","lat":1e400})"}, Kind::decoding,
         std::nullopt},
        {"text after a NUL byte", {.body = std::string("{\"status\":\"success\"}\0junk", 25)}, Kind::decoding,
         std::nullopt},
    };
    // clang-format on
    const auto service = makeService();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        completions = 0;
        server.setResponse(kLookupPath, c.response);
        const auto outcome = lookup(service);
        EXPECT_EQ(completions, 1);
        ASSERT_FALSE(outcome.succeeded());
        EXPECT_EQ(outcome.error->kind, c.kind);
        if (c.message) {
            EXPECT_EQ(outcome.error->message, *c.message);
        }
    }
    // A failed lookup never asks for a logo.
    EXPECT_TRUE(server.requestsTo(kEnrichPath).empty());
}

TEST_F(IPAPIProviderInfoServiceTest, BareSuccessWithoutLogoIsStillASuccess) {
    server.setResponse(kLookupPath, {.body = R"({"status":"success"})"});
    server.setResponse(kEnrichPath, {.status = 500});
    const auto outcome = lookup(makeService(), "Local Network");
    ASSERT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.details->displayName, "Local");
    EXPECT_EQ(outcome.details->publicIP, "Unknown IP");
    EXPECT_EQ(outcome.details->logoURL, std::nullopt);
    EXPECT_EQ(server.requestsTo(kEnrichPath).size(), 1u);
}

TEST_F(IPAPIProviderInfoServiceTest, StalledAnswerTimesOutAndLaterLookupsProceed) {
    server.queueResponse(kLookupPath, {.stall = true});
    server.setResponse(kLookupPath, {.body = kFullAnswer});
    const auto service = makeService();
    start(service);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    // Fake time moves in steps while real network events are delivered in between.
    while (completions == 0 && scheduler.elapsed() < 120.0) {
        scheduler.advance(2.0);
        QTest::qWait(2);
        scheduler.runPosted();
    }
    ASSERT_EQ(completions, 1);
    EXPECT_GE(scheduler.elapsed(), 60.0);
    ASSERT_FALSE(result.succeeded());
    EXPECT_EQ(result.error->kind, Kind::timedOut);

    // The stalled request still hangs on the server; a new lookup is not held up by it.
    completions = 0;
    OutputCapture output;
    const auto next = lookup(service);
    output.lines();
    EXPECT_TRUE(next.succeeded());
}

// An answer is read only up to a limit far above its real size: a stream
// that never ends fails the lookup long before it could fill the memory.
TEST_F(IPAPIProviderInfoServiceTest, AnswerPastTheSizeLimitFailsWithoutBeingReadWhole) {
    constexpr qint64 kStreamed = 64 * 1024 * 1024;
    struct Case {
        const char* name;
        bool chunked;
    };
    for (const Case c : {Case{"announced length", false}, Case{"chunked, no length", true}}) {
        SCOPED_TRACE(c.name);
        auto written = std::make_shared<qint64>(0);
        RawHttpServer raw([&c, written](QTcpSocket& socket) {
            socket.write(c.chunked
                             ? QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
                             : "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kStreamed) + "\r\n\r\n");
            const QByteArray piece(64 * 1024, ' ');
            auto pump = [&socket, written, piece, chunked = c.chunked] {
                while (socket.bytesToWrite() < 4 * piece.size() && *written < kStreamed) {
                    socket.write(chunked ? testing::httpChunk(piece) : piece);
                    *written += piece.size();
                }
            };
            QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, pump);
            pump();
        });
        completions = 0;
        const IPAPIProviderInfoService service(IPAPIProviderInfoService::endpointFor(raw.baseURL()),
                                               makeService().logoService(), client, scheduler);
        const auto outcome = lookup(service);
        ASSERT_FALSE(outcome.succeeded());
        EXPECT_EQ(outcome.error->kind, Kind::transport);
        EXPECT_TRUE(outcome.error->message.startsWith("dataLengthExceedsMaximum"))
            << outcome.error->message.toStdString();
        EXPECT_LT(*written, kStreamed / 2) << "the connection is dropped once the limit is passed";
    }

    // A long but bounded answer is still an answer.
    completions = 0;
    const std::string longName(IPAPIProviderInfoService::kMaxAnswerBytes - 100, 'A');
    server.setResponse(kLookupPath, {.body = R"({"status":"success","org":")" + longName + R"("})"});
    server.setResponse(kEnrichPath, {.status = 500});
    const auto outcome = lookup(makeService());
    ASSERT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.details->fullName.size(), qsizetype(longName.size()));
}

// A server on a thread of its own floods an answer without a length faster
// than the main thread takes it in: both the lookup and the enrichment it
// asks for fail at the size limit, and the program never holds much more
// than the limit meanwhile.
TEST_F(IPAPIProviderInfoServiceTest, EndlessChunkedAnswersFailWithinBoundedMemory) {
    constexpr qint64 kGrowthBound = 32 * 1024 * 1024;
    // Of a type the server sends uncompressed.
    const ScriptedResponse flood{.contentType = "application/octet-stream", .streamedBytes = 256u * 1024 * 1024};
    struct Case {
        const char* name;
        ScriptedResponse lookup;
        ScriptedResponse enrichment;
    };
    const Case cases[] = {
        {"lookup", flood, {.status = 500}},
        {"enrichment", {.body = kFullAnswer}, flood},
    };
    const auto service = makeService();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setResponse(kLookupPath, c.lookup);
        server.setResponse(kEnrichPath, c.enrichment);
        completions = 0;
        OutputCapture output;
        const PeakMemoryGrowth growth;
        const auto outcome = lookup(service);
        const auto printed = output.lines();
        if (c.lookup.streamedBytes > 0) {
            ASSERT_FALSE(outcome.succeeded());
            EXPECT_EQ(outcome.error->kind, Kind::transport);
            EXPECT_TRUE(outcome.error->message.startsWith("dataLengthExceedsMaximum"))
                << outcome.error->message.toStdString();
        } else {
            // Without its logo the lookup still succeeds; the reason is printed.
            ASSERT_TRUE(outcome.succeeded());
            EXPECT_EQ(outcome.details->logoURL, std::nullopt);
            EXPECT_THAT(printed, ::testing::Contains(::testing::StartsWith("dataLengthExceedsMaximum")));
        }
        const auto grown = growth.bytes();
        if (!grown) {
            GTEST_SKIP() << "the kernel cannot reset this process's peak memory (/proc/self/clear_refs)";
        }
        EXPECT_LT(*grown, kGrowthBound);
    }
}

// Bytes that trickle in keep restarting the idle wait; the overall limit
// still ends the lookup.
TEST_F(IPAPIProviderInfoServiceTest, TricklingAnswerEndsAtTheOverallTimeLimit) {
    RawHttpServer raw([](QTcpSocket& socket) {
        socket.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + testing::httpChunk("{"));
    });
    const IPAPIProviderInfoService service(IPAPIProviderInfoService::endpointFor(raw.baseURL()),
                                           makeService().logoService(), client, scheduler);
    start(service);
    const auto idleWaitEndsAt = [&](double due) {
        return QTest::qWaitFor([&] { return scheduler.hasTaskDueAt(due); }, 5000);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return raw.requestCount() == 1; }, 5000));
    for (double now : {50.0, 100.0}) {
        scheduler.advance(now - scheduler.elapsed());
        ASSERT_TRUE(raw.lastConnection());
        raw.lastConnection()->write(testing::httpChunk(" "));
        ASSERT_TRUE(idleWaitEndsAt(now + IPAPIProviderInfoService::kRequestTimeout)) << "at " << now;
    }
    EXPECT_EQ(completions, 0);
    scheduler.advance(IPAPIProviderInfoService::kTotalTimeout - scheduler.elapsed());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result.error->kind, Kind::timedOut);
    EXPECT_DOUBLE_EQ(scheduler.elapsed(), IPAPIProviderInfoService::kTotalTimeout);
}

// A head without end, plain or over TLS: header lines sent as fast as the
// connection takes them, interim answers without end, one line that never
// ends, or a line now and then.
// The lookup ends (at the bound on an answer's head, or at its time limit)
// without waiting for its time-outs, its connection is closed, and the next
// lookup goes out and succeeds.
TEST_F(IPAPIProviderInfoServiceTest, EndlessHeaderLinesEndTheLookupAndTheNextOneIsMade) {
    if (!QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "no TLS backend";
    }
    enum class Head { lines, interim, oneLine, trickle };
    struct Case {
        const char* name;
        RawHttpServer::Security security;
        Head head;
        Kind kind;
    };
    const testing::LoopbackCertificateTrust trust;
    const auto plain = RawHttpServer::Security::plain;
    const auto tls = RawHttpServer::Security::tls;
    const Case cases[] = {
        {"lines", plain, Head::lines, Kind::badServerResponse},
        {"interim answers", plain, Head::interim, Kind::badServerResponse},
        {"one line", plain, Head::oneLine, Kind::badServerResponse},
        {"trickle", plain, Head::trickle, Kind::timedOut},
        {"lines over TLS", tls, Head::lines, Kind::badServerResponse},
        {"interim answers over TLS", tls, Head::interim, Kind::badServerResponse},
        {"one line over TLS", tls, Head::oneLine, Kind::badServerResponse},
        {"trickle over TLS", tls, Head::trickle, Kind::timedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto written = std::make_shared<qint64>(0);
        bool mended = false;  // the server answers properly from then on
        RawHttpServer endless(
            [&c, &mended, written](QTcpSocket& socket) {
                if (mended) {
                    const QByteArray body(kFullAnswer);
                    socket.write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                                 body);
                } else if (c.head == Head::lines) {
                    testing::sendHeaderLinesForever(socket, written);
                } else if (c.head == Head::interim) {
                    testing::sendInterimAnswersForever(socket, written);
                } else if (c.head == Head::oneLine) {
                    testing::sendOneEndlessLine(socket, written);
                } else {
                    *written = socket.write("HTTP/1.1 200 OK\r\nX-Line: 0\r\n");
                }
            },
            c.security);
        const IPAPIProviderInfoService service(IPAPIProviderInfoService::endpointFor(endless.baseURL()),
                                               makeService().logoService(), client, scheduler);
        completions = 0;
        start(service);
        ASSERT_TRUE(QTest::qWaitFor([&] { return endless.requestCount() >= 1; }, 5000));
        const double startedAt = scheduler.elapsed();
        if (c.head != Head::trickle) {
            ASSERT_TRUE(waitForResult()) << "still reading after " << *written << " bytes";
            EXPECT_EQ(scheduler.elapsed(), startedAt);
            EXPECT_LT(*written, 16 * 1024 * 1024) << "taken in before the connection ended";
        } else {
            // Fake time moves in steps, a header line arriving in each.
            while (completions == 0 && scheduler.elapsed() - startedAt < IPAPIProviderInfoService::kTotalTimeout) {
                ASSERT_TRUE(endless.lastConnection());
                endless.lastConnection()->write("X-Line: " + QByteArray::number(scheduler.elapsed()) + "\r\n");
                QTest::qWait(2);
                scheduler.advance(2.0);
                scheduler.runPosted();
            }
            ASSERT_EQ(completions, 1);
        }
        ASSERT_FALSE(result.succeeded());
        EXPECT_EQ(result.error->kind, c.kind) << result.error->message.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return endless.connectionClosed(); }, 10000));

        mended = true;
        const int asked = endless.requestCount();
        completions = 0;
        OutputCapture output;
        const auto next = lookup(service);
        output.lines();
        EXPECT_EQ(endless.requestCount(), asked + 1);
        ASSERT_TRUE(next.succeeded()) << next.error->message.toStdString();
        EXPECT_EQ(next.details->displayName, "Comcast Cable");
    }
}

// Nothing of a lookup listens for connections: another user of the machine
// could reach a listening socket, even one on 127.0.0.1.
TEST_F(IPAPIProviderInfoServiceTest, ALookupOpensNoListeningSocket) {
    const auto before = testing::listeningSocketsOfThisProcess();
    server.setResponse(kLookupPath, {.body = kFullAnswer});
    server.setResponse(kEnrichPath, {.status = 500});
    OutputCapture output;
    const auto outcome = lookup(makeService());
    ASSERT_TRUE(outcome.succeeded()) << outcome.error->message.toStdString();
    EXPECT_EQ(testing::listeningSocketsOfThisProcess(), before);
}

// A user who sends everything through a SOCKS5 proxy (all_proxy, the
// proxy resolving names) has the lookup go through it, also to a name that
// only begins like this machine's; with the proxy down the lookup fails as
// the proxy's failure rather than leave directly.
TEST_F(IPAPIProviderInfoServiceTest, TheLookupGoesThroughTheProxyTheEnvironmentNames) {
    server.setResponse(kLookupPath, {.body = kFullAnswer});
    server.setResponse(kEnrichPath, {.status = 500});
    const auto port = static_cast<quint16>(QUrl(server.baseURL()).port());
    for (const char* host : {"ip-api.example.test", "localhost.example.test"}) {
        SCOPED_TRACE(host);
        const IPAPIProviderInfoService service(
            IPAPIProviderInfoService::endpointFor(QStringLiteral("http://%1:%2").arg(host).arg(port)),
            makeService().logoService(), client, scheduler);
        testing::Socks5TestProxy proxy(port);
        ProviderLookupResult outcome;
        {
            const testing::ProxyEnvironment environment({{"all_proxy", proxy.address("socks5h")}});
            OutputCapture output;
            completions = 0;
            outcome = lookup(service);
        }
        ASSERT_TRUE(outcome.succeeded()) << outcome.error->message.toStdString();
        EXPECT_EQ(outcome.details->displayName, "Comcast Cable");
        ASSERT_EQ(proxy.asked().size(), 1u);
        EXPECT_EQ(proxy.asked().front().host, host);
        EXPECT_TRUE(proxy.asked().front().byName);

        const testing::ProxyEnvironment down({{"ALL_PROXY", "socks5h://" + testing::closedLoopbackAddress()}});
        completions = 0;
        const auto failed = lookup(service);
        ASSERT_FALSE(failed.succeeded());
        EXPECT_THAT(failed.error->message.toStdString(), ::testing::HasSubstr("proxy"));
    }
}

// A lookup outlives its service: when the service is gone first, the
// cancelled lookup still ends, and cleanly.
TEST_F(IPAPIProviderInfoServiceTest, ServiceGoneBeforeItsCancelledLookupIsCleanedUp) {
    server.setResponse(kLookupPath, {.stall = true});
    {
        const auto service = makeService();
        auto task = start(service);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
        task->cancel();
    }
    ASSERT_TRUE(waitForResult());
    EXPECT_TRUE(result.error && result.error->isCancellation());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(IPAPIProviderInfoServiceTest, CancelAndTransportFailures) {
    server.setResponse(kLookupPath, {.stall = true});
    const auto service = makeService();
    auto task = start(service);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    task->cancel();
    EXPECT_EQ(completions, 0);  // reported from the event loop, not inside cancel()
    ASSERT_TRUE(waitForResult());
    EXPECT_TRUE(result.error && result.error->isCancellation());
    task->cancel();
    scheduler.runPosted();
    EXPECT_EQ(completions, 1);

    struct Case {
        const char* name;
        QUrl endpoint;
    };
    // A port that nothing listens on, and an address the lookup refuses to load.
    const int closedPort = [] {
        LoopbackHttpServer gone;
        return gone.port();
    }();
    // clang-format off
    const Case cases[] = {
        {"connection refused", IPAPIProviderInfoService::endpointFor(QStringLiteral("http://127.0.0.1:%1").arg(closedPort))},
        {"not a web address", IPAPIProviderInfoService::endpointFor("file:///etc")},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        completions = 0;
        const IPAPIProviderInfoService broken(c.endpoint, service.logoService(), client, scheduler);
        const auto outcome = lookup(broken);
        ASSERT_FALSE(outcome.succeeded());
        EXPECT_EQ(outcome.error->kind, Kind::transport);
    }
}

}  // namespace
}  // namespace zembo
