#pragma once

#include "notifications/zembo_notification_center.h"
#include "speedtest/speed_test_animation.h"
#include "speedtest/speed_test_engine.h"
#include "speedtest/speed_test_result.h"

#include <QObject>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>

namespace zembo {

class AnalyticsTracker;
class Clock;
class ProductAnalytics;
class Scheduler;
class UserDefaults;
struct ZemboTelemetry;

// The one object through which the program runs an internet speed test and
// sees its state. It publishes the phase, the dial's figure, the result, the
// share flag and the status line; each change is signalled together with the
// animation the views should play for it. A test runs latency, download and
// upload, saves and shows its result, reports it to analytics and offers the
// completion notification. Starting again or clearing cancels a running test
// silently. Lives on the main thread.
class SpeedTestSession : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        SpeedTestEngine& engine;
        UserDefaults& defaults;
        const Clock& clock;
        Scheduler& scheduler;
        ProductAnalytics& productAnalytics;
        AnalyticsTracker& analyticsTracker;
        // A new notification centre for one completion notification; none
        // is kept between tests. Empty, or returning null: no notification.
        std::function<std::unique_ptr<ZemboNotificationCenter>()> makeNotificationCenter;
        // Where quiet hours are read.
        QTimeZone timeZone = QTimeZone::systemTimeZone();
    };
    // Hands a shared result to the desktop: the result, its share text and
    // the control that asked (none: not known), which the offer hangs from.
    using ResultSharer = std::function<void(const SpeedTestResult& result, const QString& text, QObject* origin)>;

    static inline const QString kPreparingTest = QStringLiteral("Preparing test...");
    static inline const QString kCheckingLatency = QStringLiteral("Checking latency...");
    static inline const QString kOpeningStreams = QStringLiteral("Opening parallel streams...");
    static inline const QString kMeasuringUpload = QStringLiteral("Measuring upload...");
    static inline const QString kSuccess = QStringLiteral("Success");
    static inline const QString kFailed = QStringLiteral("Speed test failed");

    // Seconds a success shows before the complete state, and a failure
    // before the return to idle.
    static constexpr double kSuccessHoldSeconds = 0.52;
    static constexpr double kFailureHoldSeconds = 1.0;
    // Seconds the share button confirms a share.
    static constexpr double kShareConfirmationSeconds = 1.5;

    explicit SpeedTestSession(Dependencies dependencies, QObject* parent = nullptr);
    // Cancels a test still running: nothing of it reaches a destroyed session.
    ~SpeedTestSession() override;

    SpeedTestPhase phase() const { return phase_; }
    double displayedSpeed() const { return displayedSpeed_; }  // Mbps
    const std::optional<SpeedTestResult>& result() const { return result_; }
    bool shareTriggered() const { return shareTriggered_; }
    const QString& runningStatus() const { return runningStatus_; }

    // Starts a new test, cancelling the one that runs. The telemetry is kept
    // for the completion notification, which names the network the test
    // started on.
    void startSpeedTest(const ZemboTelemetry& telemetry);
    // Shows the current or else the saved result in the complete state;
    // nothing changes when there is neither.
    void restoreLastResult();
    // Cancels a running test, deletes the saved result and returns to the
    // state after creation.
    void clearLastResult();
    // Sets the status line at once and moves the dial to the rate.
    void reportSpeedTestProgress(const QString& status, double mbps);
    // Shares the result on show (text and image) and confirms it on the
    // share button for 1.5 s. Every share schedules its own reset, which is
    // never cancelled. Nothing happens without a result. `origin` is handed
    // on to the sharer untouched.
    void shareSpeedTestResult(QObject* origin = nullptr);
    // Where shares go; the widgets plug in the desktop's share menu. Without
    // one nothing is offered, though a share is still counted and confirmed.
    void setResultSharer(ResultSharer sharer) { resultSharer_ = std::move(sharer); }
    void setShareTriggered(bool triggered, SpeedTestAnimation animation = SpeedTestAnimation::immediate());
    void setSpeedTestPhase(SpeedTestPhase phase, SpeedTestAnimation animation = SpeedTestAnimation::immediate());

signals:
    void phaseChanged(zembo::SpeedTestPhase phase, zembo::SpeedTestAnimation animation);
    void displayedSpeedChanged(double mbps, zembo::SpeedTestAnimation animation);
    void resultChanged();
    void shareTriggeredChanged(bool triggered, zembo::SpeedTestAnimation animation);
    void runningStatusChanged(const QString& status);

private:
    struct Run;
    using RunPtr = std::shared_ptr<Run>;

    // The pipeline of one test: latency, download, upload, then the result
    // or the error handed to the matching ending.
    void runSpeedTest(const RunPtr& run);
    void finishRun(const RunPtr& run);
    void handleSpeedTestSuccess(const RunPtr& run, const SpeedTestResult& result);
    void handleSpeedTestFailure(const RunPtr& run, SpeedTestError error);
    void offerSpeedTestNotification(const SpeedTestResult& result, const ZemboTelemetry& telemetry);
    // The progress callback of one run; it goes quiet once the run is cancelled.
    SpeedTestProgress progressFor(const RunPtr& run);
    void trackLater(const QString& name, std::map<QString, QString> parameters = {});

    void setDisplayedSpeed(double mbps, SpeedTestAnimation animation);
    void setResult(std::optional<SpeedTestResult> result);
    void setRunningStatus(const QString& status);

    Dependencies deps_;
    ResultSharer resultSharer_;
    SpeedTestPhase phase_ = SpeedTestPhase::idle;
    double displayedSpeed_ = 0.0;
    std::optional<SpeedTestResult> result_;
    bool shareTriggered_ = false;
    QString runningStatus_ = kPreparingTest;
    // The run started last; replaced by the next start, never reset.
    RunPtr testTask_;
};

}  // namespace zembo

Q_DECLARE_METATYPE(zembo::SpeedTestPhase)
