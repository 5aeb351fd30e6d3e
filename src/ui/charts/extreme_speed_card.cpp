/*
 * Draws and animates the peak or lowest speed card and its two-dot mode indicator. setState builds
 * the content with extremeSpeedCardContent and hands the mode to VerticalDots. On a mode change it
 * keeps the old content in leaving_ and runs a spring animation whose progress moves both rows
 * vertically. paintEvent paints the leaving row and the current row inside the row's clip, while a
 * live speed is a RollingFigure child that placeSpeed moves by the same offset. lines() stacks the
 * title, speed and time lines from font heights, so painted text and the child figure line up.
 */
#include "ui/charts/extreme_speed_card.h"

#include "ui/charts/rolling_figure.h"
#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/motion.h"
#include "ui/kit/scroll_gesture_monitor.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace zembo {
namespace {

// The row runs left to right: inset, 22 px symbol, 8 px spacing, text, 8 px spacing, 8 px dots,
// inset; on the 146 px card the row is 146 - 20 - 8 - 8 = 110 px wide.
constexpr double kInset = 10.0;  // the button's padding on the left and right
constexpr double kDotsWidth = 8.0;
constexpr double kSymbolWidth = 22.0;
constexpr double kSpacing = 8.0;

QFont titleFont() { return fonts::font(11, FontWeight::semibold); }
QFont speedFont() { return fonts::font(14, FontWeight::bold); }
QFont timeFont() { return fonts::font(12, FontWeight::medium); }

struct Lines {
    double titleTop, speedTop, timeTop;
    double titleHeight, speedHeight, timeHeight;
};

// Three lines 1 px apart, centred in the card's height.
Lines lines(double height) {
    // The 2.0 in top is the two 1 px gaps; with line heights 14, 17 and 15 in a 61 px card, top =
    // (61 - 48) / 2 = 6.5, speedTop = 21.5 and timeTop = 39.5.
    const double t = QFontMetricsF(titleFont()).height();
    const double s = QFontMetricsF(speedFont()).height();
    const double m = QFontMetricsF(timeFont()).height();
    const double top = (height - (t + s + m + 2.0)) / 2.0;
    return {top, top + t + 1.0, top + t + s + 2.0, t, s, m};
}

}  // namespace

VerticalDots::VerticalDots(QWidget* parent) : QWidget(parent) {
    // The 14 px height matches the literal 14 that placeDots centres on; passing mouse events
    // through lets a press over the dots reach the card as a click.
    setFixedSize(8, 14);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Peak and lowest"));
    // mode_ is still empty here, so this call takes the first-time path and sets the opacities
    // without a fade.
    setMode(SpeedExtremeMode::peak);
}

void VerticalDots::setMode(SpeedExtremeMode mode) {
    // An empty mode_ never equals a mode, so the first call always gets past this check.
    if (mode == mode_) {
        return;
    }
    // Only the dot opacities are read from this content, so no sample is needed.
    const ExtremeSpeedCardContent content = extremeSpeedCardContent(mode, std::nullopt);
    const bool first = !mode_;
    mode_ = mode;
    if (first) {
        upper_ = content.upperDotOpacity;
        lower_ = content.lowerDotOpacity;
        return;
    }
    // The fade starts from the opacities as they are now, which may be part way through an earlier
    // fade.
    const double upperFrom = upper_;
    const double lowerFrom = lower_;
    motion::animate(this, Timing::easeOut(0.18), [this, upperFrom, lowerFrom, content](double progress) {
        upper_ = motion::interpolate(upperFrom, content.upperDotOpacity, progress);
        lower_ = motion::interpolate(lowerFrom, content.lowerDotOpacity, progress);
        update();
    });
}

void VerticalDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = theme::color(ThemeColor::secondaryLabel);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::withOpacity(secondary, upper_));
    // Both dots are 4 px wide at x 2 to 6 in the 8 px frame; the upper one spans y 1 to 5, the
    // lower one y 9 to 13.
    painter.drawEllipse(QRectF(2, 1, 4, 4));
    painter.setBrush(theme::withOpacity(secondary, lower_));
    painter.drawEllipse(QRectF(2, 9, 4, 4));
}

ExtremeSpeedCard::ExtremeSpeedCard(QWidget* parent)
    : QWidget(parent), content_(extremeSpeedCardContent(mode_, std::nullopt)), dots_(new VerticalDots(this)) {
    setFixedSize(146, 61);
    setCursor(Qt::PointingHandCursor);
    // The monitor is parented to the card, and each delta it passes on is re-emitted as scrolled.
    wheel_ = new ScrollWheelMonitor([this](double delta) { emit scrolled(delta); }, this);
    placeDots();
}

QString ExtremeSpeedCard::speedText() const { return speed_ ? speed_->text() : QString(); }

void ExtremeSpeedCard::setState(SpeedExtremeMode mode, const std::optional<SpeedSample>& sample,
                                SpeedExtremeTransitionDirection direction) {
    const ExtremeSpeedCardContent content = extremeSpeedCardContent(mode, sample);
    const bool modeChanged = mode != mode_;
    direction_ = direction;
    if (modeChanged) {
        // The old row slides out as it was; the new row comes with a fresh figure.
        leaving_ = content_;
        // The old mode's figure is dropped, so its number does not roll into the new mode's value;
        // it is made again below if there is a sample.
        delete speed_;
        speed_ = nullptr;
        // At progress 0 the new row stands a full card height away; the finish callback clears
        // leaving_, so paintEvent stops drawing the old row.
        slideProgress_ = 0.0;
        motion::animate(
            this, Timing::spring(0.34, 0.88),
            [this](double progress) {
                slideProgress_ = progress;
                placeSpeed();
                update();
            },
            [this] {
                leaving_.reset();
                update();
            });
    }
    dots_->setMode(mode);
    mode_ = mode;
    content_ = content;
    hasSample_ = sample.has_value();
    if (hasSample_) {
        if (!speed_) {
            speed_ = new RollingFigure(
                this, speedFont(), [] { return theme::color(ThemeColor::label); }, 0.62);
        }
        speed_->setText(content.speedText, content.speedValue);
    } else {
        // Without a sample there is no figure, and paintEvent paints the content's "--" in its
        // place.
        delete speed_;
        speed_ = nullptr;
    }
    // Placing after the content is set puts a newly made figure at the current slide offset.
    placeSpeed();
    update();
}

// The content row's area, moved by the slide: the entering row from one
// edge, the leaving row towards the other (slide 0 is at rest).
QRectF ExtremeSpeedCard::rowRect(double slide) const {
    // The slide moves the row only vertically; its height is the card's, and its right edge stops
    // before the spacing and the dots.
    return QRectF(kInset, slide, width() - 2.0 * kInset - kSpacing - kDotsWidth, height());
}

void ExtremeSpeedCard::placeSpeed() {
    if (!speed_) {
        return;
    }
    const double sign = direction_ == SpeedExtremeTransitionDirection::up ? 1.0 : -1.0;
    // For up the sign is 1: on the 61 px card the offset goes from +61 (below the card) at
    // progress 0 to 0 at rest.
    const QRectF row = rowRect(sign * (1.0 - slideProgress_) * height());
    const Lines l = lines(height());
    const double textLeft = row.left() + kSymbolWidth + kSpacing;
    speed_->setGeometry(QRectF(textLeft, row.top() + l.speedTop, row.right() - textLeft, l.speedHeight).toRect());
}

void ExtremeSpeedCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeSpeed();
    placeDots();
}

// The dots' 8 x 14 frame ends the row at the right, centred in the height.
void ExtremeSpeedCard::placeDots() {
    // On the 146 x 61 card the dots stand at x 128 and y 23, since (61 - 14) / 2 is integer
    // division.
    dots_->move(static_cast<int>(width() - kInset - kDotsWidth), (height() - 14) / 2);
}

void ExtremeSpeedCard::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void ExtremeSpeedCard::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press and a left release inside the card, so dragging off before
    // releasing cancels it.
    if (pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    pressed_ = false;
}

void ExtremeSpeedCard::paintRow(QPainter& painter, const ExtremeSpeedCardContent& content, double slide,
                                bool withSpeed) const {
    const QRectF row = rowRect(slide);
    const Lines l = lines(height());
    symbols::draw(painter, QRectF(row.left(), row.top(), kSymbolWidth, row.height()), content.symbol, 20,
                  FontWeight::semibold, theme::color(content.symbolColor));
    const double textLeft = row.left() + kSymbolWidth + kSpacing;
    const double textWidth = row.right() - textLeft;
    fonts::drawFittedText(painter, QRectF(textLeft, row.top() + l.titleTop, textWidth, l.titleHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, content.title, titleFont(),
                          theme::color(ThemeColor::secondaryLabel), 0.72, fonts::Tightening::allowed);
    if (withSpeed) {
        fonts::drawFittedText(painter, QRectF(textLeft, row.top() + l.speedTop, textWidth, l.speedHeight),
                              Qt::AlignLeft | Qt::AlignVCenter, content.speedText, speedFont(),
                              theme::color(ThemeColor::label), 0.62, fonts::Tightening::allowed);
    }
    fonts::drawFittedText(painter, QRectF(textLeft, row.top() + l.timeTop, textWidth, l.timeHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, content.timeText, timeFont(),
                          theme::color(ThemeColor::tertiaryLabel), 0.72, fonts::Tightening::allowed);
}

void ExtremeSpeedCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything is clipped to the 12 px rounded shape, filled with 9% white in dark mode or 4%
    // black in light.
    const QPainterPath shape = drawing::roundedRect(QRectF(rect()), 12);
    painter.setClipPath(shape);
    painter.fillPath(shape, currentColorScheme() == ColorScheme::dark ? theme::white(0.09) : theme::black(0.04));

    painter.save();
    // Intersecting with the row area clips the sliding rows at the card's top and bottom and keeps
    // them off the dots column.
    painter.setClipRect(rowRect(0), Qt::IntersectClip);
    const double sign = direction_ == SpeedExtremeTransitionDirection::up ? 1.0 : -1.0;
    if (leaving_) {
        // The leaving row paints its own speed text, since its rolling figure was already deleted.
        paintRow(painter, *leaving_, -sign * slideProgress_ * height(), true);
    }
    // Without a sample the speed line is the painted "--"; with one it is the rolling figure.
    paintRow(painter, content_, sign * (1.0 - slideProgress_) * height(), !hasSample_);
    painter.restore();
}

}  // namespace zembo

#include "moc_extreme_speed_card.cpp"
