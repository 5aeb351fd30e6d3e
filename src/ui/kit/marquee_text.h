#pragma once

#include "platform/clock.h"
#include "ui/kit/marquee_model.h"
#include "ui/kit/strip_presenter.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

#include <vector>

namespace zembo {

// One line of text in a strip of fixed height. A text that fits is shown
// once, left-aligned and still; a wider one scrolls right to left in two
// copies with a gap between them, looping without a jump, its edges faded.
// The text is outside data: it is always drawn as plain text.
//
// Scrolling is cheap by design: the text is drawn once into an image, and
// the row moves once per device pixel (not at the display's frame rate).
// Each move's row goes to the screen through a StripPresenter: over a copy
// of what lies beneath, on a surface of the strip's own where the desktop
// has one (a second of moves handed over at once where it takes them ahead,
// so the strip wakes about once a second, not once per pixel), elsewhere
// repainting only the strip.
class MarqueeText final : public QWidget {
    Q_OBJECT
public:
    // The desktop gives the strip its surface; it must outlive the strip.
    MarqueeText(QString text, QFont font, QColor foreground, double height, DesktopIntegration& desktop,
                double repeatGap, QWidget* parent, Scheduler& scheduler, Clock& clock);
    ~MarqueeText() override;

    void setText(const QString& text);
    QString text() const { return text_; }
    void setForegroundColor(const QColor& color);
    const MarqueeModel& model() const { return model_; }
    // The row's current horizontal offset (0 or moving towards -cycle).
    double offset() const { return model_.offset(); }
    // Whether the strip draws what lies beneath it from its own copy, so
    // that a frame of the scrolling text repaints none of its ancestors.
    bool drawsOwnBackground() const { return presenter_.drawsOwnBackground(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void animatingChanged(bool animating);
    void scheduleStep();
    void step();
    // Hands the presenter the moves of the time ahead that it does not hold
    // yet; false where it took none.
    bool queueFrames(double elapsed);
    double measuredTextWidth() const;
    const QImage& shapedText(double devicePixelRatio);
    const QImage& composeRow(double devicePixelRatio, double offset);
    // Draws the row composed for this frame, and gives it.
    const QImage& drawScrollingRow(QPainter& painter, double devicePixelRatio);

    QString text_;
    QFont font_;
    QColor foreground_;
    double height_;
    MarqueeModel model_;
    Scheduler& scheduler_;
    Clock& clock_;
    // While scrolling: when it began (uptime) and the next move of the row;
    // whether the row moves (not with motion off). With frames handed over
    // ahead the model's offset lags and is brought up to the clock to paint.
    double scrollStart_ = 0.0;
    ScheduledTaskHandle nextStep_;
    bool moving_ = false;

    // The text laid out and drawn once, at the device pixel ratio, until the
    // text, font, colour, height or ratio changes.
    QImage textImage_;
    double textImageRatio_ = 0.0;
    // The fade's weight in each column of the strip, and the strip's row
    // composed from the text and the fade.
    std::vector<uint8_t> fade_;
    QImage strip_;
    // Where each row goes: on the window, or on a surface of its own.
    StripPresenter presenter_;
};

}  // namespace zembo
