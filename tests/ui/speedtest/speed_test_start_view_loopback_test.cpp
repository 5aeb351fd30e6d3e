// A whole speed test from the card's "Start" button against the local
// speed-test server.
#include "ui/speedtest/speed_test_start_view.h"

#include "loopback_speed_test_engine.h"
#include "platform/user_defaults.h"
#include "recording_analytics_tracker.h"
#include "recording_product_analytics.h"
#include "speedtest/speed_test_session.h"
#include "telemetry/model/formatting.h"
#include "ui/speedtest/speed_test_result_view.h"
#include "ui/speedtest/speed_test_result_metric_card.h"
#include "ui/speedtest/speed_test_start_card.h"

#include <gtest/gtest.h>

#include <QTest>

namespace zembo {
namespace {

TEST(SpeedTestStartViewLoopbackTest, StartOnTheCardEndsOnTheResultView) {
    // The local server must have started; otherwise nothing after this could pass, so the test
    // stops here.
    testing::LoopbackSpeedTestEngine loopback;
    ASSERT_TRUE(loopback.started);
    UserDefaults defaults;
    testing::RecordingProductAnalytics analytics;
    testing::RecordingAnalyticsTracker tracker;
    // The session uses the real system clock and Qt scheduler, so the run advances in real time
    // while qWaitFor spins the event loop below.
    SpeedTestSession session({*loopback.engine,
                              defaults,
                              SystemClock::shared(),
                              QtScheduler::shared(),
                              analytics,
                              tracker,
                              {},
                              QTimeZone::utc()});

    ZemboTelemetry telemetry;
    // The start view reads the dial's ceiling from this telemetry field.
    telemetry.estimatedMaxDownloadMbps = 100;
    SpeedTestStartView view(telemetry, session);
    view.resize(360, 330);
    view.show();
    // The click is aimed at the centre of the start button's rect, because a press elsewhere on
    // the card starts nothing.
    QTest::mouseClick(view.startCard(), Qt::LeftButton, {}, view.startCard()->startButtonRect().center().toPoint());
    ASSERT_EQ(view.face(), SpeedTestFace::runningDial);

    // Waits up to 20 seconds of real time for the whole run, printing the session's status if it
    // never reaches the result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.face() == SpeedTestFace::result; }, 20000))
        << "status: " << session.runningStatus().toStdString();
    ASSERT_TRUE(session.result());
    EXPECT_TRUE(view.resultView()->isVisible());
    EXPECT_EQ(view.resultView()->result(), *session.result());
    EXPECT_GT(session.result()->downloadMbps, 0.0);
    // The card's figure must equal the shared formatting of the measured rate, whatever rate the
    // loopback run produced.
    EXPECT_EQ(view.resultView()->downloadCard()->value(), formatRateQuantity(session.result()->downloadMbps).amount);
}

}  // namespace
}  // namespace zembo
