#pragma once

namespace zembo {

// Colours the desktop theme decides. The model carries the role; whoever
// draws resolves it against the current palette (light or dark).
enum class SystemColor : unsigned char {
    none,            // a fixed sRGB colour
    red,             // the theme's red, for the disconnected network
    cyan,            // the theme's cyan, the sixth network tint
    secondaryLabel,  // the theme's secondary text colour
    orange,          // the theme's orange, the usage page's download tile
    purple,          // the theme's purple, the usage page's upload tile
};

// A colour value without any GUI dependency: sRGB components and opacity,
// each between 0 and 1. A system colour keeps its components at 0 and
// names its role instead.
struct Color {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double opacity = 1.0;
    SystemColor system = SystemColor::none;

    static constexpr Color systemColor(SystemColor role) { return Color{0.0, 0.0, 0.0, 1.0, role}; }
    bool isSystemColor() const { return system != SystemColor::none; }

    bool operator==(const Color&) const = default;
};

// An sRGB colour with opacity 1.0.
constexpr Color paletteColor(double red, double green, double blue) { return Color{red, green, blue, 1.0}; }

// The five palette colours that tint networks and charts; each is made once,
// on first use, and shared.
const Color& paletteBlue();
const Color& palettePurple();
const Color& paletteRed();
const Color& paletteOrange();
const Color& paletteGreen();

}  // namespace zembo
