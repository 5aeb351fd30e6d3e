#pragma once

#include "telemetry/model/palette.h"

namespace zembo {

// Light or dark: the look every view draws in.
enum class ColorScheme : unsigned char { light, dark };

// The semantic colours of the theme table; each has a light and a dark value
// (theme.h resolves them).
enum class ThemeColor : unsigned char {
    fixed,                // not a theme colour: ViewColor::rgb holds it
    label,                // primary text
    secondaryLabel,       // captions, inactive text
    tertiaryLabel,        // hints, disabled text
    separator,            // thin dividers
    windowBackground,     // a window's plain background
    panelCardBackground,  // the panel pages' rounded card
    systemRed,
    systemOrange,
    systemCyan,
    systemPurple,
    systemGreen,
    systemYellow,
    controlBackground,  // the background of boxes and lists that hold controls
    control,            // the face of a push or pop-up button
};

// A colour as a view's model decides it, without any GUI type: a theme colour
// or a fixed sRGB colour, with an opacity applied on top. Pure view models
// return these so their colour decisions are testable without a display.
struct ViewColor {
    ThemeColor role = ThemeColor::fixed;
    Color rgb;             // used when role is fixed; its own opacity counts too
    double opacity = 1.0;  // multiplies the colour's own opacity

    static constexpr ViewColor theme(ThemeColor role, double opacity = 1.0) {
        return ViewColor{role, Color{}, opacity};
    }
    static constexpr ViewColor fixed(const Color& rgb, double opacity = 1.0) {
        return ViewColor{ThemeColor::fixed, rgb, opacity};
    }
    static constexpr ViewColor srgb(double red, double green, double blue, double opacity = 1.0) {
        return fixed(Color{red, green, blue, 1.0}, opacity);
    }
    static constexpr ViewColor white(double opacity = 1.0) { return srgb(1.0, 1.0, 1.0, opacity); }
    static constexpr ViewColor black(double opacity = 1.0) { return srgb(0.0, 0.0, 0.0, opacity); }
    static constexpr ViewColor clear() { return srgb(0.0, 0.0, 0.0, 0.0); }

    // The same colour with its opacity multiplied by the given factor.
    constexpr ViewColor withOpacity(double factor) const { return ViewColor{role, rgb, opacity * factor}; }

    bool operator==(const ViewColor&) const = default;
};

// The first value in dark appearance, the second in every other.
template <typename T>
constexpr T byScheme(ColorScheme scheme, T dark, T light) {
    return scheme == ColorScheme::dark ? dark : light;
}

}  // namespace zembo
