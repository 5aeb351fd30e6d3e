#pragma once

#include "desktop/strip_surface.h"
#include "platform/clock.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QRegion;
class QWidget;
class QWindow;

namespace zembo {

class DesktopIntegration;

// How the frames of a strip whose pixels change often (a name that
// scrolls) reach the screen, so that a frame costs little more than its
// own pixels. The view draws each frame's row; the presenter decides where
// it goes:
// - It keeps a copy of what lies beneath the strip in the window, taken
//   from a frame that Qt painted under it; while it is kept the strip is
//   opaque to Qt and repaints only its own pixels. It watches the strip's
//   ancestors for anything that may change what lies beneath.
// - Where the desktop gives the strip a surface of its own over the window
//   (StripSurface), a frame is the row over that copy, handed to the
//   surface, and Qt repaints nothing; where the surface takes frames ahead
//   of their time, a second of them is handed over at once. The surface
//   shows only where all of the strip would show, with nothing laid over
//   it and nothing cut from it; elsewhere the strip is Qt's to paint again.
// Times of frames handed over ahead are the view's own (seconds on any
// clock of its choosing, the same for every call).
class StripPresenter final : public QObject {
public:
    // How long ahead frames are handed over, and how long before they run
    // out more are.
    static constexpr double kQueueAhead = 1.0;
    static constexpr double kQueueRefill = 0.25;

    // `changing` tells whether the strip's pixels change often now (a row
    // that scrolls): only then is anything kept or shown on a surface. The
    // desktop gives the surface; it must outlive the strip.
    StripPresenter(QWidget& strip, DesktopIntegration& desktop, std::function<bool()> changing, Clock& clock);
    ~StripPresenter() override;

    // Whether the strip draws what lies beneath it from its own copy, so
    // that a frame repaints none of its ancestors.
    bool drawsOwnBackground() const { return ownBackground_; }
    // Whether the surface shows the strip now.
    bool showsSurface() const { return surfaceShown_; }

    // The first step of each paint of the strip, before the row is drawn.
    // `windowsOwnPaint`: Qt paints the strip straight into its window (not
    // into a picture of a view, which paints through a painter the window
    // shares with its views): only then is the window's backing store asked
    // for its pixels, which a window that never painted does not have.
    // onSurface: the row the view draws now goes on the surface too (see
    // showPainted). inWindow: the presenter drew what lies beneath where it
    // keeps it, and the row goes in the window alone.
    enum class Frame { onSurface, inWindow };
    Frame paintBeneath(QPainter& painter, const QRegion& painted, bool windowsOwnPaint);
    // Shows the row that the view drew for an onSurface paint.
    void showPainted(const QImage& row);
    // Shows a row that moved outside Qt's paint on the surface, or hands the
    // strip back to Qt where the surface may not show.
    void show(const QImage& row);

    // Hands the surface the frames from the time those handed over reach
    // (or `now`) to kQueueAhead past `now`: `nextMove(t)` is the time of the
    // first move after t, `rowAt(t)` the row then. False where it took none;
    // the view then moves the row itself, and the next frame shown drops
    // what waits.
    bool queueFrames(double now, const std::function<double(double)>& nextMove,
                     const std::function<const QImage&(double)>& rowAt);
    // When frames handed over ahead need more; nothing while none wait.
    std::optional<double> refillDue() const;
    // Whether Qt has stopped repainting beneath the surface long enough for
    // frames handed over ahead to stand (each repaint drops them).
    bool mayQueue() const;
    // The frames handed over ahead belong to a scrolling that ended: Qt
    // paints the strip and it shows again from there.
    void dropFramesAhead();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stripEvent(QEvent* event);
    const QImage* windowPixels(QPainter& painter, bool windowsOwnPaint) const;
    bool copyBackground(QPainter& painter, const QRegion& painted, bool windowsOwnPaint);
    void keepBackground(QPainter& painter, const QRegion& painted, bool windowsOwnPaint);
    void dropBackground();
    void backgroundMoved();
    void watchAncestors();
    bool hasSurface(QPainter& painter, bool windowsOwnPaint);
    bool surfaceMayShow() const;
    // The row over what lies beneath, as the surface shows it.
    const QImage& composeFrame(const QImage& row);
    void hideSurface(bool repaint);
    void dropSurface();

    QWidget& strip_;
    DesktopIntegration& desktop_;
    std::function<bool()> changing_;
    Clock& clock_;
    // How far the surface holds frames handed over ahead (the view's time),
    // or below 0 where it holds none.
    double queuedUntil_ = -1.0;
    // When Qt last painted beneath the surface (uptime).
    double paintedBeneathAt_ = -1e9;
    // With a surface, the row over what lies beneath.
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
