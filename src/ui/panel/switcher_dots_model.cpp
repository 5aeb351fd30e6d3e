/*
 * Derives each dot's label, rectangle and colour from the view's enum position and the selection.
 */
#include "ui/panel/switcher_dots_model.h"

namespace zembo::switcher_dots {

QString accessibleLabel() { return QStringLiteral("Panel views"); }

QString dotLabel(ZemboPanelView view) { return title(view); }

QRectF dotRect(ZemboPanelView view) {
    const int index = static_cast<int>(view);
    // Index 2 gives x = 7 + 2 × 9 = 25 and y = (8 − 4) / 2 = 2.
    return {kPadding + index * (kDotSize + kSpacing), (kHeight - kDotSize) / 2.0, kDotSize, kDotSize};
}

ViewColor dotColor(ZemboPanelView view, ZemboPanelView selection) {
    return ViewColor::theme(ThemeColor::secondaryLabel, view == selection ? kSelectedOpacity : kOtherOpacity);
}

}  // namespace zembo::switcher_dots
