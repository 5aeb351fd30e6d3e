#include "analytics/url_session.h"

#include "fake_clock.h"
#include "loopback_collector.h"
#include "manual_scheduler.h"
#include "loopback_http_server.h"
#include "peak_memory_growth.h"
#include "raw_http_server.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using testing::LoopbackHttpServer;

struct Outcome {
    std::optional<QByteArray> data;
    std::optional<URLResponse> response;
    std::optional<URLError> error;
};

// An answer is kept only up to a limit far above what analytics services
// send, so a forged endless answer cannot fill the memory.
TEST(URLSessionTest, AnswerLongerThanTheLimitFailsTheTask) {
    LoopbackHttpServer server;
    const qint64 limit = URLSessionConfiguration::kMaximumAnswerBytes;
    server.setResponse("/small", {.body = std::string(limit, 'x'), .contentType = "text/plain"});
    server.setResponse("/large", {.body = std::string(limit + 1, 'x'), .contentType = "text/plain"});
    // Without a length, from the server's own thread, faster than the
    // main thread takes it in (and of a type the server sends uncompressed).
    server.setResponse("/endless", {.contentType = "application/octet-stream", .streamedBytes = 256u * 1024 * 1024});
    auto session = URLSession::make(URLSessionConfiguration::defaultConfiguration());

    const auto load = [&](const char* path) {
        std::optional<Outcome> outcome;
        URLRequest request;
        request.url = QUrl(server.baseURL() + path);
        session
            ->dataTask(request,
                       [&](auto data, auto response, auto error) {
                           outcome = Outcome{std::move(data), std::move(response), std::move(error)};
                       })
            ->resume();
        EXPECT_TRUE(testing::waitUntil([&] { return outcome.has_value(); }, 10000));
        return outcome.value_or(Outcome{});
    };

    const Outcome small = load("/small");
    ASSERT_FALSE(small.error);
    EXPECT_EQ(small.data->size(), limit);

    const Outcome large = load("/large");
    ASSERT_TRUE(large.error);
    EXPECT_EQ(large.error->code, URLError::kDataLengthExceedsMaximum);
    EXPECT_FALSE(large.data);

    const testing::PeakMemoryGrowth growth;
    const Outcome endless = load("/endless");
    ASSERT_TRUE(endless.error);
    EXPECT_EQ(endless.error->code, URLError::kDataLengthExceedsMaximum);
    const auto grown = growth.bytes();
    if (!grown) {
        GTEST_SKIP() << "the kernel cannot reset this process's peak memory (/proc/self/clear_refs)";
    }
    EXPECT_LT(*grown, 32 * 1024 * 1024) << "the endless answer was buffered beyond the limit";
}

// Every byte restarts the wait for data, so a server that sends one now and
// then is ended only by the request's overall deadline. Time is the test's:
// a byte arrives in every step of 20 s, well inside the 30 s wait.
TEST(URLSessionTest, ATricklingAnswerEndsAtTheOverallDeadline) {
    testing::RawHttpServer server(
        [](QTcpSocket& connection) { connection.write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\nx"); });
    testing::FakeClock clock;
    testing::ManualScheduler scheduler(&clock);
    URLSessionConfiguration configuration = URLSessionConfiguration::defaultConfiguration();
    configuration.timeoutIntervalForRequest = 30.0;
    auto session = URLSession::make(configuration, scheduler);
    URLRequest request;
    request.url = QUrl(server.baseURL() + "/capture/");
    std::optional<Outcome> outcome;
    session
        ->dataTask(request,
                   [&](auto data, auto response, auto error) {
                       outcome = Outcome{std::move(data), std::move(response), std::move(error)};
                   })
        ->resume();
    ASSERT_TRUE(testing::waitUntil([&] { return server.requestCount() == 1; }, 20000));
    while (!outcome && scheduler.elapsed() < configuration.timeoutIntervalForResource) {
        // The byte is in once the wait for data starts again from now.
        const double due = scheduler.elapsed() + 30.0;
        server.lastConnection()->write("x");
        ASSERT_TRUE(testing::waitUntil([&] { return scheduler.hasTaskDueAt(due); }, 20000));
        scheduler.advance(20.0);
    }
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->code, URLError::kTimedOut);
    EXPECT_EQ(scheduler.elapsed(), configuration.timeoutIntervalForResource);
    EXPECT_FALSE(outcome->data);
    EXPECT_EQ(session->outstandingTaskCount(), 0u);
}

// Header lines without end, as fast as the connection takes them: the task
// fails at the head's bound, and the session's next task goes out.
TEST(URLSessionTest, AnEndlessHeadFailsTheTaskAndTheNextOneGoesOut) {
    testing::EndlessHeadServer endless("HTTP/1.1 204 No Content\r\n\r\n");
    auto session = URLSession::make(URLSessionConfiguration::defaultConfiguration());
    const auto load = [&] {
        std::optional<Outcome> outcome;
        URLRequest request;
        request.url = QUrl(endless.server.baseURL() + "/capture/");
        session
            ->dataTask(request,
                       [&](auto data, auto response, auto error) {
                           outcome = Outcome{std::move(data), std::move(response), std::move(error)};
                       })
            ->resume();
        EXPECT_TRUE(testing::waitUntil([&] { return outcome.has_value(); }, 10000))
            << "still loading after " << *endless.written << " bytes";
        return outcome.value_or(Outcome{});
    };
    const Outcome failed = load();
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code, URLError::kBadServerResponse);
    EXPECT_LT(*endless.written, 16 * 1024 * 1024);
    EXPECT_TRUE(testing::waitUntil([&] { return endless.server.connectionClosed(); }, 10000));

    endless.mended = true;
    const Outcome next = load();
    ASSERT_FALSE(next.error);
    EXPECT_EQ(next.response->statusCode, 204);
}

}  // namespace
}  // namespace zembo
