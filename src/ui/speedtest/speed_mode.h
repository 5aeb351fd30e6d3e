#pragma once

// The speed panel's live area modes, the speed-test accent colours and the
// look of the two-button mode switcher.

#include "ui/kit/fonts.h"
#include "ui/kit/view_color.h"

#include <QString>

#include <array>

namespace zembo {

enum class RealtimeSpeedMode : unsigned char { realtime, speedTest };
inline constexpr std::array<RealtimeSpeedMode, 2> kAllRealtimeSpeedModes = {RealtimeSpeedMode::realtime,
                                                                            RealtimeSpeedMode::speedTest};

// The speed test's accent: lime in dark appearance, green in light. Shared
// constants, made once.
const Color& speedAccentLime();
const Color& speedAccentGreen();
const Color& speedAccent(ColorScheme scheme);
// The realtime mode's tint, the same in both appearances.
const Color& realtimeModeTint();

namespace speed_mode_switcher {

inline constexpr double kWidth = 34.0;
inline constexpr double kButtonSize = 31.0;
inline constexpr double kSpacing = 9.0;
inline constexpr double kSymbolSize = 14.0;
inline constexpr double kInactiveSymbolOpacity = 0.42;

QString accessibleLabel();  // "Speed mode"

struct Button {
    RealtimeSpeedMode mode;
    QString symbol;
    FontWeight weight;
    QString tooltip;
    ViewColor symbolColor;
    ViewColor circleColor;
};
// A button's look for the shown mode and scheme.
Button button(RealtimeSpeedMode mode, RealtimeSpeedMode selection, ColorScheme scheme);

}  // namespace speed_mode_switcher
}  // namespace zembo
