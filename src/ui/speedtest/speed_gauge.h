#pragma once

#include "ui/kit/animated_value.h"
#include "ui/kit/view_color.h"
#include "ui/kit/drawing.h"
#include "ui/speedtest/speed_gauge_model.h"

#include <QWidget>

namespace zembo {

class RollingNumberText;

// The live dial of the speed page: a ring of ticks lit from the left by the
// rate over the scale maximum, the rate in large digits with its unit, and
// "Current Speed". It draws only what it is given and moves its own
// displayed copies of the two numbers to them along springs: both when it
// first shows, then each on its own change. The widget is 214 high: the
// gauge's 190-high frame starts 24 below its top, where the ring reaches.
class SpeedGauge : public QWidget {
    Q_OBJECT
public:
    // The speed panel passes the telemetry's download rate and adaptive
    // ceiling (Mbps); a newly made gauge sweeps up from 0 on a 1.5 scale.
    explicit SpeedGauge(double speed = 0, double scaleMaxSpeed = speed_gauge::kInitialDisplayedScale,
                        double displayedSpeed = speed_gauge::kInitialDisplayedSpeed,
                        double displayedScaleMaxSpeed = speed_gauge::kInitialDisplayedScale,
                        int ticks = speed_gauge::kTicks, ViewColor activeTickColor = speed_gauge::kActiveTickColor,
                        QWidget* parent = nullptr);

    double speed() const { return speed_; }
    double scaleMaxSpeed() const { return scaleMaxSpeed_; }
    void setSpeed(double mbps);
    void setScaleMaxSpeed(double mbps);

    // The values the ring draws right now.
    double displayedSpeed() const { return displayedSpeed_.value(); }
    double displayedScaleMaxSpeed() const { return displayedScale_.value(); }

    // The widget's geometry for a gauge frame of a page (190 high, as wide
    // as offered): 24 taller, upwards, so the ring's top is not clipped.
    static QRect geometryForFrame(const QRect& frame);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The figures show the value the gauge moves to; the ticks follow the spring.
    void followTarget();
    void placeAmount();
    // A displayed value moved: the ticks whose light changed are drawn again.
    void ringMoved();
    speed_gauge::ColumnLayout column() const;
    QRect unitRect() const;

    double speed_;
    double scaleMaxSpeed_;
    int ticks_;
    ViewColor activeTickColor_;
    bool appeared_ = false;
    // The fonts of the three lines and their heights, made once.
    QFont amountFont_;
    QFont unitFont_;
    QFont captionFont_;
    double amountLine_;
    double unitLine_;
    double captionLine_;
    // The fraction the ring was last asked to show, and the rows of the
    // bands it is painted in.
    double shownFraction_ = 0;
    int bandRows_ = drawing::kFillBandDeviceRows;
    AnimatedValue displayedSpeed_;
    AnimatedValue displayedScale_;
    // The rate and its unit, one reading: the unit ("Mbps" to "Gbps")
    // cross-fades in the digits' roll.
    RollingNumberText* amount_;
};

}  // namespace zembo
