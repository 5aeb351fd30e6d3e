// The speed-test card on a session driven by a scripted engine and a manual
// scheduler: which face shows in each phase, and what its buttons do.
#include "ui/speedtest/speed_test_start_view.h"

#include "fake_clock.h"
#include "manual_scheduler.h"
#include "motion_probe.h"
#include "platform/user_defaults.h"
#include "recording_analytics_tracker.h"
#include "recording_product_analytics.h"
#include "render_probe.h"
#include "scripted_speed_test_engine.h"
#include "speedtest/speed_test_session.h"
#include "ui/kit/round_icon_button.h"
#include "ui/kit/theme.h"
#include "ui/speedtest/speed_mode.h"
#include "ui/speedtest/speed_test_result_view.h"
#include "ui/speedtest/speed_test_running_dial.h"
#include "ui/speedtest/speed_test_start_card.h"
#include "ui/speedtest/speed_test_start_view_model.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QVariantAnimation>

namespace zembo {
namespace {

using testing::FakeClock;
using testing::ManualScheduler;

// Everything one test needs around a start view: a fake clock and a manual scheduler, so time and
// posted work move only when the test says; a scripted engine whose stages finish on command;
// recording analytics; and a session built from all of them. Members are built in declaration
// order, and each one takes those above it, so the order must stay as it is.
struct CardWorld {
    UserDefaults defaults;
    FakeClock clock{Date(800'000'000)};
    ManualScheduler scheduler{&clock};
    testing::ScriptedSpeedTestEngine engine{scheduler};
    testing::RecordingProductAnalytics analytics;
    testing::RecordingAnalyticsTracker tracker;
    SpeedTestSession session{{engine, defaults, clock, scheduler, analytics, tracker, {}, QTimeZone::utc()}};
    // Names a network and sets a 100 Mbps ceiling for the dial.
    ZemboTelemetry telemetry = [] {
        ZemboTelemetry t;
        t.currentNetwork.name = QStringLiteral("Wi-Fi • Home");
        t.estimatedMaxDownloadMbps = 100;
        return t;
    }();
    SpeedTestStartView view{telemetry, session};
    std::vector<QString> sharedTexts;
    std::vector<QObject*> shareOrigins;

    CardWorld() {
        // The sharer only records each share's text and origin object, so tests can check what
        // would be shared and from which widget.
        session.setResultSharer([this](const SpeedTestResult&, const QString& text, QObject* origin) {
            sharedTexts.push_back(text);
            shareOrigins.push_back(origin);
        });
        // The view is sized and shown so that clicks land on real geometry and isVisible means
        // something.
        view.resize(360, 330);
        view.show();
    }

    // Sends a left click to a widget at a point in that widget's coordinates.
    void press(QWidget* widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }
    void pressStart() { press(view.startCard(), view.startCard()->startButtonRect().center().toPoint()); }
    // Returns the first visible face in start, dial, result order, or null if none is visible;
    // tests use it to check that the face the view reports is also the one on screen.
    QWidget* shown() const {
        for (QWidget* face : {static_cast<QWidget*>(view.startCard()), static_cast<QWidget*>(view.runningDial()),
                              static_cast<QWidget*>(view.resultView())}) {
            if (face->isVisible()) {
                return face;
            }
        }
        return nullptr;
    }
    // The stages of one run, each finished and delivered.
    void run(double downMbps = 245.3, double upMbps = 18.74) {
        // Each stage's result reaches the session only when posted work runs, so runPosted follows
        // every finish; the first call runs whatever the start posted.
        scheduler.runPosted();
        engine.finishLatency({12.0});
        scheduler.runPosted();
        engine.finishDownload({downMbps, std::nullopt});
        scheduler.runPosted();
        engine.finishUpload({upMbps, std::nullopt});
        scheduler.runPosted();
    }
};

TEST(SpeedTestStartViewTest, StartRunsATestThatEndsOnTheResult) {
    CardWorld w;
    EXPECT_EQ(w.view.face(), SpeedTestFace::startCard);
    EXPECT_EQ(w.shown(), w.view.startCard());

    // A press beside the round button starts nothing.
    w.press(w.view.startCard(), w.view.startCard()->startButtonRect().topLeft().toPoint() + QPoint(4, 4));
    EXPECT_EQ(w.session.phase(), SpeedTestPhase::idle);

    w.pressStart();
    EXPECT_EQ(w.session.phase(), SpeedTestPhase::running);
    EXPECT_EQ(w.view.face(), SpeedTestFace::runningDial);
    EXPECT_EQ(w.shown(), w.view.runningDial());
    // Before any stage reports, the dial shows its preparing status and no check.
    EXPECT_EQ(w.view.runningDial()->status(), "Preparing test...");
    EXPECT_FALSE(w.view.runningDial()->showsCheck());
    EXPECT_EQ(w.analytics.count(ZemboPostHogEvent::speedCheckStarted), 1u);

    w.run();
    // After the last stage the session is in success: the dial shows a check and holds the
    // download rate, 245.3.
    EXPECT_EQ(w.view.face(), SpeedTestFace::successDial);
    EXPECT_TRUE(w.view.runningDial()->showsCheck());
    EXPECT_EQ(w.view.runningDial()->status(), "Success");
    EXPECT_DOUBLE_EQ(w.view.runningDial()->displayedSpeed(), 245.3);

    // The success dial stays for a short time; 0.52 s of fake time is enough for the result to
    // replace it.
    w.scheduler.advance(0.52);
    EXPECT_EQ(w.view.face(), SpeedTestFace::result);
    EXPECT_EQ(w.shown(), w.view.resultView());
    EXPECT_EQ(w.view.resultView()->result(), *w.session.result());
}

TEST(SpeedTestStartViewTest, ResultButtonsRunAgainAndShareThroughTheSession) {
    CardWorld w;
    w.pressStart();
    w.run();
    w.scheduler.advance(0.52);
    SpeedTestResultView* result = w.view.resultView();

    // (19, 19) is the centre of a 38 by 38 button.
    w.press(result->shareButton(), QPoint(19, 19));
    // The shared text rounds 245.3 to 245 and 18.74 to 18.7, and carries the 12 ms latency that
    // run() reported.
    EXPECT_EQ(w.sharedTexts, std::vector<QString>{"Zembo speed test: 245 Mbps down, 18.7 Mbps up, 12 ms ping."});
    EXPECT_EQ(w.shareOrigins, std::vector<QObject*>{result->shareButton()});  // the menu hangs from the button
    EXPECT_TRUE(result->shareTriggered());
    EXPECT_EQ(result->shareButton()->look().symbol, "checkmark");
    // The confirmation is gone after 1.5 s of fake time and the plain share symbol returns.
    w.scheduler.advance(1.5);
    EXPECT_FALSE(result->shareTriggered());
    EXPECT_EQ(result->shareButton()->look().symbol, "square.and.arrow.up");

    // Run again behaves like Start: the result goes, the dial starts from 0.
    w.press(result->runAgainButton(), QPoint(19, 19));
    EXPECT_EQ(w.session.phase(), SpeedTestPhase::running);
    EXPECT_FALSE(w.session.result());
    EXPECT_EQ(w.view.face(), SpeedTestFace::runningDial);
    // The dial restarts from 0 instead of keeping the previous run's 245.3, and the session counts
    // a second start.
    EXPECT_EQ(w.view.runningDial()->displayedSpeed(), 0.0);
    EXPECT_EQ(w.analytics.count(ZemboPostHogEvent::speedCheckStarted), 2u);
}

TEST(SpeedTestStartViewTest, FailureClearAndRestoreMoveTheFace) {
    CardWorld w;
    w.pressStart();
    w.scheduler.runPosted();
    // Latency finishes with no samples and download fails with a network error, which ends the run
    // as a failure.
    w.engine.finishLatency({});
    w.scheduler.runPosted();
    w.engine.finishDownload({0.0, SpeedTestError::cannotLoadFromNetwork});
    w.scheduler.runPosted();
    // The dial keeps showing the failure for a second, then the card returns.
    EXPECT_EQ(w.view.face(), SpeedTestFace::runningDial);
    EXPECT_EQ(w.view.runningDial()->status(), "Speed test failed");
    w.scheduler.advance(1.0);
    EXPECT_EQ(w.view.face(), SpeedTestFace::startCard);

    // A result saved to defaults and then restored goes straight to the result face without any
    // run.
    saveLastResult({94.2, 12.0, 18, 3, Date(5000)}, w.defaults);
    w.session.restoreLastResult();
    EXPECT_EQ(w.view.face(), SpeedTestFace::result);
    EXPECT_EQ(w.view.resultView()->result().downloadMbps, 94.2);

    // Complete without a result shows the start card, not an empty face.
    w.session.clearLastResult();
    EXPECT_EQ(w.view.face(), SpeedTestFace::startCard);
    // Forcing the complete phase with no result keeps the start card.
    w.session.setSpeedTestPhase(SpeedTestPhase::complete);
    EXPECT_EQ(w.view.face(), SpeedTestFace::startCard);
    EXPECT_EQ(w.shown(), w.view.startCard());
}

TEST(SpeedTestStartViewTest, AFaceSwapDrawsNothingBehindTheFaces) {
    CardWorld w;
    // Motion is switched on so the face swap animates and its frames can be sampled.
    testing::MotionOn motion;
    // A point where no face draws: the card must stay clear there in every
    // frame of a swap, over whatever the page is.
    const QPointF clear(3, 3);
    auto swapFrames = [&](const char* name) {
        SCOPED_TRACE(name);
        QVariantAnimation* swap = nullptr;
        // The swap is taken as a running animation among the view's direct children; if several
        // run, the last one found is used.
        for (auto* animation : w.view.findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (animation->state() == QAbstractAnimation::Running) swap = animation;
        }
        ASSERT_TRUE(swap);
        for (const double share : {0.0, 0.5}) {
            // Frames at the start and midpoint of the swap are rendered onto a transparent image,
            // so any alpha at the clear point means something drew behind the faces.
            swap->setCurrentTime(static_cast<int>(swap->duration() * share));
            QImage frame(w.view.size(), QImage::Format_ARGB32_Premultiplied);
            frame.fill(Qt::transparent);
            w.view.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
            EXPECT_EQ(testing::pixelAt(frame, clear).alpha(), 0) << share;
        }
        // The swap is run to its end so the next step starts from a settled face.
        swap->setCurrentTime(swap->duration());
    };

    w.pressStart();
    EXPECT_EQ(w.view.face(), SpeedTestFace::runningDial);
    swapFrames("Start pressed");

    // A failure holds the dial for a second, then the start card returns.
    w.scheduler.runPosted();
    w.engine.finishLatency({});
    w.scheduler.runPosted();
    w.engine.finishDownload({0.0, SpeedTestError::cannotLoadFromNetwork});
    w.scheduler.runPosted();
    w.scheduler.advance(1.0);
    EXPECT_EQ(w.view.face(), SpeedTestFace::startCard);
    swapFrames("failure back to idle");
    EXPECT_EQ(w.shown(), w.view.startCard());
}

// Whether tick i of the dial is drawn lit in the accent (light scheme).
bool tickLit(SpeedTestRunningDial& dial, int i) {
    QImage image(dial.size(), QImage::Format_ARGB32_Premultiplied);
    // Rendered over white, as in the light scheme, and the tick's centre is compared within 12 of
    // the green accent.
    image.fill(Qt::white);
    dial.render(&image);
    const QPointF centre(dial.width() / 2.0, dial.height() / 2.0);
    // dialRing gives tick centres relative to the dial's centre, so they are offset by it.
    const QColor pixel = testing::pixelAt(image, centre + speed_test_start::dialRing(34).tickCenter(i));
    return testing::colorNear(pixel, theme::color(ViewColor::fixed(speedAccentGreen()), ColorScheme::light), 12);
}

TEST(SpeedTestStartViewTest, DialScalesToTheLatestTelemetryCeiling) {
    CardWorld w;
    ZemboTelemetry fast = w.telemetry;
    fast.estimatedMaxDownloadMbps = 200;
    // The ceiling is changed after the view is built, and the run started next must use 200.
    w.view.setTelemetry(fast);
    w.pressStart();
    // 50 Mbps on a 200 ceiling is a quarter of the scale: tick 7 lights, ticks 9 and 16 do not.
    w.session.reportSpeedTestProgress(QStringLiteral("Measuring download..."), 50);
    SpeedTestRunningDial& dial = *w.view.runningDial();
    EXPECT_TRUE(tickLit(dial, 7));
    EXPECT_FALSE(tickLit(dial, 9));
    EXPECT_FALSE(tickLit(dial, 16));

    // A ceiling below 1.5 scales the dial to 1.5: 0.75 lights half of it.
    ZemboTelemetry slow = w.telemetry;
    slow.estimatedMaxDownloadMbps = 1.0;
    w.view.setTelemetry(slow);
    w.session.reportSpeedTestProgress(QStringLiteral("Measuring download..."), 0.75);
    // With the scale raised to 1.5, 0.75 is half, so tick 16 lights and tick 17 does not.
    EXPECT_TRUE(tickLit(dial, 16));
    EXPECT_FALSE(tickLit(dial, 17));
}

}  // namespace
}  // namespace zembo
