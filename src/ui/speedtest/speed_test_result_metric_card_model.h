#pragma once

#include "ui/kit/view_color.h"

#include <QRectF>
#include <QString>

namespace zembo::speed_test_metric_card {

// A 64-high tile of one figure: title above, value and unit on one
// baseline, a tinted symbol at the trailing edge, on a faint rounded
// background (corner radius 8). Texts are shown as given.
inline constexpr double kHeight = 64.0;
inline constexpr double kCornerRadius = 8.0;
inline constexpr double kTitleSize = 12.0;  // bold
inline constexpr double kValueSize = 18.0;  // heavy, equal-width digits
inline constexpr double kValueMinimumScale = 0.66;
inline constexpr double kUnitSize = 13.0;  // heavy
inline constexpr double kUnitMinimumScale = 0.7;
inline constexpr double kSymbolSize = 14.0;  // bold
inline constexpr double kSymbolFrame = 17.0;

// White at 0.11 in the dark scheme, black at 0.025 in the light one.
constexpr ViewColor background(ColorScheme scheme) {
    return byScheme(scheme, ViewColor::white(0.11), ViewColor::black(0.025));
}

// The parts in a card of the given width: 11 of padding at both sides, the
// symbol's 17-wide frame at the trailing edge with at least 4 + 2 x 8 before
// it; the text column (title, 4, value line) centred vertically.
struct Layout {
    QRectF title;      // the whole column width; the title is truncated in it
    QRectF valueLine;  // value then 3 then unit, on the value's baseline
    QRectF symbol;
};
Layout layout(double width, double titleLine, double valueLine);

}  // namespace zembo::speed_test_metric_card
