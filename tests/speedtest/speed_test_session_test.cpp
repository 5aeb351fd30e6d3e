// The session driven by a scripted engine, a manual scheduler and a fake
// clock: what it publishes and in which order, how a run ends, and what a
// cancelled run must leave alone.
#include "speedtest/speed_test_session.h"

#include "fake_clock.h"
#include "fake_notification_service.h"
#include "manual_scheduler.h"
#include "notifications/notification_gating.h"
#include "platform/calendar.h"
#include "platform/user_defaults.h"
#include "qt_printers.h"
#include "recording_analytics_tracker.h"
#include "recording_product_analytics.h"
#include "scripted_random.h"
#include "scripted_speed_test_engine.h"
#include "telemetry/model/zembo_telemetry.h"
#include "platform/settings_keys.h"
#include "telemetry_on.h"
#include "time_zones.h"

#include <gmock/gmock.h>

#include <functional>

namespace zembo {
namespace {

using ::testing::ElementsAre;
using testing::FakeClock;
using testing::ManualScheduler;
using Event = testing::RecordingAnalyticsTracker::Event;
using Params = std::map<QString, QString>;

using zembo::testing::kBerlin;

using testing::SilentNotificationService;

// One notify call as recorded: its category and its context.
struct Post {
    ZemboNotificationCategory category;
    ZemboNotificationContext context;
};

// Stands in for the whole centre: keeps what it was asked to post.
class RecordingNotificationCenter final : public ZemboNotificationCenter {
public:
    RecordingNotificationCenter(Dependencies deps, std::vector<Post>& posts)
        : ZemboNotificationCenter(deps), posts_(posts) {}
    // Records each call instead of delivering it, so tests see what the session asked the centre
    // to post, category included.
    void notify(ZemboNotificationCategory category, const ZemboNotificationContext& context) override {
        posts_.push_back({category, context});
    }

private:
    std::vector<Post>& posts_;
};

// Renders an animation as the text used in the log. For example, spring with response 0.24 and
// damping 0.92 becomes "spring(0.24,0.92)", and only the fields of the chosen curve are printed.
QString describe(SpeedTestAnimation a) {
    switch (a.curve) {
        case SpeedTestAnimation::Curve::immediate: return QStringLiteral("immediate");
        case SpeedTestAnimation::Curve::spring:
            return QStringLiteral("spring(%1,%2)").arg(a.response).arg(a.dampingFraction);
        case SpeedTestAnimation::Curve::easeOut: return QStringLiteral("easeOut(%1)").arg(a.duration);
    }
    // Reached only for a value outside the listed cases, and gives an empty string.
    return {};
}

QString describe(SpeedTestPhase phase) {
    switch (phase) {
        case SpeedTestPhase::idle: return QStringLiteral("idle");
        case SpeedTestPhase::running: return QStringLiteral("running");
        case SpeedTestPhase::success: return QStringLiteral("success");
        case SpeedTestPhase::complete: return QStringLiteral("complete");
    }
    return {};
}

using testing::telemetryOn;

// An outcome with a rate and no error. failure below pairs its error with a rate of zero.
SpeedTestRateOutcome rate(double mbps) { return {mbps, std::nullopt}; }
SpeedTestRateOutcome failure(SpeedTestError error) { return {0.0, error}; }

// One session with everything around it scripted, and a log of every change
// it publishes ("phase running spring(0.24,0.92)", "status Success", ...).
struct SessionWorld {
    UserDefaults defaults;
    // The fake clock starts at 10:00 in the Berlin zone, outside the 22–7 quiet hours used by the
    // gate tests.
    FakeClock clock{Calendar(kBerlin).date(2026, 3, 11, 10, 0)};
    ManualScheduler scheduler{&clock};
    // The scripted engine is built on the manual scheduler, so finishing a stage takes effect only
    // once posted work runs.
    testing::ScriptedSpeedTestEngine engine{scheduler};
    testing::RecordingProductAnalytics analytics;
    testing::RecordingAnalyticsTracker tracker;
    testing::ScriptedRandom random;
    bool inFlight = false;
    SilentNotificationService service;
    std::vector<Post> posts;
    // Held by pointer so tests can destroy the session mid-run. It is declared after everything it
    // refers to, so it is built after them.
    std::unique_ptr<SpeedTestSession> session;
    QStringList log;

    SessionWorld() {
        session = std::make_unique<SpeedTestSession>(SpeedTestSession::Dependencies{
            engine, defaults, clock, scheduler, analytics, tracker,
            [this] {
                return std::make_unique<RecordingNotificationCenter>(
                    ZemboNotificationCenter::Dependencies{service, defaults, clock, scheduler, random, analytics,
                                                          inFlight, tracker},
                    posts);
            },
            kBerlin});
        auto* s = session.get();
        // Each connection turns one published change into one log line, so a test reads the exact
        // order of changes and their animations.
        QObject::connect(s, &SpeedTestSession::phaseChanged, [this](SpeedTestPhase p, SpeedTestAnimation a) {
            log << QStringLiteral("phase %1 %2").arg(describe(p), describe(a));
        });
        QObject::connect(s, &SpeedTestSession::displayedSpeedChanged, [this](double mbps, SpeedTestAnimation a) {
            log << QStringLiteral("speed %1 %2").arg(mbps).arg(describe(a));
        });
        QObject::connect(s, &SpeedTestSession::runningStatusChanged,
                         [this](const QString& status) { log << QStringLiteral("status ") + status; });
        // The result signal carries no value, so the line reads the session's result at the moment
        // of emission.
        QObject::connect(s, &SpeedTestSession::resultChanged, [this, s] {
            log << (s->result() ? QStringLiteral("result set") : QStringLiteral("result none"));
        });
        QObject::connect(s, &SpeedTestSession::shareTriggeredChanged, [this](bool on, SpeedTestAnimation a) {
            log << QStringLiteral("share %1 %2").arg(on ? "true" : "false", describe(a));
        });
    }

    SpeedTestSession& operator*() { return *session; }
    SpeedTestSession* operator->() { return session.get(); }

    // The stages of one run, each finished and its completion delivered.
    void start(const QString& network = QStringLiteral("Wi-Fi • Home")) {
        // runPosted delivers whatever the start posted, such as its start report, without moving
        // the clock.
        session->startSpeedTest(telemetryOn(network));
        scheduler.runPosted();
    }
    void latency(std::vector<double> samples = {20.0}) {
        // Each stage helper finishes the pending request and then runs posted work, so its
        // completion reaches the session.
        engine.finishLatency(std::move(samples));
        scheduler.runPosted();
    }
    void download(SpeedTestRateOutcome outcome = rate(50.0)) {
        engine.finishDownload(outcome);
        scheduler.runPosted();
    }
    void upload(SpeedTestRateOutcome outcome = rate(10.0)) {
        engine.finishUpload(outcome);
        scheduler.runPosted();
    }
    // Drives a run to its result. Reaching the complete phase still needs a clock advance past the
    // success hold.
    void wholeRun(const QString& network = QStringLiteral("Wi-Fi • Home")) {
        start(network);
        latency();
        download();
        upload();
    }
    std::optional<SpeedTestResult> saved() const { return loadLastResult(defaults); }
    // Returns the log so far and empties it, so the next expectation sees only new lines.
    QStringList takeLog() { return std::exchange(log, {}); }
};

// ---------------------------------------------------------------------------
// A whole run

TEST(SpeedTestSessionTest, SuccessfulRunPublishesEveryChangeInOrderWithItsAnimation) {
    SessionWorld w;
    // Something on show that a start must clear.
    saveLastResult({80.0, 20.0, 9, 1, Date(1000)}, w.defaults);
    // A restored result and a set share flag give the start something to reset, and takeLog then
    // drops their lines.
    w->restoreLastResult();
    w->setShareTriggered(true);
    w.takeLog();
    // The result is on show before it is written to the user defaults.
    std::vector<bool> shownWhenSaved;
    // Records, at each write of the last-result key, whether the session already shows a result.
    QObject::connect(&w.defaults, &UserDefaults::changed, [&](const QString& key) {
        if (key == keys::speedTest::lastResult) {
            shownWhenSaved.push_back(w->result().has_value());
        }
    });

    w.start();
    // A start first clears the result, share flag and dial without animation. It then sets its
    // status and running phase, and only then reports the first stage.
    EXPECT_THAT(w.takeLog(),
                ElementsAre("result none", "share false immediate", "speed 0 immediate", "status Preparing test...",
                            "phase running spring(0.24,0.92)", "status Checking latency..."));
    // These three samples yield the ping of 10 and jitter of 12 in the result below.
    w.latency({12.4, 9.5, 30.0});
    EXPECT_THAT(w.takeLog(), ElementsAre("status Opening parallel streams..."));

    // A progress report moves the status and the dial, the dial with a 0.22 s ease-out. The
    // finished download then sets the dial to its final 62.5.
    w.engine.download.back().progress(QStringLiteral("Measuring download..."), 40.0);
    w.download(rate(62.5));
    EXPECT_THAT(w.takeLog(), ElementsAre("status Measuring download...", "speed 40 easeOut(0.22)",
                                         "status Measuring upload...", "speed 62.5 easeOut(0.22)"));
    // The upload request is handed the download figure.
    EXPECT_EQ(w.engine.upload.back().downloadMbps, 62.5);

    w.engine.upload.back().progress(QStringLiteral("Measuring upload..."), 10.0);
    // The clock does not move while the upload finishes, so this instant becomes the result's
    // timestamp.
    const Date finishedAt = w.clock.now();
    w.upload(rate(21.25));
    // On success the dial moves back from the upload figure, 10, to the download figure, 62.5, and
    // the result is set before its status.
    EXPECT_THAT(w.takeLog(), ElementsAre("speed 10 easeOut(0.22)", "result set", "status Success",
                                         "speed 62.5 spring(0.32,0.9)", "phase success spring(0.32,0.9)"));
    const SpeedTestResult expected{62.5, 21.25, 10, 12, finishedAt};
    EXPECT_EQ(w->result(), expected);
    EXPECT_EQ(w.saved(), expected);
    // Exactly one write, made while the result was already on show.
    EXPECT_THAT(shownWhenSaved, ElementsAre(true));

    // The success hold ends between 0.5 s and 0.53 s after the result.
    w.scheduler.advance(0.5);
    EXPECT_EQ(w->phase(), SpeedTestPhase::success);
    w.scheduler.advance(0.03);
    EXPECT_THAT(w.takeLog(), ElementsAre("phase complete spring(0.32,0.9)"));

    EXPECT_THAT(w.analytics.events(),
                ElementsAre(ZemboPostHogEvent::speedCheckStarted, ZemboPostHogEvent::speedCheckCompleted));
    // Neither analytics capture carries properties.
    for (const auto& capture : w.analytics.captures) {
        EXPECT_TRUE(capture.properties.empty());
    }
    EXPECT_THAT(w.tracker.events, ElementsAre(Event{"speed_test_started", {}},
                                              Event{"speed_test_completed", {{"speed_test_status", "completed"}}}));
    ASSERT_EQ(w.posts.size(), 1u);
    EXPECT_EQ(w.posts[0].category, ZemboNotificationCategory::speedTestComplete);
    EXPECT_EQ(w.posts[0].context.networkName, "Home");
    // The notification's latency equals the result's ping.
    EXPECT_EQ(w.posts[0].context.latencyMs, 10);
}

TEST(SpeedTestSessionTest, PingAndJitterComeFromTheLatencySamplesAndNoSampleDoesNotStopTheTest) {
    struct Case {
        std::vector<double> samples;
        std::int64_t ping;
        std::int64_t jitter;
    };
    // The expected ping of 10 is the lowest sample, 9.5, rounded away from zero. A lone 0.3 sample
    // is raised to a ping of 1. With no samples, ping and jitter are 0 and the run still yields a
    // result.
    for (const Case& c : std::vector<Case>{
             {{12.4, 9.5, 30.0}, 10, 12},  // 9.5 rounds away from zero
             {{0.3}, 1, 0},                // raised to 1
             {{}, 0, 0},                   // every probe failed
         }) {
        SessionWorld w;
        w.start();
        w.latency(c.samples);
        w.download(rate(50.0));
        w.upload(rate(10.0));
        ASSERT_TRUE(w->result()) << c.samples.size() << " samples";
        EXPECT_EQ(w->result()->pingMS, c.ping);
        EXPECT_EQ(w->result()->jitterMS, c.jitter);
    }
}

TEST(SpeedTestSessionTest, FailedUploadGivesAResultWithUploadZero) {
    SessionWorld w;
    w.start();
    w.latency({18.0});
    w.download(rate(50.0));
    // A failed upload still ends in success. The result keeps the download rate with upload 0, it
    // is saved and notified, and no failure event is sent.
    w.upload(failure(SpeedTestError::badServerResponse));

    ASSERT_TRUE(w->result());
    EXPECT_EQ(w->result()->downloadMbps, 50.0);
    EXPECT_EQ(w->result()->uploadMbps, 0.0);
    EXPECT_EQ(w.saved(), w->result());
    EXPECT_EQ(w->phase(), SpeedTestPhase::success);
    w.scheduler.advance(0.6);
    EXPECT_EQ(w->phase(), SpeedTestPhase::complete);
    EXPECT_EQ(w.analytics.count(ZemboPostHogEvent::speedCheckFailed), 0u);
    ASSERT_EQ(w.posts.size(), 1u);
    EXPECT_EQ(w.posts[0].context.uploadMbps, 0.0);
}

// ---------------------------------------------------------------------------
// Failure

TEST(SpeedTestSessionTest, FailureShowsItsTextWhileRunningThenIdlesAfterOneSecond) {
    struct Case {
        const char* name;
        std::function<void(SessionWorld&)> fail;
        double dial;  // what the dial shows during the failure's second
    };
    // Three ways a run fails: an error during the download, or no stage measuring above zero,
    // whether the upload then errs or returns zero.
    const std::vector<Case> cases = {
        {"download fails",
         [](SessionWorld& w) {
             w.engine.download.back().progress(QStringLiteral("Measuring download..."), 37.0);
             w.download(failure(SpeedTestError::timedOut));
         },
         37.0},
        {"no rate above zero, upload failed",
         [](SessionWorld& w) {
             w.download(rate(0.0));
             w.upload(failure(SpeedTestError::transportFailure));
         },
         0.0},
        {"no rate above zero",
         [](SessionWorld& w) {
             w.download(rate(0.0));
             w.upload(rate(0.0));
         },
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionWorld w;
        // The older saved result must survive the failure untouched.
        saveLastResult({80.0, 20.0, 9, 1, Date(1000)}, w.defaults);
        w.start();
        w.latency();
        // Each case finishes the remaining stages itself, after the default latency.
        c.fail(w);

        EXPECT_EQ(w->runningStatus(), "Speed test failed");
        // The phase stays running during the failure's second, while the failure text is on show.
        EXPECT_EQ(w->phase(), SpeedTestPhase::running);
        EXPECT_EQ(w->displayedSpeed(), c.dial);
        EXPECT_FALSE(w->result());
        EXPECT_EQ(w.saved()->downloadMbps, 80.0) << "the older result stays saved";
        EXPECT_THAT(w.analytics.events(),
                    ElementsAre(ZemboPostHogEvent::speedCheckStarted, ZemboPostHogEvent::speedCheckFailed));
        EXPECT_THAT(w.tracker.events, ElementsAre(Event{"speed_test_started", {}},
                                                  Event{"speed_test_failed", {{"speed_test_status", "failed"}}}));
        EXPECT_TRUE(w.posts.empty());

        w.takeLog();
        // The return to idle falls between 0.95 s and 1.05 s after the failure.
        w.scheduler.advance(0.95);
        EXPECT_EQ(w->phase(), SpeedTestPhase::running);
        w.scheduler.advance(0.1);
        EXPECT_EQ(w->phase(), SpeedTestPhase::idle);
        EXPECT_EQ(w->displayedSpeed(), 0.0);
        EXPECT_EQ(w->runningStatus(), "Speed test failed") << "the text stays until the next start";
        // With the dial already at 0, the log is left unchecked.
        if (c.dial > 0) {
            EXPECT_THAT(w.takeLog(), ElementsAre("phase idle spring(0.24,0.92)", "speed 0 spring(0.24,0.92)"));
        }
    }
}

// The return to idle belongs to the run that failed; whatever the user did
// within that second decides the state.
TEST(SpeedTestSessionTest, ActionWithinTheFailureSecondIsNotUndoneByTheReturnToIdle) {
    struct Case {
        const char* name;
        std::function<void(SessionWorld&)> act;
        SpeedTestPhase phase;
        double dial;
        QString status;
    };
    // Each action is taken 0.5 s into the failure second and decides what shows at 1.1 s. A new
    // run keeps running at its 20 progress, restore shows the saved 80 as complete, and clear
    // idles with the start status.
    const std::vector<Case> cases = {
        {"start again",
         [](SessionWorld& w) {
             w.start();
             w.latency();
             w.engine.download.back().progress(QStringLiteral("Measuring download..."), 20.0);
         },
         SpeedTestPhase::running, 20.0, QStringLiteral("Measuring download...")},
        {"restore", [](SessionWorld& w) { w->restoreLastResult(); }, SpeedTestPhase::complete, 80.0,
         QStringLiteral("Success")},
        {"clear", [](SessionWorld& w) { w->clearLastResult(); }, SpeedTestPhase::idle, 0.0,
         QStringLiteral("Preparing test...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionWorld w;
        saveLastResult({80.0, 20.0, 9, 1, Date(1000)}, w.defaults);
        w.start();
        w.latency();
        w.engine.download.back().progress(QStringLiteral("Measuring download..."), 37.0);
        w.download(failure(SpeedTestError::badServerResponse));
        // Half the failure second passes before the action, and the 0.6 s after it carries past
        // the one-second return to idle.
        w.scheduler.advance(0.5);

        c.act(w);
        w.scheduler.advance(0.6);
        EXPECT_EQ(w->phase(), c.phase);
        EXPECT_EQ(w->displayedSpeed(), c.dial);
        EXPECT_EQ(w->runningStatus(), c.status);
    }
}

TEST(SpeedTestSessionTest, RunStartedWithinTheFailureSecondStillCompletes) {
    SessionWorld w;
    w.start();
    w.latency();
    w.download(failure(SpeedTestError::badServerResponse));
    // This is 0.9 s into the failure second. wholeRun takes no clock time, so the 0.6 s advance
    // passes both the failed run's idle point and the new run's success hold.
    w.scheduler.advance(0.9);
    w.wholeRun();
    w.scheduler.advance(0.6);
    EXPECT_EQ(w->phase(), SpeedTestPhase::complete);
    EXPECT_EQ(w->runningStatus(), "Success");
}

// ---------------------------------------------------------------------------
// Cancellation

// A second start at any point of a run resets the session and starts over;
// the replaced run ends without a status, result, event or notification.
TEST(SpeedTestSessionTest, StartDuringARunCancelsItSilently) {
    struct Case {
        const char* name;
        std::function<void(SessionWorld&)> driveTo;
        std::size_t completedBefore;  // the replaced run's own success, if it got that far
    };
    // Each case stops the first run at a different stage. In the last one the run has already
    // succeeded and sent its completion.
    const std::vector<Case> cases = {
        {"latency", [](SessionWorld&) {}, 0},
        {"download",
         [](SessionWorld& w) {
             w.latency();
             w.engine.download.back().progress(QStringLiteral("Measuring download..."), 33.0);
         },
         0},
        {"upload",
         [](SessionWorld& w) {
             w.latency();
             w.download();
         },
         0},
        {"success hold",
         [](SessionWorld& w) {
             w.latency();
             w.download();
             w.upload();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionWorld w;
        w.start(QStringLiteral("Wi-Fi • Home"));
        c.driveTo(w);
        // Taken from the first run's latency request. Its token must report cancellation once the
        // second start replaces the run.
        const auto replaced = w.engine.latency.back().cancellation;
        // Remembered so that the first run's download, if unfinished, can still report progress
        // after the replacement.
        const auto downloadsBefore = w.engine.download.size();
        const auto savedBefore = w.saved();

        w->startSpeedTest(telemetryOn(QStringLiteral("Ethernet • Office")));
        EXPECT_TRUE(replaced->isCancelled());
        EXPECT_FALSE(w->result());
        EXPECT_EQ(w->displayedSpeed(), 0.0);
        EXPECT_EQ(w->runningStatus(), "Preparing test...");
        EXPECT_EQ(w->phase(), SpeedTestPhase::running);

        // The replaced run winds down (a transfer still reporting on its
        // way out); only the new run's first status appears.
        w.takeLog();
        // A download still unfinished gets a late report, and its 45 must reach neither the dial
        // nor the log.
        if (downloadsBefore > 0 && !w.engine.download[downloadsBefore - 1].finished()) {
            w.engine.download[downloadsBefore - 1].progress(QStringLiteral("Measuring download..."), 45.0);
        }
        // 1.5 s covers any failure second or success hold of the replaced run, yet the only line
        // is the new run's first status.
        w.scheduler.advance(1.5);
        EXPECT_THAT(w.takeLog(), ElementsAre("status Checking latency..."));
        EXPECT_EQ(w->phase(), SpeedTestPhase::running);
        EXPECT_EQ(w.saved(), savedBefore);
        EXPECT_EQ(w.analytics.count(ZemboPostHogEvent::speedCheckStarted), 2u);
        EXPECT_EQ(w.analytics.count(ZemboPostHogEvent::speedCheckCompleted), c.completedBefore);
        EXPECT_EQ(w.analytics.count(ZemboPostHogEvent::speedCheckFailed), 0u);
        // Two start reports, plus the replaced run's completion if it had one.
        EXPECT_EQ(w.tracker.events.size(), 2 + c.completedBefore);
        EXPECT_EQ(w.posts.size(), c.completedBefore);

        // The new run carries on and names the network it started on.
        w.latency();
        w.download();
        w.upload();
        w.scheduler.advance(0.6);
        EXPECT_EQ(w->phase(), SpeedTestPhase::complete);
        ASSERT_EQ(w.posts.size(), c.completedBefore + 1);
        EXPECT_EQ(w.posts.back().context.networkName, "Office");
    }
}

TEST(SpeedTestSessionTest, ClearDuringARunCancelsItAndReturnsToTheStartState) {
    SessionWorld w;
    w.wholeRun();
    w.scheduler.advance(0.6);
    w.start();
    w.latency();
    // A copy of the request, so its cancellation token and progress callback stay usable after the
    // clear.
    const auto running = w.engine.download.back();
    running.progress(QStringLiteral("Measuring download..."), 30.0);
    w.takeLog();

    w->clearLastResult();
    EXPECT_TRUE(running.cancellation->isCancelled());
    EXPECT_FALSE(w.defaults.contains(keys::speedTest::lastResult));
    // No result or share line appears because the start had already cleared both.
    EXPECT_THAT(w.takeLog(),
                ElementsAre("speed 0 immediate", "status Preparing test...", "phase idle spring(0.24,0.92)"));

    // A late report from the cancelled download must be ignored.
    running.progress(QStringLiteral("Measuring download..."), 44.0);
    w.scheduler.advance(2.0);
    EXPECT_THAT(w.takeLog(), ElementsAre()) << "the cancelled run shows no failure, figure or status";
    EXPECT_EQ(w->phase(), SpeedTestPhase::idle);
    EXPECT_EQ(w.analytics.count(ZemboPostHogEvent::speedCheckFailed), 0u);
    // Only the earlier whole run counts as completed, and the cancelled one sends nothing.
    EXPECT_EQ(w.analytics.count(ZemboPostHogEvent::speedCheckCompleted), 1u);
}

TEST(SpeedTestSessionTest, ClearAfterAResultForgetsIt) {
    SessionWorld w;
    w.wholeRun();
    w.scheduler.advance(0.6);
    w->setShareTriggered(true);
    w.takeLog();

    // Clearing after a result removes it from the session and the user defaults, resets the dial,
    // status and share flag, and returns to idle.
    w->clearLastResult();
    EXPECT_THAT(w.takeLog(), ElementsAre("result none", "speed 0 immediate", "status Preparing test...",
                                         "share false immediate", "phase idle spring(0.24,0.92)"));
    EXPECT_FALSE(w.saved());
    w->restoreLastResult();
    EXPECT_EQ(w->phase(), SpeedTestPhase::idle) << "nothing is left to restore";
    // The two captures are the whole run's start and completion.
    EXPECT_EQ(w.analytics.captures.size(), 2u) << "a clear sends nothing";
}

TEST(SpeedTestSessionTest, DestroyingTheSessionMidRunStopsTheRun) {
    SessionWorld w;
    w.start();
    w.latency();
    const auto cancellation = w.engine.download.back().cancellation;
    // Copied so the callback can still be called after the session is gone.
    auto progress = w.engine.download.back().progress;
    w.session.reset();
    EXPECT_TRUE(cancellation->isCancelled());
    // A report into a destroyed session must neither save a result nor post a notification.
    progress(QStringLiteral("Measuring download..."), 12.0);
    w.scheduler.advance(2.0);
    EXPECT_FALSE(w.saved());
    EXPECT_TRUE(w.posts.empty());
}

// The report of a start waits for a later turn of the main loop: it is
// dropped with the session, as its tracker may be gone too.
TEST(SpeedTestSessionTest, AReportStillQueuedWhenTheSessionIsGoneIsDropped) {
    SessionWorld w;
    w->startSpeedTest(telemetryOn(QStringLiteral("Wi-Fi • Home")));
    // Destroyed before runPosted can deliver the queued start report.
    w.session.reset();
    w.scheduler.runPosted();
    EXPECT_TRUE(w.tracker.events.empty());
}

// ---------------------------------------------------------------------------
// Restore

TEST(SpeedTestSessionTest, RestoreShowsTheSavedResultAsComplete) {
    SessionWorld w;
    const SpeedTestResult saved{94.2, 12.0, 18, 3, Date(5000)};
    saveLastResult(saved, w.defaults);

    w->restoreLastResult();
    EXPECT_EQ(w->result(), saved);
    // Restore sets the result and status, jumps the dial to the download figure, and settles on
    // complete with its own spring.
    EXPECT_THAT(w.takeLog(),
                ElementsAre("result set", "status Success", "speed 94.2 immediate", "phase complete spring(0.28,0.9)"));

    // With a result on show the user defaults are not read again.
    saveLastResult({10.0, 1.0, 40, 9, Date(6000)}, w.defaults);
    // A second restore keeps the shown result even though a different one is now saved.
    w->restoreLastResult();
    EXPECT_EQ(w->result(), saved);
    // Restore sends no analytics or tracker events.
    EXPECT_TRUE(w.analytics.captures.empty());
    EXPECT_TRUE(w.tracker.events.empty());
}

TEST(SpeedTestSessionTest, RestoreWithNothingSavedOrShownChangesNothing) {
    // The empty value means nothing is written at all. The other entry is unreadable because its
    // pingMS is fractional.
    for (const QByteArray& stored : {QByteArray(), QByteArray(R"({"downloadMbps":1,"uploadMbps":1,"pingMS":12.5,)"
                                                              R"("jitterMS":1,"timestamp":0})")}) {
        SessionWorld w;
        if (!stored.isEmpty()) {
            w.defaults.setData(keys::speedTest::lastResult, stored);
        }
        w->restoreLastResult();
        EXPECT_THAT(w.log, ElementsAre());
        EXPECT_EQ(w->phase(), SpeedTestPhase::idle);
        EXPECT_EQ(w->runningStatus(), "Preparing test...");
    }
}

// ---------------------------------------------------------------------------
// Sharing

TEST(SpeedTestSessionTest, ShareWithoutAResultDoesNothing) {
    SessionWorld w;
    int shares = 0;
    // Without a result on show, the sharer must not be called.
    w->setResultSharer([&](const SpeedTestResult&, const QString&, QObject*) { ++shares; });
    w->shareSpeedTestResult();
    EXPECT_EQ(shares, 0);
    EXPECT_TRUE(w.analytics.captures.empty());
    EXPECT_FALSE(w->shareTriggered());
    // No reset of the share flag is scheduled either.
    EXPECT_EQ(w.scheduler.pendingDelayed(), 0u);
}

TEST(SpeedTestSessionTest, ShareCountsHandsOverTheTextThenConfirmsForOneAndAHalfSeconds) {
    SessionWorld w;
    w.wholeRun();
    w.scheduler.advance(0.6);
    w.analytics.clear();
    w.takeLog();
    QStringList order;
    // The sharer records the text it gets, the number of share events already counted, and the
    // flag at the moment of the call.
    w->setResultSharer([&](const SpeedTestResult& result, const QString& text, QObject*) {
        order << QStringLiteral("share %1 after %2 events, flag %3")
                     .arg(text)
                     .arg(w.analytics.count(ZemboPostHogEvent::speedCheckShared))
                     .arg(w->shareTriggered());
        EXPECT_EQ(result, *w->result());
    });

    w->shareSpeedTestResult();
    // The text comes from the whole run's figures: download 50, upload 10, and ping 20 from the
    // single 20 ms sample. The share is counted before the hand-over, and the flag is set after
    // it.
    EXPECT_THAT(order,
                ElementsAre("share Zembo speed test: 50 Mbps down, 10 Mbps up, 20 ms ping. after 1 events, flag 0"));
    EXPECT_THAT(w.takeLog(), ElementsAre("share true spring(0.22,0.9)"));
    // The flag turns false exactly 1.5 s after the share.
    w.scheduler.advance(1.49);
    EXPECT_TRUE(w->shareTriggered());
    w.scheduler.advance(0.01);
    EXPECT_THAT(w.takeLog(), ElementsAre("share false spring(0.22,0.9)"));
}

// Each share schedules its own reset and none is cancelled: the flag goes
// false 1.5 s after the first share, even though a second share followed.
TEST(SpeedTestSessionTest, TwoSharesInARowEndTheConfirmationAfterTheFirst) {
    SessionWorld w;
    w.wholeRun();
    w.scheduler.advance(0.6);
    int shares = 0;
    w->setResultSharer([&](const SpeedTestResult&, const QString&, QObject*) { ++shares; });
    w.takeLog();

    w->shareSpeedTestResult();
    w.scheduler.advance(1.0);
    // The flag is still true, so this share publishes no change, while its own reset is scheduled
    // for 2.5 s.
    w->shareSpeedTestResult();
    EXPECT_EQ(shares, 2);
    EXPECT_EQ(w.analytics.count(ZemboPostHogEvent::speedCheckShared), 2u);
    w.scheduler.advance(0.5);
    // At 1.5 s the first share's reset clears the flag.
    EXPECT_FALSE(w->shareTriggered());
    w.scheduler.advance(1.0);
    // At 2.5 s the second reset meets a flag already false and publishes nothing.
    EXPECT_FALSE(w->shareTriggered());
    EXPECT_THAT(w.takeLog(), ElementsAre("share true spring(0.22,0.9)", "share false spring(0.22,0.9)"));
    EXPECT_EQ(w.scheduler.pendingDelayed(), 0u);
}

// ---------------------------------------------------------------------------
// The completion notification's gates

TEST(SpeedTestSessionTest, EachGateHoldsTheNotificationBackButNotTheResult) {
    const Calendar calendar(kBerlin);
    struct Case {
        const char* name;
        std::function<void(SessionWorld&)> set;
        bool posted;
    };
    // Quiet hours from 22 to 7, a window that wraps past midnight.
    const auto quietHours = [](SessionWorld& w) {
        w.defaults.setBool(keys::settings::quietHoursEnabled, true);
        w.defaults.setInteger(keys::settings::quietHoursStartHour, 22);
        w.defaults.setInteger(keys::settings::quietHoursEndHour, 7);
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"quietest frequency",
         [](SessionWorld& w) { w.defaults.setString(keys::settings::notificationFrequency, "tobrin"); },
         false},
        {"notifications off",
         [](SessionWorld& w) { w.defaults.setBool(keys::settings::notificationsEnabled, false); }, false},
        {"speed alerts off",
         [](SessionWorld& w) { w.defaults.setBool(keys::settings::notificationSpeedAlerts, false); },
         false},
        {"inside quiet hours",
         [&](SessionWorld& w) {
             quietHours(w);
             // 23:30 on the start day, inside the window.
             w.clock.setNow(calendar.date(2026, 3, 11, 23, 30));
         },
         false},
        {"calm frequency, outside quiet hours",
         [&](SessionWorld& w) {
             quietHours(w);
             // The clock stays at its start time of 10:00, outside the window, so with this
             // frequency the notification is posted.
             w.defaults.setString(keys::settings::notificationFrequency, "calm");
         },
         true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionWorld w;
        c.set(w);
        w.wholeRun();
        w.scheduler.advance(0.6);
        // Only the notification depends on the gates. The result, save, phase and completion event
        // are the same in every case.
        EXPECT_EQ(w.posts.size(), c.posted ? 1u : 0u);
        EXPECT_TRUE(w->result());
        EXPECT_EQ(w.saved(), w->result());
        EXPECT_EQ(w->phase(), SpeedTestPhase::complete);
        EXPECT_EQ(w.analytics.count(ZemboPostHogEvent::speedCheckCompleted), 1u);
    }
}

}  // namespace
}  // namespace zembo
