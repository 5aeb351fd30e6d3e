#pragma once

#include "ui/kit/kit_button.h"
#include "ui/kit/view_color.h"

namespace zembo {

// The look of the range picker's footer buttons: "Apply" primary (the label
// colour as a solid fill, text in the window background colour), "Cancel"
// secondary (a faint fill). A disabled button looks like an enabled one; a
// pressed one is drawn at 78 % opacity.
struct ZemboRangeActionButtonStyle {
    static constexpr double kFontSize = 12.0;  // semibold
    static constexpr double kPadding = 14.0;
    static constexpr double kHeight = 32.0;
    static constexpr double kCornerRadius = 8.0;
    static constexpr double kPressedOpacity = 0.78;

    bool isPrimary = false;

    ViewColor fill(ColorScheme scheme) const;
    ViewColor foreground() const;
    double opacity(bool pressed) const { return pressed ? kPressedOpacity : 1.0; }
};

class RangeActionButton final : public KitButton {
    Q_OBJECT
public:
    RangeActionButton(const QString& title, bool isPrimary, QWidget* parent = nullptr);
    const ZemboRangeActionButtonStyle& style() const { return style_; }

private:
    ZemboRangeActionButtonStyle style_;
};

}  // namespace zembo
