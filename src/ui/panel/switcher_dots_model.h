#pragma once

// The page dots under the panel: one per panel view, the shown one stronger.

#include "telemetry/model/zembo_panel_view.h"
#include "ui/kit/view_color.h"

#include <QRectF>
#include <QString>

namespace zembo::switcher_dots {

inline constexpr double kDotSize = 4.0;
inline constexpr double kSpacing = 5.0;
inline constexpr double kPadding = 7.0;
inline constexpr double kHeight = 8.0;
inline constexpr double kWidth = 2 * kPadding + 3 * kDotSize + 2 * kSpacing;  // 36
inline constexpr double kSelectedOpacity = 0.88;
inline constexpr double kOtherOpacity = 0.25;
inline constexpr double kAnimationSeconds = 0.18;  // ease-out

// "Panel views" for the row; "Usage", "Speed", "Breakdown" for the dots.
QString accessibleLabel();
QString dotLabel(ZemboPanelView view);
// The dot of a view within the 36 by 8 row.
QRectF dotRect(ZemboPanelView view);
// The dot's colour: the secondary label colour at 0.88 when shown, else 0.25.
ViewColor dotColor(ZemboPanelView view, ZemboPanelView selection);

}  // namespace zembo::switcher_dots
