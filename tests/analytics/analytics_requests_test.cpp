#include "analytics/analytics_requests.h"

#include "fake_clock.h"
#include "loopback_collector.h"
#include "manual_scheduler.h"
#include "loopback_http_server.h"
#include "net/http_client.h"
#include "peak_memory_growth.h"
#include "raw_http_server.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using testing::LoopbackHttpServer;

// Sends a GET through the client with the analytics' bounds, as the
// analytics do, and keeps its result.
struct Sender {
    explicit Sender(Scheduler& scheduler) : requests(client, scheduler) {}
    void send(const QString& address) {
        result.reset();
        HttpRequest request;
        request.url = QUrl(address);
        requests.send(request, analyticsRequestLimits(30.0), [this](HttpResult r) { result = std::move(r); });
    }
    HttpResult awaited(int timeoutMs = 10000) {
        EXPECT_TRUE(testing::waitUntil([&] { return result.has_value(); }, timeoutMs));
        return result.value_or(HttpResult{});
    }

    HttpClient client;
    ClientAnalyticsRequests requests;
    std::optional<HttpResult> result;
};

// An answer is kept only up to a limit far above what analytics services
// send, so a forged endless answer cannot fill the memory.
TEST(AnalyticsRequestsTest, AnswerLongerThanTheLimitFails) {
    LoopbackHttpServer server;
    const qint64 limit = analyticsRequestLimits(30.0).maxBodyBytes;
    EXPECT_EQ(limit, 1024 * 1024);
    server.setResponse("/small", {.body = std::string(limit, 'x'), .contentType = "text/plain"});
    server.setResponse("/large", {.body = std::string(limit + 1, 'x'), .contentType = "text/plain"});
    // Without a length, from the server's own thread, faster than the
    // main thread takes it in (and of a type the server sends uncompressed).
    server.setResponse("/endless", {.contentType = "application/octet-stream", .streamedBytes = 256u * 1024 * 1024});
    QtScheduler mainLoop;
    Sender sender(mainLoop);

    sender.send(server.baseURL() + "/small");
    const HttpResult small = sender.awaited();
    ASSERT_TRUE(small.succeeded());
    EXPECT_EQ(small.body.size(), limit);

    sender.send(server.baseURL() + "/large");
    const HttpResult large = sender.awaited();
    EXPECT_EQ(large.failure, HttpFailure::tooLarge);
    EXPECT_TRUE(large.body.isEmpty());

    const testing::PeakMemoryGrowth growth;
    sender.send(server.baseURL() + "/endless");
    EXPECT_EQ(sender.awaited().failure, HttpFailure::tooLarge);
    const auto grown = growth.bytes();
    if (!grown) {
        GTEST_SKIP() << "the kernel cannot reset this process's peak memory (/proc/self/clear_refs)";
    }
    EXPECT_LT(*grown, 32 * 1024 * 1024) << "the endless answer was buffered beyond the limit";
}

// Every byte restarts the wait for data, so a server that sends one now and
// then is ended only by the request's overall deadline. Time is the test's:
// a byte arrives in every step of 20 s, well inside the 30 s wait.
TEST(AnalyticsRequestsTest, ATricklingAnswerEndsAtTheOverallDeadline) {
    testing::RawHttpServer server(
        [](QTcpSocket& connection) { connection.write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\nx"); });
    testing::FakeClock clock;
    testing::ManualScheduler scheduler(&clock);
    Sender sender(scheduler);
    const double deadline = analyticsRequestLimits(30.0).total;
    EXPECT_EQ(deadline, 120.0);
    sender.send(server.baseURL() + "/capture/");
    ASSERT_TRUE(testing::waitUntil([&] { return server.requestCount() == 1; }, 20000));
    while (!sender.result && scheduler.elapsed() < deadline) {
        // The byte is in once the wait for data starts again from now.
        const double due = scheduler.elapsed() + 30.0;
        server.lastConnection()->write("x");
        ASSERT_TRUE(testing::waitUntil([&] { return scheduler.hasTaskDueAt(due); }, 20000));
        scheduler.advance(20.0);
    }
    ASSERT_TRUE(sender.result);
    EXPECT_EQ(sender.result->failure, HttpFailure::timedOut);
    EXPECT_EQ(scheduler.elapsed(), deadline);
    EXPECT_TRUE(sender.result->body.isEmpty());
}

// Header lines without end, as fast as the connection takes them: the task
// fails at the head's bound, and the session's next task goes out.
TEST(AnalyticsRequestsTest, AnEndlessHeadFailsTheRequestAndTheNextOneGoesOut) {
    testing::EndlessHeadServer endless("HTTP/1.1 204 No Content\r\n\r\n");
    QtScheduler mainLoop;
    Sender sender(mainLoop);
    sender.send(endless.server.baseURL() + "/capture/");
    EXPECT_EQ(sender.awaited().failure, HttpFailure::notHttp) << "after " << *endless.written << " bytes";
    EXPECT_LT(*endless.written, 16 * 1024 * 1024);
    EXPECT_TRUE(testing::waitUntil([&] { return endless.server.connectionClosed(); }, 10000));

    endless.mended = true;
    sender.send(endless.server.baseURL() + "/capture/");
    const HttpResult next = sender.awaited();
    ASSERT_TRUE(next.succeeded());
    EXPECT_EQ(next.status, 204);
}

}  // namespace
}  // namespace zembo
