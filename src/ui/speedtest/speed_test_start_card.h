#pragma once

#include <QWidget>

namespace zembo {

// The speed-test card's face while no test runs: the symbol, "Speed Test",
// the tagline and the round "Start" button in the speed accent.
class SpeedTestStartCard : public QWidget {
    Q_OBJECT
public:
    explicit SpeedTestStartCard(QWidget* parent = nullptr);

    // The round button, in this widget's coordinates.
    QRectF startButtonRect() const;
    QSize sizeHint() const override;

signals:
    void startRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressedOnButton_ = false;
};

}  // namespace zembo
