#pragma once

#include "ui/charts/extreme_speed_card_model.h"

#include <QWidget>
#include <optional>

namespace zembo {

class RollingFigure;
class ScrollWheelMonitor;

// Two 4 px dots 4 px apart in an 8 x 14 frame, peak above lowest; the dot
// of the mode on view is the stronger one, and a change of mode fades them
// over 0.18 s. Named "Peak and lowest" for assistive technology.
class VerticalDots final : public QWidget {
    Q_OBJECT
public:
    explicit VerticalDots(QWidget* parent = nullptr);

    void setMode(SpeedExtremeMode mode);
    double upperOpacity() const { return upper_; }
    double lowerOpacity() const { return lower_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<SpeedExtremeMode> mode_;
    double upper_ = 0.88;
    double lower_ = 0.28;
};

// The 146 x 61 card beside the average speed: the period's peak or lowest
// speed with its time and two dots for which is on view. A change of mode
// slides the new row in from the bottom (up) or the top (down); the card
// reports clicks and wheel movements over it and decides nothing itself.
class ExtremeSpeedCard final : public QWidget {
    Q_OBJECT
public:
    explicit ExtremeSpeedCard(QWidget* parent = nullptr);

    void setState(SpeedExtremeMode mode, const std::optional<SpeedSample>& sample,
                  SpeedExtremeTransitionDirection direction);

    SpeedExtremeMode mode() const { return mode_; }
    const ExtremeSpeedCardContent& content() const { return content_; }
    // The rolling speed text (absent without a sample).
    QString speedText() const;
    VerticalDots* dots() const { return dots_; }
    QSize sizeHint() const override { return {146, 61}; }

signals:
    void clicked();
    // Each wheel event over the card that passes the kit's wheel gates.
    void scrolled(double deltaY);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF rowRect(double slide) const;
    void paintRow(QPainter& painter, const ExtremeSpeedCardContent& content, double slide, bool withSpeed) const;
    void placeSpeed();
    void placeDots();

    SpeedExtremeMode mode_ = SpeedExtremeMode::peak;
    ExtremeSpeedCardContent content_;
    bool hasSample_ = false;
    std::optional<ExtremeSpeedCardContent> leaving_;
    SpeedExtremeTransitionDirection direction_ = SpeedExtremeTransitionDirection::up;
    double slideProgress_ = 1.0;
    VerticalDots* dots_;
    RollingFigure* speed_ = nullptr;
    ScrollWheelMonitor* wheel_;
    bool pressed_ = false;
};

}  // namespace zembo
