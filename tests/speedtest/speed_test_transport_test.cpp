// The transport against the local speed-test server on 127.0.0.1, with the
// real network stack, event loop and clock, and durations scaled down.
#include "speedtest/speed_test_figures.h"
#include "speedtest/speed_test_transport.h"

#include "compressed_body.h"
#include "fake_clock.h"
#include "manual_scheduler.h"
#include "raw_http_server.h"
#include "speed_test_server.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <set>

namespace zembo {
namespace {

// Paths the local server serves for latency probes, download chunks and upload bodies;
// server.log(path) filters its request log by them.
const std::string kTrace = "/cdn-cgi/trace";
const std::string kDown = "/__down";
const std::string kUp = "/__up";

// One call of the progress callback: the status text and the rate the dial shows.
struct Report {
    QString status;
    double mbps;
};

// Each test gets a fresh local server; tests that need no control over time use the real clock, Qt
// scheduler and randomness.
class SpeedTestTransportTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port; baseURL() reports the one actually bound.
    void SetUp() override { ASSERT_TRUE(server.start("127.0.0.1", 0)); }
    // Held answers are released first and the transport destroyed before the server stops, so no
    // stalled request is still open when the server goes away.
    void TearDown() override {
        server.releaseStalls();
        transport.reset();
        server.stop();
    }

    // Points a new config at this server and replaces any earlier transport, which the
    // cancellation test relies on when it calls make() once per phase; pass a FakeClock to control
    // elapsed time.
    SpeedTestTransport& make(SpeedTestTimings timings, const Clock& clock = SystemClock::shared()) {
        config = std::make_unique<AppConfig>(
            std::map<QString, QString>{{AppConfig::kSpeedTestBaseURL, QString::fromStdString(server.baseURL())}});
        transport = std::make_unique<SpeedTestTransport>(*config, clock, QtScheduler::shared(), SystemRandom::shared(),
                                                         timings);
        return *transport;
    }

    // Short phases keep the suite fast; several expectations depend on these values, such as at
    // most three requests from a failing stream in the 0.4 s download.
    static SpeedTestTimings shortTimings() {
        SpeedTestTimings timings;
        timings.downloadDuration = 0.4;
        timings.uploadDuration = 0.3;
        timings.probeTimeout = 2.0;
        return timings;
    }

    // Replaces the server's rules; delay is added to every answer in seconds, so 0.03 makes each
    // probe take at least 30 ms.
    void script(std::vector<SpeedTestServerRule> rules, double delay = 0.0) {
        server.setOptions(SpeedTestServerOptions{delay, std::move(rules), 1'000'000'000});
    }

    // Spins the event loop until the samples arrive; if they do not come within 15 s the
    // expectation fails and an empty vector is returned.
    std::vector<double> latency(SpeedTestCancellationPtr cancellation = nullptr) {
        std::optional<std::vector<double>> samples;
        transport->measureLatency(std::move(cancellation), [&](std::vector<double> s) { samples = std::move(s); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return samples.has_value(); }, 15000));
        return samples.value_or(std::vector<double>{});
    }

    // Runs one phase and spins the event loop until it completes, recording every progress call in
    // reports; onReport runs after each record, letting a test act from inside a progress call,
    // and downloadMbps is only passed to the upload phase.
    SpeedTestRateOutcome transfer(bool download, double downloadMbps = 0.0,
                                  SpeedTestCancellationPtr cancellation = nullptr,
                                  std::function<void()> onReport = nullptr) {
        std::optional<SpeedTestRateOutcome> outcome;
        auto progress = [this, onReport](const QString& status, double mbps) {
            reports.push_back({status, mbps});
            if (onReport) {
                onReport();
            }
        };
        // The outcome is captured by reference, so completion must come while this frame is still
        // waiting, which the qWaitFor below ensures.
        auto done = [&](SpeedTestRateOutcome o) { outcome = o; };
        if (download) {
            transport->measureDownload(progress, std::move(cancellation), done);
        } else {
            transport->measureUpload(progress, downloadMbps, std::move(cancellation), done);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
        return outcome.value_or(SpeedTestRateOutcome{});
    }

    // Groups log entries by their "connection" query value; entries without one, such as probes,
    // land under -1.
    static std::map<int, std::vector<SpeedTestServerLogEntry>> byConnection(
        const std::vector<SpeedTestServerLogEntry>& log) {
        std::map<int, std::vector<SpeedTestServerLogEntry>> streams;
        for (const auto& entry : log) {
            streams[std::stoi(entry.queryValue("connection").value_or("-1"))].push_back(entry);
        }
        return streams;
    }

    SpeedTestServer server;
    std::unique_ptr<AppConfig> config;
    std::unique_ptr<SpeedTestTransport> transport;
    std::vector<Report> reports;
};

// A rule that answers every request on the path with the given status and leaves the other fields
// at their defaults.
SpeedTestServerRule rule(std::string path, int status = 200) {
    SpeedTestServerRule r;
    r.path = std::move(path);
    r.status = status;
    return r;
}

// Limits the rule to the nth request on its path, counted from 1, so nth(kTrace, 2) affects only
// the second probe.
SpeedTestServerRule nth(std::string path, int n, int status = 200) {
    auto r = rule(std::move(path), status);
    r.nth = n;
    return r;
}

// ---------------------------------------------------------------------------
// Latency probes

TEST_F(SpeedTestTransportTest, ProbesCountOnlySuccessfulStatusesInProbeOrder) {
    // Round trips are read from a clock that moves only while probe 2 is
    // held, so each sample is known exactly however busy the machine is.
    testing::FakeClock clock;
    // The fake clock stands still unless advanced, so the first probe's round trip reads as
    // exactly zero.
    make(shortTimings(), clock);
    // Probe 2 answers 204 (counts) once released; 3, 4 and 5 are refused.
    auto held = nth(kTrace, 2, 204);
    // A stalled answer is held by the server until releaseStalls() is called.
    held.stall = true;
    script({held, nth(kTrace, 3, 403), nth(kTrace, 4, 404), nth(kTrace, 5, 500)});
    std::optional<std::vector<double>> samples;
    transport->measureLatency(nullptr, [&](std::vector<double> s) { samples = std::move(s); });
    // Probes go out one after another, so while probe 2 is held the log holds exactly two entries.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.log(kTrace).size() == 2; }, 15000));
    // Advancing 0.15 s while probe 2 is outstanding makes its round trip exactly 150 ms.
    clock.advance(0.15);
    server.releaseStalls();
    ASSERT_TRUE(QTest::qWaitFor([&] { return samples.has_value(); }, 15000));
    // Refused probes do not stop the sequence: all five are sent.
    EXPECT_EQ(server.log(kTrace).size(), 5u);
    // Only probes 1 (200) and 2 (204) count; the 403, 404 and 500 answers add no sample.
    ASSERT_EQ(samples->size(), 2u);
    EXPECT_EQ((*samples)[0], 0.0) << "the first probe's";
    EXPECT_NEAR((*samples)[1], 150.0, 1e-6) << "the held probe's";
    // An empty sample list gives zero jitter rather than failing.
    EXPECT_EQ(computeJitter({}), 0);
}

// Every probe answers 500, so none counts.
TEST_F(SpeedTestTransportTest, ProbesThatAllFailGiveNoSamples) {
    make(shortTimings());
    script({rule(kTrace, 500)});
    EXPECT_TRUE(latency().empty());
    EXPECT_EQ(server.log(kTrace).size(), 5u) << "a failed probe is not repeated, the others still run";
}

TEST_F(SpeedTestTransportTest, ProbeThatGoesQuietPastItsTimeoutAddsNothing) {
    // The time-out leaves the answering probes room on a busy machine: a
    // shorter one also ended probes that were merely slow to be served.
    make(shortTimings());
    // Probe 2 is never answered until teardown, so only the 2 s probe timeout ends it and the
    // other four probes still count.
    auto stall = nth(kTrace, 2);
    stall.stall = true;
    script({stall});
    const auto samples = latency();
    EXPECT_EQ(samples.size(), 4u);
    EXPECT_EQ(server.log(kTrace).size(), 5u);
}

TEST_F(SpeedTestTransportTest, CancellingDuringTheThirdProbeReturnsTheFirstTwoSamples) {
    auto timings = shortTimings();
    timings.probeTimeout = 30.0;  // only the cancellation can end the stalled probe
    make(timings);
    auto stall = nth(kTrace, 3);
    stall.stall = true;
    script({stall});
    auto cancellation = std::make_shared<SpeedTestCancellation>();
    std::optional<std::vector<double>> samples;
    transport->measureLatency(cancellation, [&](std::vector<double> s) { samples = std::move(s); });
    // Waits until probe 3 has reached the server and is being held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.log(kTrace).size() == 3; }, 5000));
    // A short pause leaves probe 3 in flight on the client side before the cancellation.
    QTest::qWait(50);
    QElapsedTimer timer;
    timer.start();
    cancellation->cancel();
    // Completion is delivered later from the event loop, so cancel() must return before the
    // callback runs.
    EXPECT_FALSE(samples.has_value()) << "never completes from inside cancel()";
    ASSERT_TRUE(QTest::qWaitFor([&] { return samples.has_value(); }, 2000));
    // Well under the 30 s timeout: the stalled probe was ended by the cancellation.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(samples->size(), 2u);
    // Waits to show that probes 4 and 5 are never sent afterwards.
    QTest::qWait(100);
    EXPECT_EQ(server.log(kTrace).size(), 3u) << "no probe after the cancellation";
}

TEST_F(SpeedTestTransportTest, ProbeMeasuresTheServersAddedDelay) {
    make(shortTimings());
    // Every answer is delayed by 30 ms, so each round trip is at least 30 ms; the upper bound only
    // guards against a hang.
    script({}, 0.03);
    const auto samples = latency();
    ASSERT_EQ(samples.size(), 5u);
    for (double s : samples) {
        EXPECT_GE(s, 30.0);
        EXPECT_LT(s, 30.0 + 1000.0);
    }
    // Ping is the smallest sample rounded to whole milliseconds.
    EXPECT_EQ(computePing(samples), std::llround(*std::min_element(samples.begin(), samples.end())));
}

// ---------------------------------------------------------------------------
// Download phase: what the server answers, and how the phase ends.

struct DownloadCase {
    const char* name;
    std::vector<SpeedTestServerRule> rules;
    std::optional<SpeedTestError> error;
};

class DownloadOutcomeTest : public SpeedTestTransportTest, public ::testing::WithParamInterface<DownloadCase> {};

// A 200 answer with no body bytes, which must not make the phase succeed.
SpeedTestServerRule emptyDownload() {
    auto r = rule(kDown);
    r.emptyBody = true;
    return r;
}

// Answers 503 only on the given stream's requests, so the other three streams are served normally.
SpeedTestServerRule failingStream(int connection) {
    auto r = rule(kDown, 503);
    r.connection = connection;
    return r;
}

TEST_P(DownloadOutcomeTest, PhaseSucceedsOnlyWhenBytesCame) {
    const auto& c = GetParam();
    make(shortTimings());
    script(c.rules);
    const auto outcome = transfer(true);
    EXPECT_EQ(outcome.error, c.error);
    const auto streams = byConnection(server.log(kDown));
    // Every case reaches all four streams, whatever the server answers.
    EXPECT_EQ(streams.size(), 4u) << "four streams, numbered 0 to 3";
    for (const auto& [connection, requests] : streams) {
        SCOPED_TRACE(connection);
        EXPECT_GE(connection, 0);
        EXPECT_LE(connection, 3);
        for (std::size_t i = 0; i < requests.size(); ++i) {
            // The sequence number rises by one per request on a stream, failed requests included.
            EXPECT_EQ(requests[i].queryValue("sequence"), std::to_string(i)) << "sequence counts every request";
        }
        // A stream whose first answer is outside 2xx is treated as one that fails on every
        // request.
        const bool failing = requests.front().status < 200 || requests.front().status > 299;
        if (failing) {
            // 0.18 s between a failure and the next request: at most 3 in 0.4 s.
            EXPECT_LE(requests.size(), 3u);
        }
    }
    // On success the first report shows download progress and the last one hands over to upload,
    // carrying the final download rate; on failure no upload report appears at all.
    if (!c.error) {
        EXPECT_GT(outcome.rateMbps, 0.0);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().status, "Measuring upload...");
        EXPECT_DOUBLE_EQ(reports.back().mbps, outcome.rateMbps);
        EXPECT_EQ(reports.front().status, "Measuring download...");
    } else {
        for (const auto& report : reports) {
            EXPECT_NE(report.status, "Measuring upload...");
        }
    }
}

// A 206 counts like a 200; 403, 404, 503 and empty bodies fail the phase, but one always-failing
// stream does not.
INSTANTIATE_TEST_SUITE_P(
    Answers, DownloadOutcomeTest,
    ::testing::Values(DownloadCase{"ok", {}, std::nullopt},
                      DownloadCase{"partial_content", {rule(kDown, 206)}, std::nullopt},
                      DownloadCase{"forbidden", {rule(kDown, 403)}, SpeedTestError::cannotLoadFromNetwork},
                      DownloadCase{"not_found", {rule(kDown, 404)}, SpeedTestError::cannotLoadFromNetwork},
                      DownloadCase{"unavailable", {rule(kDown, 503)}, SpeedTestError::cannotLoadFromNetwork},
                      DownloadCase{"empty_bodies", {emptyDownload()}, SpeedTestError::cannotLoadFromNetwork},
                      DownloadCase{"one_stream_always_fails", {failingStream(2)}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeedTestTransportTest, OneFailingStreamCountsNothingWhileTheOthersCarryThePhase) {
    make(shortTimings());
    script({failingStream(1)});
    const auto outcome = transfer(true);
    ASSERT_TRUE(outcome.succeeded());
    std::int64_t delivered = 0;
    for (const auto& [connection, requests] : byConnection(server.log(kDown))) {
        for (const auto& r : requests) {
            if (connection == 1) {
                // Every request on stream 1 is refused, so none of its bytes can count.
                EXPECT_EQ(r.status, 503);
            } else if (r.status == 200) {
                // Each successful answer carries the 4,000,000 bytes every download request asks
                // for.
                delivered += 4'000'000;
            }
        }
    }
    // Every successful answer's bytes, over at least the phase's duration.
    EXPECT_LE(outcome.rateMbps, transferRateMbps(delivered, 0.4) + 1e-9);
}

// The clock moves only when the test says: every stream's first request is
// held until the phase's time is over, then answered.
TEST_F(SpeedTestTransportTest, RequestRunningAtTheDeadlineCompletesAndCounts) {
    // With the clock stopped, the phase can only end when the test moves time past its 0.4 s.
    testing::FakeClock clock;
    make(shortTimings(), clock);  // 0.4 s of download
    auto held = rule(kDown);
    held.stall = true;
    script({held});
    std::optional<SpeedTestRateOutcome> outcome;
    transport->measureDownload(nullptr, nullptr, [&](SpeedTestRateOutcome o) { outcome = o; });
    // The first request of each of the four streams is held at the server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.log(kDown).size() == 4u; }, 20000));
    // Moving the clock to 0.6 s, past the deadline, while all four requests are still open.
    clock.advance(0.6);
    server.releaseStalls();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    // The transport is destroyed before its log is counted, so no later request can be added to
    // it.
    transport.reset();
    ASSERT_TRUE(outcome->succeeded());
    EXPECT_EQ(server.log(kDown).size(), 4u) << "one request per stream, none after the deadline";
    // All four 4 MB answers count, over the time up to the last one.
    EXPECT_NEAR(outcome->rateMbps, transferRateMbps(4 * 4'000'000, 0.6), 1e-6);
}

// ---------------------------------------------------------------------------
// Upload phase

TEST_F(SpeedTestTransportTest, UploadSendsA5BodiesAndKeepsTheDialOnTheDownloadRate) {
    make(shortTimings());
    // 42.5 stands in for the download rate the dial keeps showing during the upload phase.
    const auto outcome = transfer(false, 42.5);
    ASSERT_TRUE(outcome.succeeded());
    const auto log = server.log(kUp);
    ASSERT_FALSE(log.empty());
    // The upload uses two streams.
    EXPECT_EQ(byConnection(log).size(), 2u);
    for (const auto& entry : log) {
        EXPECT_EQ(entry.method, "POST");
        // Every request is a POST with a 1,500,000-byte body made only of 0xA5 bytes.
        EXPECT_EQ(entry.bodyBytes, 1'500'000);
        EXPECT_TRUE(entry.bodyAllA5);
    }
    // Each completed request reports the download rate with the upload status, and the phase's end
    // adds no extra report.
    ASSERT_EQ(reports.size(), log.size()) << "one report per completed request, none at the end";
    for (const auto& report : reports) {
        EXPECT_EQ(report.status, "Measuring upload...");
        EXPECT_EQ(report.mbps, 42.5);
    }
    // The rate cannot exceed all logged bodies sent within the 0.3 s phase.
    EXPECT_LE(outcome.rateMbps, transferRateMbps(static_cast<std::int64_t>(log.size()) * 1'500'000, 0.3));
}

TEST_F(SpeedTestTransportTest, UploadThatNeverSucceedsFails) {
    make(shortTimings());
    // Every upload answer is 500, so no request completes and nothing is reported.
    script({rule(kUp, 500)});
    const auto outcome = transfer(false, 42.5);
    EXPECT_EQ(outcome.error, SpeedTestError::cannotLoadFromNetwork);
    EXPECT_TRUE(reports.empty());
}

// ---------------------------------------------------------------------------
// A service that cannot be reached

// An address on 127.0.0.1 where nothing listens: connections are refused.
QString refusingAddress() {
    // Binding to port 0 and closing at once gives a local port that nothing listens on afterwards.
    QTcpServer gone;
    EXPECT_TRUE(gone.listen(QHostAddress::LocalHost));
    const quint16 port = gone.serverPort();
    gone.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// With the product's durations and a clock that never moves, a phase only
// ends if its streams give up without waiting: a refused connection, or no
// address to connect to, is known for good at once. (A service that answers
// with an error status is asked again until the deadline, above.)
TEST(SpeedTestUnreachableServiceTest, PhasesFailAtOnceWithoutWaitingOutTheirDuration) {
    // Built without the fixture, since one case needs a config with no service address.
    struct Case {
        const char* name;
        std::optional<QString> address;
        bool download;
    };
    const QString refusing = refusingAddress();
    for (const Case& c : {Case{"refused download", refusing, true}, Case{"refused upload", refusing, false},
                          Case{"no service address", std::nullopt, true}}) {
        SCOPED_TRACE(c.name);
        std::map<QString, QString> values;
        if (c.address) values[AppConfig::kSpeedTestBaseURL] = *c.address;
        // In the "no service address" case the config holds no base URL at all.
        const AppConfig config(values);
        testing::FakeClock clock;
        // The manual scheduler runs posted work only when runPosted() is called, and the fake
        // clock never moves, so any wait for the phase's duration would never end.
        testing::ManualScheduler scheduler(&clock);
        // No timings are passed, so the transport runs with its default durations.
        SpeedTestTransport transport(config, clock, scheduler, SystemRandom::shared());
        std::optional<SpeedTestRateOutcome> outcome;
        int reports = 0;
        const auto progress = [&](const QString&, double) { ++reports; };
        const auto done = [&](SpeedTestRateOutcome o) { outcome = o; };
        if (c.download) {
            transport.measureDownload(progress, nullptr, done);
        } else {
            transport.measureUpload(progress, 42.0, nullptr, done);
        }
        // Each turn runs whatever the transport has posted and stops once an outcome arrives.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                scheduler.runPosted();
                return outcome.has_value();
            },
            20000))
            << "the phase waited for its clock";
        EXPECT_EQ(outcome->error, SpeedTestError::cannotLoadFromNetwork);
        EXPECT_EQ(reports, 0);
        // No scheduled time elapsed: the phase ended without waiting at all.
        EXPECT_EQ(scheduler.elapsed(), 0.0);
    }
}

// ---------------------------------------------------------------------------
// Cancellation

TEST_F(SpeedTestTransportTest, CancellationStopsEveryStreamAtOnceEvenAfterBytesCounted) {
    // The same check runs for the download phase and the upload phase.
    for (const bool download : {true, false}) {
        SCOPED_TRACE(download ? "download" : "upload");
        auto timings = shortTimings();
        // 30 s phases and 30 s holds mean only the cancellation can end the phase within the
        // bounds checked below.
        timings.downloadDuration = timings.uploadDuration = 30.0;
        make(timings);
        // The fixture is reused across both iterations, so the log and reports are cleared each
        // time.
        server.clearLog();
        reports.clear();
        // The first request of the phase is answered; every later one is held.
        const std::string path = download ? kDown : kUp;
        auto held = rule(path);
        held.holdSeconds = 30.0;
        // The nth rule is listed first so the phase's first request is answered normally, and
        // every later request falls through to the held rule.
        script({nth(path, 1), held});

        auto cancellation = std::make_shared<SpeedTestCancellation>();
        QElapsedTimer timer;
        timer.start();
        bool cancelled = false;
        // Cancels from inside the first progress report, after some bytes have already counted;
        // the flag keeps it to a single cancel().
        const auto outcome = transfer(download, 10.0, cancellation, [&] {
            if (!cancelled) {
                cancelled = true;
                cancellation->cancel();
            }
        });
        EXPECT_EQ(outcome.error, SpeedTestError::cancelled);
        // Only the report that triggered the cancellation is recorded.
        EXPECT_EQ(reports.size(), 1u);
        EXPECT_LT(timer.elapsed(), 5000) << "held requests were aborted, not waited for";
        const auto sent = server.log(path).size();
        QTest::qWait(300);
        EXPECT_EQ(server.log(path).size(), sent) << "no request after the cancellation";
        // Frees the held requests before the next iteration replaces the transport.
        server.releaseStalls();
    }
}

TEST_F(SpeedTestTransportTest, PhaseOfACancelledRunSendsNothing) {
    make(shortTimings());
    auto cancellation = std::make_shared<SpeedTestCancellation>();
    // The cancellation is set before any phase starts.
    cancellation->cancel();
    EXPECT_EQ(transfer(true, 0.0, cancellation).error, SpeedTestError::cancelled);
    EXPECT_EQ(transfer(false, 5.0, cancellation).error, SpeedTestError::cancelled);
    EXPECT_TRUE(latency(cancellation).empty());
    // A pre-cancelled run reaches the server with no request at all.
    EXPECT_TRUE(server.log().empty());
}

// ---------------------------------------------------------------------------
// The three stages one after another, as a speed test runs them.

// The server's close may come with the last bytes of the body or well
// after them: each answer is fetched many times, and a body short of its
// announced length, or of its last chunk, never counts.
TEST(SpeedTestCutShortAnswerTest, OnlyAWholeBodyCounts) {
    struct Case {
        const char* name;
        QByteArray answer;
        std::optional<SpeedTestError> error;
        std::int64_t bytes;
    };
    // A 200,000-byte body, sent either with a Content-Length header or as two 100,000-byte chunks.
    const QByteArray body(200'000, 'x');
    const QByteArray chunks = testing::httpChunk(body.left(100'000)) + testing::httpChunk(body.mid(100'000));
    for (const Case& c :
         {Case{"whole", "Content-Length: 200000\r\n\r\n" + body, std::nullopt, 200'000},
          Case{"cut short", "Content-Length: 400000\r\n\r\n" + body, SpeedTestError::transportFailure, 0},
          Case{"whole in chunks", "Transfer-Encoding: chunked\r\n\r\n" + chunks + "0\r\n\r\n", std::nullopt, 200'000},
          Case{"chunks cut short", "Transfer-Encoding: chunked\r\n\r\n" + chunks, SpeedTestError::transportFailure,
               0}}) {
        SCOPED_TRACE(c.name);
        // The server writes the whole answer at once and closes, so the close may arrive together
        // with the body or after it.
        testing::RawHttpServer server([&](QTcpSocket& connection) {
            connection.write("HTTP/1.1 200 OK\r\n" + c.answer);
            connection.flush();
            connection.disconnectFromHost();
        });
        const AppConfig config(std::map<QString, QString>{{AppConfig::kSpeedTestBaseURL, server.baseURL()}});
        SpeedTestTransport transport(config, SystemClock::shared(), QtScheduler::shared(), SystemRandom::shared());
        // Many rounds on one transport, because whether the close arrives with the body or after
        // it changes from round to round.
        for (int round = 0; round < 200; ++round) {
            // An event loop of its own: qWaitFor's pauses between its turns
            // let the close arrive well after the body, and the race is gone.
            std::optional<SpeedTestChunkOutcome> outcome;
            QEventLoop loop;
            QTimer::singleShot(15000, &loop, &QEventLoop::quit);
            transport.fetchDownloadChunk(4'000'000, 0, round, nullptr, [&](SpeedTestChunkOutcome o) {
                outcome = o;
                loop.quit();
            });
            loop.exec();
            ASSERT_TRUE(outcome.has_value());
            // A body short of its announced length, or with no terminating zero-length chunk,
            // fails as a transport failure and counts no bytes.
            ASSERT_EQ(outcome->error, c.error) << "round " << round;
            EXPECT_EQ(outcome->bytes, c.bytes);
        }
    }
}

// A download counts the bytes that cross the wire: it asks for its body as
// it is, and one that a service (or a proxy on the way) compresses all the
// same counts as what was sent, not as what that decodes to.
TEST(SpeedTestCompressingServiceTest, ADownloadCountsTheBytesThatArrive) {
    // A body of zero bytes compresses to far fewer bytes, so the wire size and the decoded size
    // differ.
    const QByteArray body(200'000, '\0');
    for (const bool always : {false, true}) {
        SCOPED_TRACE(always ? "compressed whatever was asked" : "compressed when asked");
        qint64 sent = 0;
        testing::RawHttpServer server([&](QTcpSocket& socket, const QByteArray& head) {
            // One case compresses only when the request head lists gzip; the other compresses
            // whatever was asked.
            const bool compress = always || head.toLower().contains("\r\naccept-encoding: gzip");
            const QByteArray answer = compress ? testing::compressed(body) : body;
            // Records the number of body bytes actually put on the wire.
            sent = answer.size();
            socket.write("HTTP/1.1 200 OK\r\n" + QByteArray(compress ? "Content-Encoding: gzip\r\n" : "") +
                         "Content-Length: " + QByteArray::number(answer.size()) + "\r\n\r\n" + answer);
        });
        const AppConfig config(std::map<QString, QString>{{AppConfig::kSpeedTestBaseURL, server.baseURL()}});
        SpeedTestTransport transport(config, SystemClock::shared(), QtScheduler::shared(), SystemRandom::shared());
        std::optional<SpeedTestChunkOutcome> outcome;
        transport.fetchDownloadChunk(body.size(), 0, 0, nullptr, [&](SpeedTestChunkOutcome o) { outcome = o; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
        ASSERT_TRUE(outcome->succeeded());
        // The count matches the bytes sent, not the 200,000 that gzip decodes to.
        EXPECT_EQ(outcome->bytes, sent);
        ASSERT_EQ(server.heads().size(), 1u);
        // The request asks for the body uncompressed.
        EXPECT_TRUE(server.heads().front().contains("\r\nAccept-Encoding: identity\r\n"));
    }
}

// A download whose head never ends (header lines, or interim answers) fails
// at the head's bound, without waiting for its time-outs; the next request
// of the transport goes out.
TEST(SpeedTestEndlessHeadTest, TheRequestFailsAndTheNextGoesOut) {
    for (const bool interim : {false, true}) {
        SCOPED_TRACE(interim ? "interim answers" : "header lines");
        // The server sends header lines or interim answers without end; once mended it sends the
        // given three-byte answer instead.
        testing::EndlessHeadServer endless(
            "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc",
            interim ? testing::sendInterimAnswersForever : testing::sendHeaderLinesForever);
        const AppConfig config(std::map<QString, QString>{{AppConfig::kSpeedTestBaseURL, endless.server.baseURL()}});
        SpeedTestTransport transport(config, SystemClock::shared(), QtScheduler::shared(), SystemRandom::shared());
        const auto fetch = [&] {
            std::optional<SpeedTestChunkOutcome> outcome;
            transport.fetchDownloadChunk(4'000'000, 0, 0, nullptr, [&](SpeedTestChunkOutcome o) { outcome = o; });
            EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000))
                << "still reading after " << *endless.written << " bytes";
            // On a timeout a cancelled outcome is returned so the checks below fail instead of
            // reading an empty optional.
            return outcome.value_or(SpeedTestChunkOutcome{0, SpeedTestError::cancelled});
        };
        EXPECT_EQ(fetch().error, SpeedTestError::badServerResponse);
        // The head was rejected before 16 MiB had been written.
        EXPECT_LT(*endless.written, 16 * 1024 * 1024);
        // The transport closes the connection it gave up on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return endless.server.connectionClosed(); }, 10000));

        endless.mended = true;
        // The same transport's next request must be served normally.
        const SpeedTestChunkOutcome next = fetch();
        EXPECT_TRUE(next.succeeded());
        EXPECT_EQ(next.bytes, 3);
    }
}

TEST_F(SpeedTestTransportTest, EndToEndRunSendsExactlyWhatTheServiceExpects) {
    make(shortTimings());
    // A 5 ms answer delay makes every probe at least 5 ms, so ping is at least 5.
    script({}, 0.005);
    const auto samples = latency();
    const auto download = transfer(true);
    ASSERT_TRUE(download.succeeded());
    const auto upload = transfer(false, download.rateMbps);
    ASSERT_TRUE(upload.succeeded());
    EXPECT_EQ(samples.size(), 5u);
    EXPECT_GE(computePing(samples), 5);

    // Each query must end with a cacheBust in the upper-case hex 8-4-4-4-12 layout followed by a
    // 13-digit t.
    const QRegularExpression cacheBust(
        QStringLiteral(R"(cacheBust=[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}&t=\d{13}\z)"));
    std::set<int> downConnections;
    std::set<int> upConnections;
    int probes = 0;
    // Every request, of whatever stage, must bypass caches and send no cookie.
    for (const auto& entry : server.log()) {
        SCOPED_TRACE(entry.toJson());
        EXPECT_EQ(entry.header("Cache-Control"), "no-store");
        EXPECT_EQ(entry.header("Pragma"), "no-cache");
        EXPECT_FALSE(entry.header("Cookie").has_value());
        const QString query = QString::fromStdString(entry.queryString());
        EXPECT_TRUE(cacheBust.match(query).hasMatch());
        std::vector<std::string> names;
        for (const auto& [name, value] : entry.query) {
            names.push_back(name);
        }
        // Probes carry no connection value and map to -1, which is never checked.
        const int connection = std::stoi(entry.queryValue("connection").value_or("-1"));
        if (entry.path == kTrace) {
            ++probes;
            EXPECT_EQ(entry.method, "GET");
            // Query parameters are checked by name and in order.
            EXPECT_EQ(names, (std::vector<std::string>{"cacheBust", "t"}));
        } else if (entry.path == kDown) {
            downConnections.insert(connection);
            EXPECT_EQ(entry.method, "GET");
            EXPECT_EQ(names, (std::vector<std::string>{"bytes", "connection", "sequence", "cacheBust", "t"}));
            EXPECT_EQ(entry.queryValue("bytes"), "4000000");
        } else {
            ASSERT_EQ(entry.path, kUp);
            upConnections.insert(connection);
            EXPECT_EQ(entry.method, "POST");
            EXPECT_EQ(names, (std::vector<std::string>{"connection", "sequence", "cacheBust", "t"}));
            EXPECT_EQ(entry.header("Content-Type"), "application/octet-stream");
            EXPECT_EQ(entry.header("Content-Length"), "1500000");
            EXPECT_EQ(entry.bodyBytes, 1'500'000);
            EXPECT_TRUE(entry.bodyAllA5);
        }
    }
    EXPECT_EQ(probes, 5);
    // Downloads use streams 0 to 3, uploads streams 0 and 1.
    EXPECT_EQ(downConnections, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(upConnections, (std::set<int>{0, 1}));
    // The dial: live download rates, then the final download figure held
    // through the upload.
    ASSERT_FALSE(reports.empty());
    // Upload-status reports must repeat the final download rate; every other report must carry the
    // download status.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (reports[i].status == "Measuring upload...") {
            EXPECT_EQ(reports[i].mbps, download.rateMbps);
        } else {
            EXPECT_EQ(reports[i].status, "Measuring download...");
        }
    }
}

}  // namespace
}  // namespace zembo
