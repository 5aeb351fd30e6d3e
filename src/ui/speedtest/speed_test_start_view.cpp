/*
 * Switches the speed-test card among three child faces, the start card, the running dial and the
 * result view, to follow a SpeedTestSession. The constructor seeds the children from the session
 * and wires its signals to them. Phase and result changes go through followSession, which maps
 * them to a face with speedTestFace and calls showFace only on a change. showFace snapshots the
 * old face and may hide all children while a spring runs. paintEvent then scales and fades the
 * snapshots until the animation's end shows the new child.
 */
#include "ui/speedtest/speed_test_start_view.h"

#include "speedtest/speed_test_session.h"
#include "ui/kit/widget_snapshot.h"
#include "ui/speedtest/speed_test_result_view.h"
#include "ui/speedtest/speed_test_running_dial.h"
#include "ui/speedtest/speed_test_start_card.h"
#include "ui/speedtest/speed_test_start_view_model.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace zembo {

using namespace speed_test_start;

// immediate, or any curve the switch does not list, yields nullopt, and the receiving widgets then
// apply the change at once.
std::optional<Timing> timingFor(const SpeedTestAnimation& animation) {
    switch (animation.curve) {
        case SpeedTestAnimation::Curve::immediate: return std::nullopt;
        case SpeedTestAnimation::Curve::spring: return Timing::spring(animation.response, animation.dampingFraction);
        case SpeedTestAnimation::Curve::easeOut: return Timing::easeOut(animation.duration);
    }
    return std::nullopt;
}

SpeedTestStartView::SpeedTestStartView(const ZemboTelemetry& telemetry, SpeedTestSession& session, int ticks,
                                       QWidget* parent)
    : QWidget(parent), telemetry_(telemetry), session_(session) {
    startCard_ = new SpeedTestStartCard(this);
    dial_ = new SpeedTestRunningDial(ticks, this);
    // With no session result yet, the view is built from a default SpeedTestResult; resultChanged
    // later replaces it.
    resultView_ = new SpeedTestResultView(session.result().value_or(SpeedTestResult{}), session.shareTriggered(),
                                          SpeedTestResultView::defaultTints(), this);
    dial_->setCeiling(telemetry_.estimatedMaxDownloadMbps);
    dial_->setDisplayedSpeed(session.displayedSpeed());
    dial_->setStatus(session.runningStatus());

    connect(startCard_, &SpeedTestStartCard::startRequested, this, &SpeedTestStartView::startTest);
    connect(resultView_, &SpeedTestResultView::retryRequested, this, &SpeedTestStartView::startTest);
    connect(resultView_, &SpeedTestResultView::shareRequested, &session_, &SpeedTestSession::shareSpeedTestResult);

    connect(&session_, &SpeedTestSession::phaseChanged, this, [this] { followSession(); });
    connect(&session_, &SpeedTestSession::resultChanged, this, [this] {
        // A cleared session result leaves the view's last result in place; only the face choice
        // changes.
        if (session_.result()) {
            resultView_->setResult(*session_.result());
        }
        followSession();
    });
    connect(
        &session_, &SpeedTestSession::displayedSpeedChanged, this,
        [this](double mbps, SpeedTestAnimation animation) { dial_->setDisplayedSpeed(mbps, timingFor(animation)); });
    connect(&session_, &SpeedTestSession::runningStatusChanged, dial_, &SpeedTestRunningDial::setStatus);
    connect(&session_, &SpeedTestSession::shareTriggeredChanged, this,
            [this](bool triggered, SpeedTestAnimation animation) {
                resultView_->setShareTriggered(triggered, timingFor(animation));
            });

    // The first face appears without animation: only its widget is made visible.
    face_ = speedTestFace(session_.phase(), session_.result().has_value());
    dial_->setShowsCheck(face_ == SpeedTestFace::successDial);
    for (QWidget* w :
         {static_cast<QWidget*>(startCard_), static_cast<QWidget*>(dial_), static_cast<QWidget*>(resultView_)}) {
        w->setVisible(w == widgetFor(face_));
    }
}

QSize SpeedTestStartView::sizeHint() const { return {350, 300}; }

void SpeedTestStartView::setTelemetry(const ZemboTelemetry& telemetry) {
    telemetry_ = telemetry;
    dial_->setCeiling(telemetry_.estimatedMaxDownloadMbps);
}

void SpeedTestStartView::startTest() { session_.startSpeedTest(telemetry_); }

QWidget* SpeedTestStartView::widgetFor(SpeedTestFace face) const {
    switch (face) {
        case SpeedTestFace::startCard: return startCard_;
        case SpeedTestFace::runningDial:
        case SpeedTestFace::successDial: return dial_;
        case SpeedTestFace::result: return resultView_;
    }
    return startCard_;
}

void SpeedTestStartView::followSession() {
    const SpeedTestFace next = speedTestFace(session_.phase(), session_.result().has_value());
    if (next != face_) {
        showFace(next);
    }
}

void SpeedTestStartView::showFace(SpeedTestFace next) {
    // Each face is its own branch: running to success replaces the dial too.
    QWidget* outgoing = widgetFor(face_);
    // Animates only when motion is enabled and this view is on screen; otherwise the new child
    // becomes visible right away.
    const bool animate = motion::enabled() && isVisible();
    if (transitionAnimation_) {
        transitionAnimation_->stop();
    }
    // The snapshot is taken before face_ changes, while widgetFor still returns the old face.
    outgoing_ = animate ? grabDrawn(*outgoing) : QPixmap();
    face_ = next;
    dial_->setShowsCheck(face_ == SpeedTestFace::successDial);
    for (QWidget* w :
         {static_cast<QWidget*>(startCard_), static_cast<QWidget*>(dial_), static_cast<QWidget*>(resultView_)}) {
        // While animating, all three children are hidden so paintEvent draws the snapshots
        // instead.
        w->setVisible(!animate && w == widgetFor(face_));
    }
    transition_ = 0.0;
    // Each step stores the progress and repaints. The end drops the snapshot and shows the new
    // child, which stops snapshot painting.
    transitionAnimation_ = motion::animate(
        this, faceSpring(),
        [this](double progress) {
            transition_ = progress;
            update();
        },
        [this] {
            outgoing_ = QPixmap();
            widgetFor(face_)->setVisible(true);
            update();
        });
}

QRect SpeedTestStartView::geometryForFrame(const QRect& frame) { return SpeedTestStartCard::geometryForFrame(frame); }

QRect SpeedTestStartView::faceFrame() const { return rect().adjusted(0, 0, 0, -speed_test_start::kStartGlowReach); }

void SpeedTestStartView::resizeEvent(QResizeEvent* event) {
    // The start card takes the room below the frame for its glow.
    startCard_->setGeometry(rect());
    dial_->setGeometry(faceFrame());
    resultView_->setGeometry(faceFrame());
    QWidget::resizeEvent(event);
}

void SpeedTestStartView::paintEvent(QPaintEvent*) {
    // Once the current child is visible it draws itself, so this only paints during a swap.
    if (widgetFor(face_)->isVisible()) {
        return;
    }
    // The swap: the old face shrinks to 0.985 and fades out, the new one
    // grows from 0.985 and fades in (the spring may overshoot a little).
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double p = transition_;
    // Scales about the face frame's centre, not the widget's. Opacity is clamped because the
    // spring can pass 1.
    auto paintScaled = [&](const QPixmap& pixmap, double scale, double opacity) {
        painter.save();
        painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
        const QPointF centre = QRectF(faceFrame()).center();
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        painter.drawPixmap(0, 0, pixmap);
        painter.restore();
    };
    if (!outgoing_.isNull()) {
        // Worked: with a scale of 0.985 at p = 0.5, the old face is drawn at 0.9925 and half
        // opacity.
        paintScaled(outgoing_, 1.0 - (1.0 - kFaceTransitionScale) * p, 1.0 - p);
    }
    // The new face is grabbed again on every paint, so the frame shows its current content.
    paintScaled(grabDrawn(*widgetFor(face_)), kFaceTransitionScale + (1.0 - kFaceTransitionScale) * p, p);
}

}  // namespace zembo

#include "moc_speed_test_start_view.cpp"
