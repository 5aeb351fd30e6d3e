#pragma once

#include "speedtest/speed_test_animation.h"
#include "telemetry/model/zembo_telemetry.h"
#include "ui/kit/motion.h"
#include "ui/speedtest/speed_test_face.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <optional>

class QVariantAnimation;

namespace zembo {

class SpeedTestResultView;
class SpeedTestRunningDial;
class SpeedTestSession;
class SpeedTestStartCard;

// The speed-test card of the speed page. It follows the session: the start
// card while no test runs, the dial while one runs (with a check mark at
// success), the result view once a result is there. "Start" and "Run again"
// start a test with the telemetry given last; the result view's share
// button shares through the session. Faces swap with a short spring.
class SpeedTestStartView : public QWidget {
    Q_OBJECT
public:
    SpeedTestStartView(const ZemboTelemetry& telemetry, SpeedTestSession& session, int ticks = 34,
                       QWidget* parent = nullptr);

    // The current telemetry: its adaptive ceiling scales the dial, and a
    // start hands the whole value to the session.
    void setTelemetry(const ZemboTelemetry& telemetry);

    SpeedTestFace face() const { return face_; }
    SpeedTestStartCard* startCard() const { return startCard_; }
    SpeedTestRunningDial* runningDial() const { return dial_; }
    SpeedTestResultView* resultView() const { return resultView_; }

    // The view's geometry for a frame: the start card's glow takes room
    // below it.
    static QRect geometryForFrame(const QRect& frame);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startTest();
    void followSession();
    QWidget* widgetFor(SpeedTestFace face) const;
    void showFace(SpeedTestFace face);
    // Where the faces are laid out, above the glow's room.
    QRect faceFrame() const;

    ZemboTelemetry telemetry_;
    SpeedTestSession& session_;
    SpeedTestStartCard* startCard_;
    SpeedTestRunningDial* dial_;
    SpeedTestResultView* resultView_;
    SpeedTestFace face_ = SpeedTestFace::startCard;

    // A face swap in progress: the face going out as it was, the one
    // coming in drawn live, both by this widget.
    QPixmap outgoing_;
    double transition_ = 1.0;
    QPointer<QVariantAnimation> transitionAnimation_;
};

// The timing a view plays for one of the session's animations.
std::optional<Timing> timingFor(const SpeedTestAnimation& animation);

}  // namespace zembo
