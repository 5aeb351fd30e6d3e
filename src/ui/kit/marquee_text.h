#pragma once

#include "platform/clock.h"
#include "ui/kit/marquee_model.h"
#include "ui/kit/strip_surface.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <vector>

namespace zembo {

// One line of text in a strip of fixed height. A text that fits is shown
// once, left-aligned and still; a wider one scrolls right to left in two
// copies with a gap between them, looping without a jump, its edges faded.
// The text is outside data: it is always drawn as plain text.
//
// Scrolling is cheap by design: the text is drawn once into an image, the
// row moves once per device pixel (not at the display's frame rate), and
// each move is composed over a copy of what lies beneath the strip. Where
// the platform gives the strip a surface of its own (StripSurface), a move
// is handed to it and Qt repaints nothing; where that surface takes frames
// ahead of their time, a second of moves is handed over at once and the
// strip wakes about once a second, not once per pixel. Elsewhere a move
// repaints only the strip.
class MarqueeText final : public QWidget {
    Q_OBJECT
public:
    MarqueeText(QString text, QFont font, QColor foreground, double height, double repeatGap = 34.0,
                QWidget* parent = nullptr, Scheduler& scheduler = QtScheduler::shared(),
                Clock& clock = SystemClock::shared());
    ~MarqueeText() override;

    void setText(const QString& text);
    QString text() const { return text_; }
    void setForegroundColor(const QColor& color);
    const MarqueeModel& model() const { return model_; }
    // The row's current horizontal offset (0 or moving towards -cycle).
    double offset() const { return model_.offset(); }
    // Whether the strip draws what lies beneath it from its own copy, so
    // that a frame of the scrolling text repaints none of its ancestors.
    bool drawsOwnBackground() const { return ownBackground_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void animatingChanged(bool animating);
    void scheduleStep();
    void step();
    // Hands the surface the moves of the time ahead that it does not hold
    // yet; false where it took none.
    bool queueFrames(double elapsed);
    double measuredTextWidth() const;
    const QImage& shapedText(double devicePixelRatio);
    const QImage& composeRow(double devicePixelRatio, double offset);
    // The row over what lies beneath, as the surface shows it.
    const QImage& composeFrame(const QImage& row);
    // Draws the row composed for this frame, and gives it.
    const QImage& drawScrollingRow(QPainter& painter, double devicePixelRatio);
    // The window's pixels when Qt paints the strip straight into them (the
    // window's own paint), else null.
    const QImage* windowPixels(QPainter& painter) const;
    bool copyBackground(QPainter& painter, const QRegion& painted);
    void keepBackground(QPainter& painter, const QRegion& painted);
    void dropBackground();
    void backgroundMoved();
    void watchAncestors();
    bool hasSurface(QPainter& painter);
    bool surfaceMayShow() const;
    // Shows the row over what lies beneath on the surface, or hands the
    // strip back to Qt where the surface may not show.
    void presentOnSurface(const QImage& row);
    void hideSurface(bool repaint);
    void dropSurface();

    QString text_;
    QFont font_;
    QColor foreground_;
    double height_;
    MarqueeModel model_;
    Scheduler& scheduler_;
    Clock& clock_;
    // While scrolling: when it began (uptime) and the next move of the row;
    // whether the row moves (not with motion off).
    double scrollStart_ = 0.0;
    ScheduledTaskHandle nextStep_;
    bool moving_ = false;
    // How far into the scrolling the surface holds frames handed over
    // ahead (seconds since scrollStart_), or below 0 where it holds none;
    // the model's offset then lags and is brought up to the clock to paint.
    static constexpr double kQueueAhead = 1.0;
    static constexpr double kQueueRefill = 0.25;
    double queuedUntil_ = -1.0;
    // When Qt last painted beneath the surface (uptime).
    double paintedBeneathAt_ = -1e9;

    // The text laid out and drawn once, at the device pixel ratio, until the
    // text, font, colour, height or ratio changes.
    QImage textImage_;
    double textImageRatio_ = 0.0;
    // The fade's weight in each column of the strip, and the strip's row
    // composed from the text and the fade; with a surface, the row over
    // what lies beneath.
    std::vector<uint8_t> fade_;
    QImage strip_;
    QImage frame_;
    // What lies beneath the strip in the window, kept from a frame that
    // Qt painted under it: while it is kept the strip is opaque to Qt and
    // repaints only its own pixels.
    bool ownBackground_ = false;
    QImage background_;
    QPoint backgroundOrigin_;
    // An ancestor painted next to the strip since the last frame: what lies
    // beneath may have changed with it.
    bool ancestorPainted_ = false;
    std::vector<QPointer<QWidget>> watched_;
    // The strip's own surface over the window, asked for once per showing
    // (none where the platform has none), and where it stands in the
    // window's device pixels. While it shows, the strip is never opaque to
    // Qt, so every paint Qt makes of it has fresh pixels beneath.
    std::unique_ptr<StripSurface> surface_;
    bool surfaceAsked_ = false;
    bool surfaceShown_ = false;
    QRect surfaceArea_;
    QPointer<QWindow> surfaceWindow_;
};

}  // namespace zembo
