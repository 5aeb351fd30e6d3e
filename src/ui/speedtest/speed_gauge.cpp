/*
 * Runs the live speed dial widget. Two animated values carry the displayed rate and scale toward
 * the targets that setSpeed and setScaleMaxSpeed store. Either one moving calls ringMoved, which
 * compares the last drawn fraction with the new one and repaints only the bands of ticks whose lit
 * step changed. The springs start on the first show; before then the setters only store targets.
 * paintEvent records the band row count that ringMoved uses next, then draws the ring, and the
 * unit and caption where they are exposed.
 */
#include "ui/speedtest/speed_gauge.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/kit/theme.h"
#include "ui/speedtest/speed_dial_painter.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace zembo {

using namespace speed_gauge;

// shownFraction_ starts at the fraction of the initial displayed values, so the first ringMoved
// compares against what the first paint draws. The fonts are declared, and so initialised, before
// the line heights that measure them.
SpeedGauge::SpeedGauge(double speed, double scaleMaxSpeed, double displayedSpeed, double displayedScaleMaxSpeed,
                       int ticks, ViewColor activeTickColor, QWidget* parent)
    : QWidget(parent),
      speed_(speed),
      scaleMaxSpeed_(scaleMaxSpeed),
      ticks_(ticks),
      activeTickColor_(activeTickColor),
      amountFont_(fonts::font(kAmountSize, FontWeight::heavy, FontDesign::rounded)),
      unitFont_(fonts::font(kUnitSize, FontWeight::bold)),
      captionFont_(fonts::font(kCaptionSize, FontWeight::medium)),
      amountLine_(QFontMetricsF(amountFont_).height()),
      unitLine_(QFontMetricsF(unitFont_).height()),
      captionLine_(QFontMetricsF(captionFont_).height()),
      shownFraction_(gaugeFraction(displayedSpeed, displayedScaleMaxSpeed)),
      displayedSpeed_(this, displayedSpeed, [this] { ringMoved(); }),
      displayedScale_(this, displayedScaleMaxSpeed, [this] { ringMoved(); }) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The digits start at the displayed rate, not the target; followTarget moves them to the
    // target when the gauge first shows.
    const FormattedQuantity shown = formatRateQuantity(displayedSpeed);
    amount_ = new RollingNumberText(shown.amount, displayedSpeed, amountFont_, theme::color(ThemeColor::label),
                                    kAmountMinimumScale, this);
    amount_->setText(shown.amount, displayedSpeed, shown.unit);
    // The unit cross-fades in the frames of the digits' roll.
    connect(amount_, &RollingNumberText::rolled, this, [this] { update(unitRect()); });
    // A scheme change repaints the whole widget, because the track, lit tick and label colours all
    // depend on the scheme.
    onColorSchemeChange(*this, [this] {
        amount_->setForegroundColor(theme::color(ThemeColor::label));
        update();
    });
    // Uses the current width; resizeEvent places the amount again once the widget has its real
    // size.
    placeAmount();
}

QRect SpeedGauge::geometryForFrame(const QRect& frame) {
    // Grows the frame upward by kRingOverflow so the ring's top is inside the widget; e.g. frame
    // (0, 100, 320, 190) becomes (0, 76, 320, 214).
    return frame.adjusted(0, -static_cast<int>(kRingOverflow), 0, 0);
}

// Height is fixed at kWidgetHeight to match the fixed vertical size policy; only the width varies.
QSize SpeedGauge::sizeHint() const { return {320, static_cast<int>(kWidgetHeight)}; }
QSize SpeedGauge::minimumSizeHint() const { return {240, static_cast<int>(kWidgetHeight)}; }

void SpeedGauge::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show animates; later hide and show cycles leave the springs where they are.
    if (appeared_) {
        return;
    }
    appeared_ = true;
    // Both springs start from the constructor's displayed values (0 and 1.5 by default), and
    // followTarget shows the target's digits at once.
    displayedSpeed_.moveTo(speed_, appearSpring());
    displayedScale_.moveTo(scaleMaxSpeed_, appearSpring());
    followTarget();
}

void SpeedGauge::followTarget() {
    // The digits follow the target, not the animated value, so they change once per new rate while
    // the ticks catch up.
    const FormattedQuantity text = formatRateQuantity(displayedSpeed_.target());
    amount_->setText(text.amount, displayedSpeed_.target(), text.unit);
    placeAmount();
}

ColumnLayout SpeedGauge::column() const {
    return columnLayout(ringCentre(width()), width(), amountLine_, unitLine_, captionLine_);
}

QRect SpeedGauge::unitRect() const {
    // The unit is fitted inside its line; two pixels spare for the glyphs' edges.
    return column().unit.toAlignedRect().adjusted(-2, -2, 2, 2);
}

void SpeedGauge::ringMoved() {
    // E.g. 50 over a scale of 200 gives 0.25: 34 * 0.25 = 8.5, so ticks 0 to 7 are fully lit and
    // tick 8 is at 0.5.
    const double fraction = gaugeFraction(displayedSpeed(), displayedScaleMaxSpeed());
    const SpeedDialRing dial = ring(ticks_);
    const QPointF centre = ringCentre(width());
    // bandRows_ comes from the last paint; the bands of the last ring and centre are kept, so
    // asking on every frame does not measure again.
    const std::vector<std::vector<QRect>>& bands = speedDialTickBands(dial, centre, bandRows_);
    QRegion changed;
    // Only ticks whose opacity step differs between the old and new fraction add their bands to
    // the region.
    for (const int i : dial.ticksChanging(shownFraction_, fraction)) {
        for (const QRect& band : bands[static_cast<std::size_t>(i)]) changed += band;
    }
    // Stored even when nothing changed, so the next comparison starts from this fraction.
    shownFraction_ = fraction;
    if (!changed.isEmpty()) update(changed);
}

void SpeedGauge::placeAmount() {
    const QRectF line = column().amount;
    // The rolling text's preferred width, capped at the line's width and centred on it;
    // toAlignedRect rounds outward to whole pixels.
    const double shown = std::min<double>(amount_->sizeHint().width(), line.width());
    amount_->setGeometry(QRectF(line.center().x() - shown / 2, line.top(), shown, line.height()).toAlignedRect());
}

void SpeedGauge::resizeEvent(QResizeEvent* event) {
    // The column depends on the width, so the amount is placed again on every resize.
    placeAmount();
    QWidget::resizeEvent(event);
}

void SpeedGauge::setSpeed(double mbps) {
    // Exact comparison: a repeated rate does not restart the spring.
    if (mbps == speed_) {
        return;
    }
    speed_ = mbps;
    // Before the gauge shows, its appearance carries the value there.
    if (appeared_) {
        displayedSpeed_.moveTo(speed_, speedSpring());
        followTarget();
    }
}

void SpeedGauge::setScaleMaxSpeed(double mbps) {
    if (mbps == scaleMaxSpeed_) {
        return;
    }
    // The scale changes no digits, so there is no followTarget; only the ring follows it.
    scaleMaxSpeed_ = mbps;
    if (appeared_) {
        displayedScale_.moveTo(scaleMaxSpeed_, scaleSpring());
    }
}

void SpeedGauge::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const ColorScheme scheme = currentColorScheme();
    const QPointF centre = ringCentre(width());
    // Limits the drawing: ticks outside it, and the unit or caption when their padded rectangles
    // miss it, are skipped.
    const QRegion& exposed = event->region();
    // The painted bands then mark the changed ticks, on this screen's pixels.
    bandRows_ = drawing::fillBandRows(painter);

    // Computed from the current animated values, the same fraction ringMoved stored last.
    paintSpeedDialRing(painter, centre, ring(ticks_), gaugeFraction(displayedSpeed(), displayedScaleMaxSpeed()),
                       theme::color(speedDialTrackColor(scheme), scheme), theme::color(activeTickColor_, scheme),
                       exposed);

    const ColumnLayout column = this->column();
    if (exposed.intersects(unitRect())) {
        amount_->paintUnit(painter, column.unit, Qt::AlignHCenter | Qt::AlignVCenter, unitFont_,
                           theme::color(ThemeColor::secondaryLabel, scheme));
    }
    // Padded by 2 pixels, like unitRect, so the glyphs' antialiased edges are repainted too.
    if (exposed.intersects(column.caption.toAlignedRect().adjusted(-2, -2, 2, 2))) {
        fonts::drawFittedText(painter, column.caption, Qt::AlignHCenter | Qt::AlignVCenter, kCaption, captionFont_,
                              theme::color(ThemeColor::tertiaryLabel, scheme));
    }
}

}  // namespace zembo

#include "moc_speed_gauge.cpp"
