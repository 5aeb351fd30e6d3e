#pragma once

#include <QRect>
#include <QWidget>

namespace zembo {

// The speed-test card's face while no test runs: the symbol, "Speed Test",
// the tagline and the round "Start" button in the speed accent.
class SpeedTestStartCard : public QWidget {
    Q_OBJECT
public:
    explicit SpeedTestStartCard(QWidget* parent = nullptr);

    // The button's glow reaches below the frame the face is laid out in: the
    // card's widget takes that much room below the frame, or the frame's
    // bottom would cut the glow off.
    static QRect geometryForFrame(const QRect& frame);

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
