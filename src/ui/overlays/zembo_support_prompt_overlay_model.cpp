/*
 * Turns the support prompt's page size and elapsed time into geometry and motion, and supplies its
 * fixed colours. supportPromptLayout maps the covered size to every part's rectangle. The shine is
 * built in three steps: supportShimmerProgress turns seconds since the card appeared into a 0–1
 * position, supportShimmerBand turns that position into a band and transform in the button's
 * coordinates, and supportShimmerStops gives the band's gradient.
 */
#include "ui/overlays/zembo_support_prompt_overlay_model.h"

#include <cmath>

namespace zembo {

namespace supportPromptColors {
QColor ink() { return QColor(30, 30, 30); }
QColor gradientStart() { return QColor(255, 226, 201); }
QColor gradientEnd() { return QColor(255, 168, 92); }
QColor scrim() { return QColor::fromRgbF(0, 0, 0, 0.82f); }
}  // namespace supportPromptColors

SupportPromptLayout supportPromptLayout(QSizeF size) {
    using M = SupportPromptMetrics;
    SupportPromptLayout layout;
    const double w = size.width();
    const double cardHeight = M::kCardShare * size.height();
    layout.scrim = QRectF(QPointF(0, 0), size);
    layout.card = QRectF(0, 0, w, cardHeight);
    layout.logo = QRectF((w - M::kLogoSize) / 2, M::kLogoTop, M::kLogoSize, M::kLogoSize);
    layout.titleTop = layout.logo.bottom() + M::kTitleGap;
    const double textInset = M::kColumnPadding + M::kTextPadding;
    layout.textColumn = QRectF(textInset, layout.titleTop, w - 2 * textInset, cardHeight - layout.titleTop);
    const double buttonWidth = w - 2 * M::kColumnPadding;
    layout.remindButton =
        QRectF(M::kColumnPadding, cardHeight - M::kBottomPadding - M::kButtonHeight, buttonWidth, M::kButtonHeight);
    layout.supportButton = QRectF(M::kColumnPadding, layout.remindButton.top() - M::kButtonGap - M::kButtonHeight,
                                  buttonWidth, M::kButtonHeight);
    layout.closeButton = QRectF(w - M::kCloseInset - M::kCloseSize, M::kCloseInset, M::kCloseSize, M::kCloseSize);
    // The heart's top sits 20 above the card's bottom, so its 40 height hangs 20 below it: a page
    // 500 high gives a card of 400 and a heart from 380 to 420.
    layout.heart = QRectF(20, cardHeight - 40 + 20, 42, 40);
    return layout;
}

SupportShimmerBand supportShimmerBand(QSizeF button, double progress) {
    const double w = button.width();
    const double h = button.height();
    SupportShimmerBand band;
    band.rect = QRectF(0, 0, 52, 2 * h);
    const QPointF centre = band.rect.center();
    QTransform transform;
    // The band's left edge runs from −80 at progress 0 to w + 80 at 1, which puts it past both
    // ends of the button. For w = 300 at progress 0.5 the shift is 460 × 0.5 − 80 = 150.
    transform.translate((w + 160) * progress - 80, -0.5 * h);
    // Moving to the centre, rotating, then moving back turns the band in place rather than about
    // its top-left corner.
    transform.translate(centre.x(), centre.y());
    transform.rotate(24);
    transform.translate(-centre.x(), -centre.y());
    band.transform = transform;
    return band;
}

std::vector<std::pair<double, QColor>> supportShimmerStops() {
    const auto white = [](float alpha) { return QColor::fromRgbF(1, 1, 1, alpha); };
    return {{0.0, white(0)}, {0.25, white(0.03f)}, {0.5, white(0.24f)}, {0.75, white(0.03f)}, {1.0, white(0)}};
}

double supportShimmerProgress(double seconds) {
    const double running = seconds - kSupportShimmerDelay;
    if (running <= 0) {
        return 0;
    }
    if (running >= kSupportShimmerSweep * kSupportShimmerSweeps) {
        return 1;
    }
    // Only the fractional part is kept, so each sweep restarts from 0. For example, 1.2 s gives
    // 0.85 s running, which is exactly 1 sweep, so the result is 0 as the second sweep begins.
    // 0.775 s gives 0.425 s running, which is 0.5.
    const double sweeps = running / kSupportShimmerSweep;
    return sweeps - std::floor(sweeps);
}

}  // namespace zembo
