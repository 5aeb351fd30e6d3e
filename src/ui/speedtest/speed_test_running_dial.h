#pragma once

#include "ui/kit/animated_value.h"
#include "ui/speedtest/speed_test_start_view_model.h"

#include <QWidget>
#include <optional>

namespace zembo {

class RollingNumberText;

// The speed-test card's face while a test runs and at its success: the
// tick ring lit in the speed accent over max(ceiling, rate, 1.5), the live
// rate and its unit, the status line, and the check mark at success.
class SpeedTestRunningDial : public QWidget {
    Q_OBJECT
public:
    explicit SpeedTestRunningDial(int ticks = speed_test_start::kTicks, QWidget* parent = nullptr);

    // The rate moves to its new value along the timing (at once without).
    void setDisplayedSpeed(double mbps, std::optional<Timing> timing = std::nullopt);
    void setCeiling(double mbps);
    void setStatus(const QString& status);
    void setShowsCheck(bool shows);

    double displayedSpeed() const { return displayedSpeed_.value(); }
    const QString& status() const { return status_; }
    bool showsCheck() const { return showsCheck_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    speed_test_start::DialLayout dialGeometry() const;
    void placeAmount();
    QRect unitArea() const;

    int ticks_;
    RollingNumberText* amount_;
    AnimatedValue displayedSpeed_;
    double ceiling_ = 0;
    QString status_;
    bool showsCheck_ = false;
};

}  // namespace zembo
