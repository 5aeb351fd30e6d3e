/*
 * Draws the picker's footer buttons. The style struct decides the fill and text colours from the
 * single isPrimary flag. The constructor sizes each button to its title and installs a painter.
 * That painter reads the style back from the button and recomputes the colours from the current
 * colour scheme on each paint, so a scheme change shows on the next repaint.
 */
#include "ui/controls/range_action_button.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zembo {

ViewColor ZemboRangeActionButtonStyle::fill(ColorScheme scheme) const {
    // The primary button inverts the usual pairing: it is filled with the label colour, and
    // foreground() gives it window-background text.
    if (isPrimary) return ViewColor::theme(ThemeColor::label);
    return byScheme(scheme, ViewColor::white(0.09), ViewColor::black(0.04));
}

ViewColor ZemboRangeActionButtonStyle::foreground() const {
    return ViewColor::theme(isPrimary ? ThemeColor::windowBackground : ThemeColor::label);
}

RangeActionButton::RangeActionButton(const QString& title, bool isPrimary, QWidget* parent)
    : KitButton(parent), style_{isPrimary} {
    setText(title);
    setAccessibleName(title);
    const QFont font = fonts::font(ZemboRangeActionButtonStyle::kFontSize, FontWeight::semibold);
    const double width = QFontMetricsF(font).horizontalAdvance(title) + 2 * ZemboRangeActionButtonStyle::kPadding;
    setFixedHint(QSize(static_cast<int>(std::ceil(width)), static_cast<int>(ZemboRangeActionButtonStyle::kHeight)));
    setPainter([font](QPainter& p, const KitButton& button) {
        // The cast holds because this painter is installed only on a RangeActionButton.
        const auto& style = static_cast<const RangeActionButton&>(button).style();
        const ColorScheme scheme = currentColorScheme();
        // The opacity applies to both fill and text, so a pressed button fades as a whole to 0.78.
        p.setOpacity(style.opacity(button.isDown()));
        const QRectF frame(button.rect());
        drawing::fillPath(p, drawing::roundedRect(frame, ZemboRangeActionButtonStyle::kCornerRadius),
                          theme::color(style.fill(scheme), scheme));
        fonts::drawFittedText(p, frame, Qt::AlignCenter, button.text(), font, theme::color(style.foreground(), scheme));
    });
}

}  // namespace zembo

#include "moc_range_action_button.cpp"
