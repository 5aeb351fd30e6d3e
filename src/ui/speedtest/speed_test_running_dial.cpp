/*
 * Draws the running-test face: a tick ring whose lit part follows an animated speed, a child
 * showing the rate's digits, and a painted unit, status line and optional check mark. dialGeometry
 * recomputes the layout from the widget size, the check flag and the fonts' line heights, and
 * every placement and paint uses it. The speed is animated by displayedSpeed_, which repaints on
 * each step. The digits are handed the target rate at once. Setters ignore unchanged values; those
 * that affect the layout re-place the digits as well.
 */
#include "ui/speedtest/speed_test_running_dial.h"

#include "ui/kit/fonts.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"
#include "ui/speedtest/speed_dial_painter.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace zembo {

using namespace speed_test_start;

SpeedTestRunningDial::SpeedTestRunningDial(int ticks, QWidget* parent)
    : QWidget(parent), ticks_(ticks), displayedSpeed_(this, 0.0, [this] { update(); }) {
    const FormattedQuantity zero = formatRateQuantity(0);
    amount_ = new RollingNumberText(zero.amount, 0, fonts::font(kAmountSize, FontWeight::heavy, FontDesign::rounded),
                                    theme::color(ThemeColor::label), kAmountMinimumScale, this);
    amount_->setText(zero.amount, 0, zero.unit);
    // The unit is drawn here, in the frames of the digits' roll.
    connect(amount_, &RollingNumberText::rolled, this, [this] { update(unitArea()); });
    onColorSchemeChange(*this, [this] {
        amount_->setForegroundColor(theme::color(ThemeColor::label));
        update();
    });
    placeAmount();
}

DialLayout SpeedTestRunningDial::dialGeometry() const {
    // The heights passed here come from the same fonts paintEvent draws with, so each drawn line
    // fits the rectangle it gets.
    return dialLayout(size(), showsCheck_, symbols::boxSize(kCheckSize).height(),
                      QFontMetricsF(fonts::font(kAmountSize, FontWeight::heavy, FontDesign::rounded)).height(),
                      QFontMetricsF(fonts::font(kUnitSize, FontWeight::bold)).height(),
                      QFontMetricsF(fonts::font(kStatusSize, FontWeight::medium)).height());
}

QRect SpeedTestRunningDial::unitArea() const {
    // The unit is fitted inside its line; two pixels spare for the glyphs' edges.
    return dialGeometry().unit.toAlignedRect().adjusted(-2, -2, 2, 2);
}

void SpeedTestRunningDial::placeAmount() {
    const QRectF line = dialGeometry().amount;
    // The digits widget is as wide as its hint, capped at the amount line, and centred in that
    // line. Worked: a 180-wide hint in a 240-wide line sits 30 in from each side.
    const double shown = std::min<double>(amount_->sizeHint().width(), line.width());
    amount_->setGeometry(QRectF(line.center().x() - shown / 2, line.top(), shown, line.height()).toAlignedRect());
}

void SpeedTestRunningDial::resizeEvent(QResizeEvent* event) {
    placeAmount();
    QWidget::resizeEvent(event);
}

QSize SpeedTestRunningDial::sizeHint() const { return {320, static_cast<int>(kFaceHeight)}; }

void SpeedTestRunningDial::setDisplayedSpeed(double mbps, std::optional<Timing> timing) {
    // The ring eases toward mbps, while the text changes immediately. Its width may change, so the
    // widget is re-placed.
    displayedSpeed_.moveTo(mbps, timing);
    // The figures show the rate the dial moves to; the ticks follow.
    const FormattedQuantity rate = formatRateQuantity(mbps);
    amount_->setText(rate.amount, mbps, rate.unit);
    placeAmount();
    update();
}

void SpeedTestRunningDial::setCeiling(double mbps) {
    if (mbps != ceiling_) {
        ceiling_ = mbps;
        update();
    }
}

void SpeedTestRunningDial::setStatus(const QString& status) {
    if (status != status_) {
        status_ = status;
        update();
    }
}

// The check changes the dial layout, so the amount is re-placed before the repaint.
void SpeedTestRunningDial::setShowsCheck(bool shows) {
    if (shows != showsCheck_) {
        showsCheck_ = shows;
        placeAmount();
        update();
    }
}

void SpeedTestRunningDial::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const ColorScheme scheme = currentColorScheme();
    const QColor accentColor = theme::color(accent(scheme), scheme);
    const DialLayout l = dialGeometry();

    // The lit fraction comes from the ceiling and the animated speed, not the target rate. The
    // event's region is passed along as well.
    paintSpeedDialRing(painter, l.ringCentre, dialRing(ticks_), speedTestDialFraction(ceiling_, displayedSpeed()),
                       theme::color(speedDialTrackColor(scheme), scheme), accentColor, event->region());
    if (l.check) {
        symbols::draw(painter, *l.check, kCheckSymbol, kCheckSize, FontWeight::bold, accentColor);
    }
    amount_->paintUnit(painter, l.unit, Qt::AlignHCenter | Qt::AlignVCenter, fonts::font(kUnitSize, FontWeight::bold),
                       theme::color(ThemeColor::secondaryLabel, scheme));
    fonts::drawFittedText(painter, l.status, Qt::AlignHCenter | Qt::AlignVCenter, status_,
                          fonts::font(kStatusSize, FontWeight::medium), accentColor);
}

}  // namespace zembo

#include "moc_speed_test_running_dial.cpp"
