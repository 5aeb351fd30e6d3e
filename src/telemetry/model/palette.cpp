/*
 * Holds the five fixed sRGB palette colours. Each is a function-local static built on the first
 * call, so every caller gets a reference to the same object.
 */
#include "telemetry/model/palette.h"

namespace zembo {

const Color& paletteBlue() {
    static const Color color = paletteColor(0.16, 0.49, 1.0);
    return color;
}

const Color& palettePurple() {
    static const Color color = paletteColor(0.6, 0.25, 1.0);
    return color;
}

const Color& paletteRed() {
    static const Color color = paletteColor(1.0, 0.27, 0.15);
    return color;
}

const Color& paletteOrange() {
    static const Color color = paletteColor(1.0, 0.62, 0.11);
    return color;
}

const Color& paletteGreen() {
    static const Color color = paletteColor(0.13, 0.82, 0.42);
    return color;
}

}  // namespace zembo
