#pragma once

#include "ui/charts/extreme_speed_card_model.h"

#include <QWidget>
#include <optional>

namespace zembo {

class RollingFigure;
class ScrollWheelMonitor;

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

    SpeedExtremeMode mode_ = SpeedExtremeMode::peak;
    ExtremeSpeedCardContent content_;
    bool hasSample_ = false;
    std::optional<ExtremeSpeedCardContent> leaving_;
    SpeedExtremeTransitionDirection direction_ = SpeedExtremeTransitionDirection::up;
    double slideProgress_ = 1.0;
    double upperDot_ = 0.88;
    double lowerDot_ = 0.28;
    RollingFigure* speed_ = nullptr;
    ScrollWheelMonitor* wheel_;
    bool pressed_ = false;
};

}  // namespace zembo
