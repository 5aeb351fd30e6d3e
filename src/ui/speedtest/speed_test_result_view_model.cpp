#include "ui/speedtest/speed_test_result_view_model.h"

#include "ui/kit/speed_mode.h"

#include <algorithm>

namespace zembo::speed_test_result {

Texts texts(const SpeedTestResult& result) {
    return Texts{formatRateQuantity(result.downloadMbps), formatRateQuantity(result.uploadMbps),
                 QString::number(result.pingMS)};
}

ViewColor accent(ColorScheme scheme) { return ViewColor::fixed(speedAccent(scheme)); }

ButtonLook runAgainLook() {
    return {QStringLiteral("arrow.clockwise"), ViewColor::theme(ThemeColor::secondaryLabel), QStringLiteral("Run again")};
}

ButtonLook shareLook(bool shareTriggered, ColorScheme scheme) {
    if (shareTriggered) {
        return {QStringLiteral("checkmark"), accent(scheme), QStringLiteral("Shared")};
    }
    return {QStringLiteral("square.and.arrow.up"), ViewColor::theme(ThemeColor::secondaryLabel),
            QStringLiteral("Share result")};
}

Layout layout(double width, double headingLine, double amountLine, double unitLine, double amountWidth,
              double unitWidth) {
    constexpr double kSpacing = 6.0;
    constexpr double kUnitTop = 42.0;
    constexpr double kButtonTop = 22.0;
    // Three gaps of 6, 8 before the first button, 4 before the second.
    constexpr double kFixed = 3 * kSpacing + 8 + kButtonDiameter + 4 + kButtonDiameter;

    Layout l;
    l.heading = QRectF(0, 2, width, headingLine);
    const double rowTop = l.heading.bottom();
    const double rowHeight = std::max({amountLine, kUnitTop + unitLine, kButtonTop + kButtonDiameter});
    auto centred = [&](double height) { return rowTop + (rowHeight - height) / 2; };

    // The amount has the higher priority: it leaves the unit only its
    // smallest width, and shrinks (then truncates) within the rest.
    l.amountRoom = std::max(0.0, width - kFixed - unitWidth * kUnitMinimumScale);
    l.amount = QRectF(0, centred(amountLine), std::min(amountWidth, l.amountRoom), amountLine);
    l.unitRoom = std::max(0.0, width - kFixed - l.amount.width());
    l.unit = QRectF(l.amount.right() + kSpacing, centred(kUnitTop + unitLine) + kUnitTop,
                    std::min(unitWidth, l.unitRoom), unitLine);
    const double buttonTop = centred(kButtonTop + kButtonDiameter) + kButtonTop;
    l.runAgain = QRectF(l.unit.right() + kSpacing + 8, buttonTop, kButtonDiameter, kButtonDiameter);
    l.share = QRectF(l.runAgain.right() + kSpacing + 4, buttonTop, kButtonDiameter, kButtonDiameter);

    const double cardsTop = rowTop + rowHeight + 20;
    constexpr double kCardHeight = 64.0;
    l.downloadCard = QRectF(0, cardsTop, kCardWidth, kCardHeight);
    l.uploadCard = QRectF(kCardWidth + kSpacing, cardsTop, kCardWidth, kCardHeight);
    l.latencyCard = QRectF(0, cardsTop + kCardHeight + 6, kCardWidth, kCardHeight);
    return l;
}

}  // namespace zembo::speed_test_result
