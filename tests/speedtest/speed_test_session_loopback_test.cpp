// A whole speed test through the real transport against the local
// speed-test server on 127.0.0.1, on the real event loop and clock.
#include "speedtest/speed_test_session.h"

#include "fake_clock.h"
#include "fake_notification_service.h"
#include "manual_scheduler.h"
#include "platform/user_defaults.h"
#include "qt_printers.h"
#include "recording_analytics_tracker.h"
#include "recording_product_analytics.h"
#include "loopback_speed_test_engine.h"
#include "telemetry/model/zembo_telemetry.h"

#include <gmock/gmock.h>

#include <QTcpServer>
#include <QTest>

namespace zembo {
namespace {

using ::testing::ElementsAre;

using testing::SilentNotificationService;

// Takes the notification centre's place and records each context passed to notify instead of
// delivering it, dropping the category.
class CountingNotificationCenter final : public ZemboNotificationCenter {
public:
    CountingNotificationCenter(Dependencies deps, std::vector<ZemboNotificationContext>& posts)
        : ZemboNotificationCenter(deps), posts_(posts) {}
    void notify(ZemboNotificationCategory, const ZemboNotificationContext& context) override {
        posts_.push_back(context);
    }

private:
    std::vector<ZemboNotificationContext>& posts_;
};

// A session over a real engine, with recording analytics, a notification
// centre that counts its posts, and the status lines it showed.
struct SessionOnEngine {
    // The factory lambda builds a fresh counting centre over this struct's own members each time
    // the session asks for one. Times are taken in UTC.
    SessionOnEngine(SpeedTestEngine& engine, Clock& clock, Scheduler& scheduler)
        : session({engine, defaults, clock, scheduler, analytics, tracker,
                   [this, &clock, &scheduler] {
                       return std::make_unique<CountingNotificationCenter>(
                           ZemboNotificationCenter::Dependencies{service, defaults, clock, scheduler,
                                                                 SystemRandom::shared(), analytics, inFlight, tracker},
                           posts);
                   },
                   QTimeZone::utc()}) {
        // Collects every status the session publishes, in order, for the sequence checks below.
        QObject::connect(&session, &SpeedTestSession::runningStatusChanged,
                         [this](const QString& status) { statuses << status; });
    }

    UserDefaults defaults;
    testing::RecordingProductAnalytics analytics;
    testing::RecordingAnalyticsTracker tracker;
    SilentNotificationService service;
    bool inFlight = false;
    std::vector<ZemboNotificationContext> posts;
    QStringList statuses;
    // Declared last, so it is constructed after the members whose references its dependencies and
    // factory hold, and destroyed before them.
    SpeedTestSession session;
};

TEST(SpeedTestSessionLoopbackTest, WholeTestEndsCompleteWithASavedResult) {
    testing::LoopbackSpeedTestEngine loopback;
    // Nothing below can run unless the loopback server came up.
    ASSERT_TRUE(loopback.started);
    SessionOnEngine s(*loopback.engine, SystemClock::shared(), QtScheduler::shared());
    SpeedTestSession& session = s.session;

    ZemboTelemetry telemetry;
    telemetry.currentNetwork.name = QStringLiteral("Ethernet • Lab");
    session.startSpeedTest(telemetry);
    // qWaitFor spins the real event loop for up to 20 s, so the real scheduler and clock drive
    // every stage.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.phase() == SpeedTestPhase::complete; }, 20000))
        << "status: " << session.runningStatus().toStdString();

    EXPECT_THAT(s.statuses, ElementsAre("Checking latency...", "Opening parallel streams...", "Measuring download...",
                                        "Measuring upload...", "Success"));
    ASSERT_TRUE(session.result());
    const SpeedTestResult& result = *session.result();
    EXPECT_GT(result.downloadMbps, 0.0);
    EXPECT_GT(result.uploadMbps, 0.0);
    EXPECT_GE(result.pingMS, 1);
    // After completion the dial rests on the download figure.
    EXPECT_EQ(session.displayedSpeed(), result.downloadMbps);
    EXPECT_EQ(loadLastResult(s.defaults), result);
    EXPECT_EQ(loopback.server.log("/cdn-cgi/trace").size(), 5u);
    ASSERT_EQ(s.posts.size(), 1u);
    // From the telemetry name "Ethernet • Lab" the notification keeps only "Lab".
    EXPECT_EQ(s.posts[0].networkName, "Lab");
    // One tracker event for the start and one for the completion.
    EXPECT_EQ(s.tracker.events.size(), 2u);
}

TEST(SpeedTestSessionLoopbackTest, ARefusingServiceFailsTheTestWithoutWaitingOutTheStreams) {
    // The product's durations on a clock that never moves: the failure has
    // to come from the refused connections themselves.
    QTcpServer gone;
    // Listening yields a free local port. Closing the server below leaves nothing on that port, so
    // connections to it are refused.
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
    const AppConfig config(std::map<QString, QString>{
        {AppConfig::kSpeedTestBaseURL, QStringLiteral("http://127.0.0.1:%1").arg(gone.serverPort())}});
    gone.close();
    // The fake clock and manual scheduler replace the real ones, so delayed work runs only when
    // the scheduler is advanced, which this test never does.
    testing::FakeClock clock;
    testing::ManualScheduler scheduler(&clock);
    SpeedTestTransport transport(config, clock, scheduler, SystemRandom::shared());
    TransportSpeedTestEngine engine(transport);
    SessionOnEngine s(engine, clock, scheduler);
    SpeedTestSession& session = s.session;

    session.startSpeedTest(ZemboTelemetry{});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Posted work runs only through runPosted, so the predicate pumps it on each poll
            // while qWaitFor keeps the event loop running for the transport.
            scheduler.runPosted();
            return session.runningStatus() == QStringLiteral("Speed test failed");
        },
        20000))
        << "status: " << session.runningStatus().toStdString();
    EXPECT_THAT(s.statuses, ElementsAre("Checking latency...", "Opening parallel streams...", "Speed test failed"));
    // Zero elapsed time shows that no stream duration ran out, so the failure came from the
    // refusals alone.
    EXPECT_EQ(scheduler.elapsed(), 0.0);
    EXPECT_FALSE(session.result());
    // A failed run posts no notification.
    EXPECT_TRUE(s.posts.empty());
}

}  // namespace
}  // namespace zembo
