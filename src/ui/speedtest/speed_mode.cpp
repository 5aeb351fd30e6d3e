/*
 * Makes the speed accent colours as function-local statics, built once on first call and shared
 * after that, and builds each mode-switcher button's look from its mode, the selected mode and the
 * scheme.
 */
#include "ui/speedtest/speed_mode.h"

namespace zembo {

const Color& speedAccentLime() {
    static const Color color = paletteColor(0.784, 0.976, 0.008);
    return color;
}

const Color& speedAccentGreen() {
    static const Color color = paletteColor(0.38, 0.68, 0.0);
    return color;
}

const Color& speedAccent(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? speedAccentLime() : speedAccentGreen();
}

const Color& realtimeModeTint() {
    static const Color color = paletteColor(0.18, 0.72, 0.96);
    return color;
}

namespace speed_mode_switcher {

QString accessibleLabel() { return QStringLiteral("Speed mode"); }

Button button(RealtimeSpeedMode mode, RealtimeSpeedMode selection, ColorScheme scheme) {
    // Any mode other than realtime gets the speed test's symbol, weight, tooltip and accent.
    const bool realtime = mode == RealtimeSpeedMode::realtime;
    const Color& tint = realtime ? realtimeModeTint() : speedAccent(scheme);
    Button look{mode,
                realtime ? QStringLiteral("bolt.horizontal.fill") : QStringLiteral("powermeter"),
                realtime ? FontWeight::bold : FontWeight::black,
                realtime ? QStringLiteral("Realtime") : QStringLiteral("Speed Test"),
                {},
                {}};
    // The selected button takes its mode's tint on the symbol and a faint tinted circle (0.18
    // dark, 0.2 light); the others get a dimmed secondary label and a neutral circle.
    if (mode == selection) {
        look.symbolColor = ViewColor::fixed(tint);
        look.circleColor = ViewColor::fixed(tint, byScheme(scheme, 0.18, 0.2));
    } else {
        look.symbolColor = ViewColor::theme(ThemeColor::secondaryLabel, kInactiveSymbolOpacity);
        look.circleColor = byScheme(scheme, ViewColor::white(0.11), ViewColor::black(0.025));
    }
    return look;
}

}  // namespace speed_mode_switcher
}  // namespace zembo
