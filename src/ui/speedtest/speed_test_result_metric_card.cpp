/*
 * Paints one result figure: a rounded background, a title, the value and its unit on a shared
 * baseline, and a tinted symbol, each placed by the layout function. The value is fitted first, in
 * the room that the unit leaves at its smallest size. The unit then takes whatever width remains
 * after the value's drawn width. setValue repaints only when the value or the unit text changed,
 * and the card's size is fixed when it is constructed.
 */
#include "ui/speedtest/speed_test_result_metric_card.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"
#include "ui/speedtest/speed_test_result_metric_card_model.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zembo {

using namespace speed_test_metric_card;

namespace {

// The value with equal-width digits, fitted to the box by the one-line
// rule (shrunk down to its minimum scale, then cut); vertically centred at
// the box's left. Returns the rectangle it took.
QRectF drawValue(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& color) {
    const QFontMetricsF metrics(font);
    const fonts::FittedText fitted =
        fonts::fitText(text, font, box.width(), kValueMinimumScale, fonts::Tightening::none, fonts::equalDigitsWidth);
    const double scale = fitted.scale;
    // The height is scaled by the fit's scale and centred on the box; e.g. scale 0.8 with a
    // 30-high font takes 24, its top at the centre minus 12. The width is the smaller of the box
    // and the fitted text.
    const QRectF taken(box.left(), box.center().y() - metrics.height() * scale / 2, std::min(box.width(), fitted.width),
                       metrics.height() * scale);
    painter.save();
    painter.setPen(color);
    // Translating, then scaling, shrinks the text about its top-left corner; the baseline sits at
    // the unscaled ascent in the scaled space.
    painter.translate(taken.topLeft());
    painter.scale(scale, scale);
    fonts::drawEqualDigits(painter, QPointF(0, metrics.ascent()), fitted.text, font);
    painter.restore();
    return taken;
}

}  // namespace

SpeedTestResultMetricCard::SpeedTestResultMetricCard(QString title, QString value, QString unit, QString symbol,
                                                     ViewColor tint, double width, QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      value_(std::move(value)),
      unit_(std::move(unit)),
      symbol_(std::move(symbol)),
      tint_(tint),
      width_(width) {
    // The card never grows or shrinks with its texts; the value and unit shrink or are cut
    // instead.
    setFixedSize(sizeHint());
}

QSize SpeedTestResultMetricCard::sizeHint() const {
    // The width is rounded to the nearest whole pixel; the height is always kHeight.
    return {static_cast<int>(std::lround(width_)), static_cast<int>(kHeight)};
}

void SpeedTestResultMetricCard::setValue(const QString& value, const QString& unit) {
    if (value == value_ && unit == unit_) {
        return;
    }
    value_ = value;
    unit_ = unit;
    update();
}

void SpeedTestResultMetricCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const ColorScheme scheme = currentColorScheme();

    drawing::fillPath(painter, drawing::roundedRect(QRectF(0, 0, width_, kHeight), kCornerRadius),
                      theme::color(speed_test_metric_card::background(scheme), scheme));

    // The fonts and metrics are built anew on each paint.
    const QFont titleFont = fonts::font(kTitleSize, FontWeight::bold);
    const QFont valueFont = fonts::font(kValueSize, FontWeight::heavy);
    const QFont unitFont = fonts::font(kUnitSize, FontWeight::heavy);
    const QFontMetricsF valueMetrics(valueFont);
    const Layout l = speed_test_metric_card::layout(width_, QFontMetricsF(titleFont).height(), valueMetrics.height());

    fonts::drawFittedText(painter, l.title, Qt::AlignLeft | Qt::AlignVCenter, title_, titleFont,
                          theme::color(ThemeColor::secondaryLabel, scheme));

    // The value shrinks first, the unit takes what is left; both stand on
    // the value's baseline.
    const double unitSmallest = fonts::minimumFitWidth(unit_, unitFont, kUnitMinimumScale);
    QRectF valueBox = l.valueLine;
    // Reserves a 3-pixel gap and the unit's smallest width; e.g. a 150-wide line with a unit
    // needing 30 leaves 117 for the value.
    valueBox.setWidth(std::max(0.0, l.valueLine.width() - 3 - unitSmallest));
    const QRectF valueDrawn = drawValue(painter, valueBox, value_, valueFont, theme::color(ThemeColor::label, scheme));
    // Recovers the value's scale from its drawn height; a zero height falls back to 1 so the
    // baseline stays defined.
    const double valueScale = valueDrawn.height() > 0 ? valueDrawn.height() / valueMetrics.height() : 1.0;
    const double baseline = valueDrawn.top() + valueMetrics.ascent() * valueScale;
    const QFontMetricsF unitMetrics(unitFont);
    // Starts 3 pixels after the value's actual width, not its box, so a short value pulls the unit
    // left.
    const double unitLeft = valueDrawn.right() + 3;
    const QRectF unitBox(unitLeft, baseline - unitMetrics.ascent(), std::max(0.0, l.valueLine.right() - unitLeft),
                         unitMetrics.height());
    const fonts::FittedText unit = fonts::fitText(unit_, unitFont, unitBox.width(), kUnitMinimumScale);
    // An empty fitted unit is skipped.
    if (!unit.text.isEmpty()) {
        painter.save();
        painter.setFont(unitFont);
        painter.setPen(theme::color(ThemeColor::secondaryLabel, scheme));
        // Translating to the baseline first makes the scaling shrink the unit about its baseline
        // start, so it stays on the value's baseline.
        painter.translate(unitLeft, baseline);
        painter.scale(unit.scale, unit.scale);
        painter.drawText(QPointF(0, 0), unit.text);
        painter.restore();
    }

    symbols::draw(painter, l.symbol, symbol_, kSymbolSize, FontWeight::bold, theme::color(tint_, scheme));
}

}  // namespace zembo

#include "moc_speed_test_result_metric_card.cpp"
