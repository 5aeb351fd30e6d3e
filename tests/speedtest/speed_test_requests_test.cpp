/*
 * Checks how SpeedTestTransport builds its requests from the configured base address. This covers
 * the cache-bust items drawn from the clock and random source, each request kind's path, query,
 * headers and time limits, and the refusal of unusable bases. A fake clock, a manual scheduler and
 * a scripted random source make every value predictable; the random source numbers its UUIDs,
 * giving UUID-1 after its count is reset. Without a usable base, the latency and download
 * measurements still complete, one with no samples and the other with cannotLoadFromNetwork.
 */
#include "speedtest/speed_test_transport.h"

#include "fake_clock.h"
#include "manual_scheduler.h"
#include "scripted_random.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUrlQuery>

namespace zembo {
namespace {

// 2023-11-14 22:13:20.0009 UTC: 0.9 ms past a whole millisecond.
constexpr double kUnixNow = 1700000000.0009;

class SpeedTestRequestsTest : public ::testing::Test {
protected:
    AppConfig config{{{AppConfig::kSpeedTestBaseURL, "https://speed.example.test"}}};
    testing::FakeClock clock{Date::fromUnixSeconds(kUnixNow)};
    testing::ManualScheduler scheduler{&clock};
    testing::ScriptedRandom random;
    SpeedTestTransport transport{config, clock, scheduler, random};
};

TEST_F(SpeedTestRequestsTest, CacheBustItemsAreAFreshUuidAndTruncatedMilliseconds) {
    // t is the clock's Unix time in whole milliseconds, truncated: 1700000000.0009 s is
    // 1700000000000.9 ms, which gives 1700000000000.
    const auto first = transport.cacheBustQueryItems();
    const auto second = transport.cacheBustQueryItems();
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].first, "cacheBust");
    EXPECT_EQ(first[1].first, "t");
    EXPECT_EQ(first[1].second, "1700000000000");
    EXPECT_EQ(second[1].second, first[1].second) << "same millisecond, same t";
    // Each call draws a new UUID, even when the time stamp repeats.
    EXPECT_NE(second[0].second, first[0].second) << "but a new cacheBust";

    clock.advance(0.0991);  // 1700000000.1000: exactly on a millisecond
    EXPECT_EQ(transport.cacheBustQueryItems()[1].second, "1700000000100");
}

// Uses the shared system clock, scheduler and random source, so the UUIDs here are real ones.
TEST(SpeedTestCacheBustTest, RealUuidsHaveTheUpperCaseTextForm) {
    AppConfig config{{{AppConfig::kSpeedTestBaseURL, "https://speed.example.test"}}};
    SpeedTestTransport transport(config, SystemClock::shared(), QtScheduler::shared(), SystemRandom::shared());
    const QRegularExpression form(
        QStringLiteral(R"(\A[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\z)"));
    const QString a = transport.cacheBustQueryItems()[0].second;
    const QString b = transport.cacheBustQueryItems()[0].second;
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

struct RequestCase {
    const char* name;
    std::function<SpeedTestRequest(const SpeedTestTransport&)> make;
    QString path;
    QString query;   // without the cache-bust items
    double timeout;  // seconds
};

TEST_F(SpeedTestRequestsTest, RequestsCarryTheirQueryInOrderAndTheSessionHeaders) {
    // clang-format off
    const std::vector<RequestCase> cases = {
        {"probe", [](const auto& t) { return t.probeRequest(); }, "/cdn-cgi/trace", "", 5.0},
        // The third request (sequence 2) of stream 2.
        {"download", [](const auto& t) { return t.downloadRequest(4'000'000, 2, 2); }, "/__down",
         "bytes=4000000&connection=2&sequence=2&", 12.0},
        {"upload", [](const auto& t) { return t.uploadRequest(1, 7); }, "/__up",
         "connection=1&sequence=7&", 14.0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the count makes each request's cacheBust UUID-1.
        random.uuidCount = 0;
        const SpeedTestRequest request = c.make(transport);
        const QUrl& url = request.http.url;
        EXPECT_EQ(url.scheme(), "https");
        EXPECT_EQ(url.host(), "speed.example.test");
        EXPECT_EQ(url.path(), c.path);
        // The request's own items come first, in a fixed order, and cacheBust and t always come
        // last.
        EXPECT_EQ(url.query(), c.query + "cacheBust=UUID-1&t=1700000000000");
        EXPECT_EQ(httpHeader(request.http.headers, "Cache-Control"), "no-store");
        EXPECT_EQ(httpHeader(request.http.headers, "Pragma"), "no-cache");
        // The idle limit depends on the request kind (5, 12 or 14 seconds), while the total limit
        // is 20 seconds for each kind.
        EXPECT_EQ(request.limits.idle, c.timeout);
        EXPECT_EQ(request.limits.total, 20.0);
    }
    const SpeedTestRequest upload = transport.uploadRequest(0, 0);
    EXPECT_EQ(upload.http.method, "POST");
    EXPECT_EQ(httpHeader(upload.http.headers, "Content-Type"), "application/octet-stream");
}

// Only absolute http or https bases are used. Their path is kept and their query and fragment
// dropped; anything else yields an empty request URL.
TEST(SpeedTestBaseURLTest, OnlyAbsoluteHttpAddressesAreUsed) {
    testing::FakeClock clock;
    testing::ManualScheduler scheduler(&clock);
    testing::ScriptedRandom random;
    const std::vector<std::pair<QString, QString>> cases = {
        {"https://speed.example.test", "https://speed.example.test/__down"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/__down"},
        {"https://mirror.example.test/speed/?x=1#top", "https://mirror.example.test/speed/__down"},
        {"file:///etc/passwd", ""},
        {"ftp://speed.example.test", ""},
        {"speed.example.test", ""},
        {"", ""},
    };
    for (const auto& [base, expected] : cases) {
        SCOPED_TRACE(base.toStdString());
        AppConfig config{{{AppConfig::kSpeedTestBaseURL, base}}};
        SpeedTestTransport transport(config, clock, scheduler, random);
        // RemoveQuery strips the cache-bust items, so the comparison sees only the base and the
        // path.
        EXPECT_EQ(transport.downloadRequest(1, 0, 0).http.url.adjusted(QUrl::RemoveQuery).toString(), expected);
    }
}

TEST(SpeedTestBaseURLTest, WithoutAUsableAddressNothingIsLoaded) {
    testing::FakeClock clock;
    testing::ManualScheduler scheduler(&clock);
    testing::ScriptedRandom random;
    AppConfig config{{{AppConfig::kSpeedTestBaseURL, "file:///etc/passwd"}}};
    SpeedTestTransport transport(config, clock, scheduler, random, SpeedTestTimings{0.5, 0.5});

    std::optional<std::vector<double>> samples;
    transport.measureLatency(nullptr, [&](std::vector<double> s) { samples = std::move(s); });
    std::optional<SpeedTestRateOutcome> download;
    transport.measureDownload(nullptr, nullptr, [&](SpeedTestRateOutcome o) { download = o; });
    // Advancing fake time by two seconds lets the measurements' scheduled work and completions
    // run.
    scheduler.advance(2.0);

    // Both measurements still complete: latency with no samples, download with
    // cannotLoadFromNetwork.
    ASSERT_TRUE(samples.has_value());
    EXPECT_TRUE(samples->empty());
    ASSERT_TRUE(download.has_value());
    EXPECT_EQ(download->error, SpeedTestError::cannotLoadFromNetwork);
}

}  // namespace
}  // namespace zembo
