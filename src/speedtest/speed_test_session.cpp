/*
 * Drives one speed test at a time through the engine and publishes each state change with its
 * animation. A start cancels any earlier run, resets the published state and posts the run. The
 * run measures latency, then download, then upload, and each stage's callback checks that the
 * session still exists before handing on to the next. A Run holds one test's cancellation and
 * gathered figures, and late callbacks check it so a replaced or cleared run changes nothing.
 * Success saves and shows the result, holds the success phase, then moves to complete; failure
 * shows the failed status, then returns to idle.
 */
#include "speedtest/speed_test_session.h"
#include "platform/settings_keys.h"

#include "analytics/analytics_tracker.h"
#include "analytics/product_analytics.h"
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "speedtest/speed_test_figures.h"
#include "speedtest/speed_test_notification.h"
#include "speedtest/speed_test_share_text.h"
#include "telemetry/model/zembo_telemetry.h"

#include <QPointer>

namespace zembo {
namespace {

// Each published change carries one of these, so views can animate start, progress, success,
// restore and share differently.
constexpr SpeedTestAnimation kStartSpring = SpeedTestAnimation::spring(0.24, 0.92);
constexpr SpeedTestAnimation kProgressEase = SpeedTestAnimation::easeOut(0.22);
constexpr SpeedTestAnimation kSuccessSpring = SpeedTestAnimation::spring(0.32, 0.9);
constexpr SpeedTestAnimation kRestoreSpring = SpeedTestAnimation::spring(0.28, 0.9);
// The failure's return to idle and a clear move like a start.
constexpr SpeedTestAnimation kIdleSpring = kStartSpring;
constexpr SpeedTestAnimation kShareSpring = SpeedTestAnimation::spring(0.22, 0.9);

// Parameter key on the completed and failed analytics events; the started event is sent without
// parameters.
const QString kStatusParameter = QStringLiteral("speed_test_status");

}  // namespace

// One test: its cancellation, the telemetry it started with and the figures
// gathered so far.
struct SpeedTestSession::Run {
    explicit Run(const ZemboTelemetry& startTelemetry) : telemetry(startTelemetry) {}

    bool isCancelled() const { return cancellation->isCancelled(); }

    // Each run gets its own cancellation, so cancelling one never stops a run started after it.
    SpeedTestCancellationPtr cancellation = std::make_shared<SpeedTestCancellation>();
    // A copy taken at start, so the notification names the network the test began on even if the
    // telemetry changes later.
    const ZemboTelemetry telemetry;
    std::int64_t pingMS = 0;
    std::int64_t jitterMS = 0;
    double downloadMbps = 0.0;
};

SpeedTestSession::SpeedTestSession(Dependencies dependencies, QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)) {}

SpeedTestSession::~SpeedTestSession() {
    // testTask_ is the only run that can still be live here, since each start cancels the one
    // before it.
    if (testTask_) {
        testTask_->cancellation->cancel();
    }
}

// ---------------------------------------------------------------------------
// Published members

void SpeedTestSession::setSpeedTestPhase(SpeedTestPhase phase, SpeedTestAnimation animation) {
    // The setters signal only on a real change, so repeating a phase or value emits nothing and
    // plays no animation.
    if (phase_ == phase) {
        return;
    }
    phase_ = phase;
    emit phaseChanged(phase_, animation);
}

void SpeedTestSession::setDisplayedSpeed(double mbps, SpeedTestAnimation animation) {
    if (displayedSpeed_ == mbps) {
        return;
    }
    displayedSpeed_ = mbps;
    emit displayedSpeedChanged(displayedSpeed_, animation);
}

void SpeedTestSession::setResult(std::optional<SpeedTestResult> result) {
    // Whole results are compared with operator==, so restoring the result already on show emits no
    // resultChanged.
    if (result_ == result) {
        return;
    }
    result_ = std::move(result);
    emit resultChanged();
}

void SpeedTestSession::setShareTriggered(bool triggered, SpeedTestAnimation animation) {
    if (shareTriggered_ == triggered) {
        return;
    }
    shareTriggered_ = triggered;
    emit shareTriggeredChanged(shareTriggered_, animation);
}

void SpeedTestSession::setRunningStatus(const QString& status) {
    if (runningStatus_ == status) {
        return;
    }
    runningStatus_ = status;
    emit runningStatusChanged(runningStatus_);
}

void SpeedTestSession::reportSpeedTestProgress(const QString& status, double mbps) {
    setRunningStatus(status);
    // Progress always moves the dial with the ease-out, unlike the springs used for phase changes.
    setDisplayedSpeed(mbps, kProgressEase);
}

// ---------------------------------------------------------------------------
// Start, restore, clear

void SpeedTestSession::startSpeedTest(const ZemboTelemetry& telemetry) {
    // The old run's later callbacks see its cancellation and drop out; its Run object lives on
    // only as long as they hold it.
    if (testTask_) {
        testTask_->cancellation->cancel();
    }
    setResult(std::nullopt);
    setShareTriggered(false);
    // The dial snaps to zero at once instead of sinking from the previous figure.
    setDisplayedSpeed(0.0, SpeedTestAnimation::immediate());
    setRunningStatus(kPreparingTest);

    deps_.productAnalytics.capture(ZemboPostHogEvent::speedCheckStarted);
    trackLater(QStringLiteral("speed_test_started"));

    // The phase changes last, after result, dial and status are reset, so views that switch on it
    // read the fresh values.
    setSpeedTestPhase(SpeedTestPhase::running, kStartSpring);

    auto run = std::make_shared<Run>(telemetry);
    testTask_ = run;
    QPointer<SpeedTestSession> self(this);
    // Posted, not called: startSpeedTest returns with the running state published, and the run
    // begins from the event loop. The QPointer drops the run if the session is gone by then.
    deps_.scheduler.post([self, run] {
        if (self) {
            self->runSpeedTest(run);
        }
    });
}

void SpeedTestSession::restoreLastResult() {
    // The saved entry is read only when nothing is held; a result already held wins over the
    // stored one.
    if (!result_) {
        setResult(loadLastResult(deps_.defaults));
    }
    if (!result_) {
        return;
    }
    setRunningStatus(kSuccess);
    setDisplayedSpeed(result_->downloadMbps, SpeedTestAnimation::immediate());
    setSpeedTestPhase(SpeedTestPhase::complete, kRestoreSpring);
}

void SpeedTestSession::clearLastResult() {
    if (testTask_) {
        testTask_->cancellation->cancel();
    }
    // The stored entry goes too, so a later restore finds nothing to show.
    deps_.defaults.remove(keys::speedTest::lastResult);
    setResult(std::nullopt);
    setDisplayedSpeed(0.0, SpeedTestAnimation::immediate());
    setRunningStatus(kPreparingTest);
    setShareTriggered(false);
    // testTask_ keeps pointing at the cancelled run; its cancelled flag is what silences it.
    setSpeedTestPhase(SpeedTestPhase::idle, kIdleSpring);
}

void SpeedTestSession::shareSpeedTestResult(QObject* origin) {
    if (!result_) {
        return;
    }
    deps_.productAnalytics.capture(ZemboPostHogEvent::speedCheckShared);
    // Copied once, so the shared result and its text come from the same value.
    const SpeedTestResult result = *result_;
    if (resultSharer_) {
        resultSharer_(result, speedTestShareText(result), origin);
    }
    setShareTriggered(true, kShareSpring);
    QPointer<SpeedTestSession> self(this);
    // Each share posts its own reset: a share at 0 s and another at 1 s are both cleared at 1.5 s
    // by the first reset.
    deps_.scheduler.after(kShareConfirmationSeconds, [self] {
        if (self) {
            self->setShareTriggered(false, kShareSpring);
        }
    });
}

// ---------------------------------------------------------------------------
// The run

SpeedTestProgress SpeedTestSession::progressFor(const RunPtr& run) {
    // The callback holds the run but only a QPointer to the session, so it neither keeps the
    // session alive nor runs after it is gone.
    QPointer<SpeedTestSession> self(this);
    // A cancelled run's stages still wind down and may report on the way;
    // none of that may touch the dial or the status line of the test (or
    // the cleared state) that replaced it.
    return [self, run](const QString& status, double mbps) {
        if (self && !run->isCancelled()) {
            self->reportSpeedTestProgress(status, mbps);
        }
    };
}

void SpeedTestSession::runSpeedTest(const RunPtr& run) {
    QPointer<SpeedTestSession> self(this);
    // The first status goes through the same cancellation check as the engine's own reports.
    progressFor(run)(kCheckingLatency, 0.0);
    deps_.engine.measureLatency(run->cancellation, [self, run](std::vector<double> samples) {
        if (!self) {
            return;
        }
        // No sample is no reason to stop: ping and jitter read 0.
        run->pingMS = computePing(samples);
        run->jitterMS = computeJitter(samples);
        const SpeedTestProgress progress = self->progressFor(run);
        progress(kOpeningStreams, 0.0);
        self->deps_.engine.measureDownload(progress, run->cancellation, [self, run](SpeedTestRateOutcome outcome) {
            if (!self) {
                return;
            }
            // A failed download ends the test; no upload stage runs.
            if (!outcome.succeeded()) {
                self->handleSpeedTestFailure(run, *outcome.error);
                return;
            }
            run->downloadMbps = outcome.rateMbps;
            self->finishRun(run);
        });
    });
}

void SpeedTestSession::finishRun(const RunPtr& run) {
    QPointer<SpeedTestSession> self(this);
    const SpeedTestProgress progress = progressFor(run);
    // The dial keeps the download figure while the upload runs.
    progress(kMeasuringUpload, run->downloadMbps);
    auto uploaded = [self, run](SpeedTestRateOutcome outcome) {
        if (!self) {
            return;
        }
        // A failed upload does not fail the test; its rate counts as 0.
        const double uploadMbps = outcome.succeeded() ? outcome.rateMbps : 0.0;
        // Tested as not-greater-than-zero so a NaN also counts as no rate. The test fails only
        // when neither direction moved data: download 0 and upload 0 fails, download 0 with upload
        // 3 still succeeds.
        if (!(run->downloadMbps > 0.0) && !(uploadMbps > 0.0)) {
            self->handleSpeedTestFailure(run, SpeedTestError::cannotLoadFromNetwork);
            return;
        }
        // The timestamp is taken when the upload ends, not when the test started.
        const SpeedTestResult result{run->downloadMbps, uploadMbps, run->pingMS, run->jitterMS,
                                     self->deps_.clock.now()};
        self->handleSpeedTestSuccess(run, result);
    };
    deps_.engine.measureUpload(progress, run->downloadMbps, run->cancellation, std::move(uploaded));
}

void SpeedTestSession::handleSpeedTestSuccess(const RunPtr& run, const SpeedTestResult& result) {
    // A run that was replaced or cleared while its upload finished shows, saves and reports
    // nothing.
    if (run->isCancelled()) {
        return;
    }
    // Published before it is saved.
    setResult(result);
    saveLastResult(result, deps_.defaults);
    setRunningStatus(kSuccess);

    deps_.productAnalytics.capture(ZemboPostHogEvent::speedCheckCompleted);
    trackLater(QStringLiteral("speed_test_completed"), {{kStatusParameter, QStringLiteral("completed")}});

    offerSpeedTestNotification(result, run->telemetry);

    setDisplayedSpeed(result.downloadMbps, kSuccessSpring);
    setSpeedTestPhase(SpeedTestPhase::success, kSuccessSpring);

    QPointer<SpeedTestSession> self(this);
    // A later start cancels this run, so this hold can never move the new test to complete.
    deps_.scheduler.after(kSuccessHoldSeconds, [self, run] {
        // A run cancelled during the wait leaves the phase where it is.
        if (self && !run->isCancelled()) {
            self->setSpeedTestPhase(SpeedTestPhase::complete, kSuccessSpring);
        }
    });
}

void SpeedTestSession::handleSpeedTestFailure(const RunPtr& run, SpeedTestError error) {
    // Cancellation is silent: no failed status, no analytics and no return to idle, whether the
    // engine reported it or the run was replaced.
    if (error == SpeedTestError::cancelled || run->isCancelled()) {
        return;
    }
    // The phase stays running and the dial keeps its figure for a moment.
    setRunningStatus(kFailed);

    deps_.productAnalytics.capture(ZemboPostHogEvent::speedCheckFailed);
    trackLater(QStringLiteral("speed_test_failed"), {{kStatusParameter, QStringLiteral("failed")}});

    QPointer<SpeedTestSession> self(this);
    deps_.scheduler.after(kFailureHoldSeconds, [self, run] {
        // Only the run that failed goes back to idle: a test started again
        // within the second is a new run and keeps running, and a clear or
        // a restore in between has already moved the phase on.
        if (!self || self->testTask_ != run || run->isCancelled() || self->phase_ != SpeedTestPhase::running) {
            return;
        }
        self->setSpeedTestPhase(SpeedTestPhase::idle, kIdleSpring);
        // The dial sinks to zero with the same spring as the phase, not at once as it does on a
        // start.
        self->setDisplayedSpeed(0.0, kIdleSpring);
    });
}

void SpeedTestSession::offerSpeedTestNotification(const SpeedTestResult& result, const ZemboTelemetry& telemetry) {
    // Without a factory, no context is built and no settings are read.
    if (!deps_.makeNotificationCenter) {
        return;
    }
    // The context is built before the settings check, so it is assembled even when the
    // notification is then withheld.
    const ZemboNotificationContext context = speedNotificationContext(result, telemetry);
    if (!speedTestNotificationAllowed(deps_.defaults, deps_.clock.now(), deps_.timeZone)) {
        return;
    }
    // The factory's unique_ptr becomes shared here so that the posted lambda, which has to be
    // copyable, can hold it.
    std::shared_ptr<ZemboNotificationCenter> center = deps_.makeNotificationCenter();
    if (!center) {
        return;
    }
    // Nobody waits for the post; the centre lives as long as this task.
    deps_.scheduler.post([center, context] { center->notify(ZemboNotificationCategory::speedTestComplete, context); });
}

void SpeedTestSession::trackLater(const QString& name, std::map<QString, QString> parameters) {
    // Dropped with the session, which its tracker outlives.
    deps_.scheduler.post([self = QPointer(this), name, parameters = std::move(parameters)] {
        if (self) {
            self->deps_.analyticsTracker.track(name, parameters);
        }
    });
}

}  // namespace zembo

#include "moc_speed_test_session.cpp"
