#pragma once

#include "ui/kit/animated_value.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/view_color.h"

#include <QString>
#include <optional>

namespace zembo {

// A plain round button: a bold symbol centred in a circle that is only
// outlined (tertiary label colour at 0.7, 1 wide), with the help text as its
// tooltip. A new look cross-fades from the old one along the given timing.
class RoundIconButton : public KitButton {
    Q_OBJECT
public:
    struct Look {
        QString symbol;
        ViewColor tint;
        QString help;
        bool operator==(const Look&) const = default;
    };

    static constexpr double kSymbolSize = 14.0;

    explicit RoundIconButton(double diameter, QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    void setLook(const Look& look, std::optional<Timing> animation = std::nullopt);

private:
    void paintLook(QPainter& painter) const;

    double diameter_;
    Look look_;
    Look previous_;
    AnimatedValue fade_;  // 0 shows previous_, 1 shows look_
};

}  // namespace zembo
