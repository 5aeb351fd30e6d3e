/*
 * Turns a finished result into what the result view needs: formatted texts, the looks of its two
 * round buttons, the speed accent and the rectangle of every part. The layout is plain arithmetic
 * on measured line heights and widths, so the same input always gives the same rectangles.
 */
#include "ui/speedtest/speed_test_result_view_model.h"

#include "ui/speedtest/speed_mode.h"
#include "ui/speedtest/speed_test_result_metric_card_model.h"

#include <algorithm>

namespace zembo::speed_test_result {

Texts texts(const SpeedTestResult& result) {
    return Texts{formatRateQuantity(result.downloadMbps), formatRateQuantity(result.uploadMbps),
                 QString::number(result.pingMS)};
}

ViewColor accent(ColorScheme scheme) { return ViewColor::fixed(speedAccent(scheme)); }

ButtonLook runAgainLook() {
    return {QStringLiteral("arrow.clockwise"), ViewColor::theme(ThemeColor::secondaryLabel),
            QStringLiteral("Run again")};
}

ButtonLook shareLook(bool shareTriggered, ColorScheme scheme) {
    // The triggered flag switches symbol, tint and help text together, so the three always agree.
    if (shareTriggered) {
        return {QStringLiteral("checkmark"), accent(scheme), QStringLiteral("Shared")};
    }
    return {QStringLiteral("square.and.arrow.up"), ViewColor::theme(ThemeColor::secondaryLabel),
            QStringLiteral("Share result")};
}

Layout layout(QSizeF size, const Measures& m, double trailingReserve) {
    constexpr double kSpacing = 6.0;
    constexpr double kUnitTop = 42.0;
    constexpr double kButtonTop = 22.0;
    // Three gaps of 6, 8 before the first button, 4 before the second.
    constexpr double kFixed = 3 * kSpacing + 8 + kButtonDiameter + 4 + kButtonDiameter;
    // Worked: 20 + 2 x 64 + 6 + 14 = 168 below the row, reserved for the cards whatever the view's
    // height.
    constexpr double kBelowRow = kRowBottomPadding + 2 * speed_test_metric_card::kHeight + kCardSpacing + kBottomSpace;
    // Gives the scale that shrinks natural into room, or 1 when it already fits. A room of 0 gives
    // 0, which the clamps below raise to the minimum.
    auto fit = [](double room, double natural) { return natural > room ? room / natural : 1.0; };

    Layout l;
    l.heading = QRectF(0, kHeadingTop, size.width(), m.headingLine);
    const double rowTop = l.heading.bottom();
    // Both rooms are floored at 0, so a narrow or short view never produces negative sizes.
    const double rowWidth = std::max(0.0, size.width() - trailingReserve);
    const double rowRoom = std::max(0.0, size.height() - rowTop - kBelowRow);

    // The amount has the higher priority: it leaves the unit only its
    // smallest width, and shrinks (then truncates) within the rest.
    const double amountRoom = std::max(0.0, rowWidth - kFixed - m.unitWidth * kUnitMinimumScale);
    // Worked: row width 350, reserve 0 and unit width 60 give the amount 350 - 106 - 34.8 = 209.2.
    // A 400-wide amount then scales to 0.523, above the 0.34 floor.
    l.amountScale =
        std::clamp(std::min(fit(amountRoom, m.amountWidth), fit(rowRoom, m.amountLine)), kAmountMinimumScale, 1.0);
    const QSizeF amount(std::min(m.amountWidth * l.amountScale, amountRoom), m.amountLine * l.amountScale);

    const double unitTop = kUnitTop * l.amountScale;
    // The unit gets whatever width the drawn amount left, which can exceed its reserved minimum.
    // Vertically it must fit below its scaled drop.
    const double unitRoom = std::max(0.0, rowWidth - kFixed - amount.width());
    l.unitScale =
        std::clamp(std::min(fit(unitRoom, m.unitWidth), fit(rowRoom - unitTop, m.unitLine)), kUnitMinimumScale, 1.0);
    const QSizeF unit(std::min(m.unitWidth * l.unitScale, unitRoom), m.unitLine * l.unitScale);

    // The buttons' drop shrinks with the amount and is also capped, so a 38-high button still ends
    // inside the row room.
    const double buttonTop = std::min(kButtonTop * l.amountScale, std::max(0.0, rowRoom - kButtonDiameter));
    const double rowHeight = std::max({amount.height(), unitTop + unit.height(), buttonTop + kButtonDiameter});
    auto centred = [&](double height) { return rowTop + (rowHeight - height) / 2; };

    l.amount = QRectF(QPointF(0, centred(amount.height())), amount);
    l.unit = QRectF(QPointF(l.amount.right() + kSpacing, centred(unitTop + unit.height()) + unitTop), unit);
    const double buttonY = centred(buttonTop + kButtonDiameter) + buttonTop;
    l.runAgain = QRectF(l.unit.right() + kSpacing + 8, buttonY, kButtonDiameter, kButtonDiameter);
    l.share = QRectF(l.runAgain.right() + kSpacing + 4, buttonY, kButtonDiameter, kButtonDiameter);

    // Cards start 20 below the row: download and upload side by side, 6 apart, and latency under
    // download.
    const double cardsTop = rowTop + rowHeight + kRowBottomPadding;
    const double cardHeight = speed_test_metric_card::kHeight;
    l.downloadCard = QRectF(0, cardsTop, kCardWidth, cardHeight);
    l.uploadCard = QRectF(kCardWidth + kCardSpacing, cardsTop, kCardWidth, cardHeight);
    l.latencyCard = QRectF(0, cardsTop + cardHeight + kCardSpacing, kCardWidth, cardHeight);
    return l;
}

}  // namespace zembo::speed_test_result
