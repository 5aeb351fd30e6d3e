#pragma once

#include "telemetry/model/formatting.h"
#include "ui/kit/motion.h"
#include "ui/kit/view_color.h"
#include "ui/speedtest/speed_dial_ring.h"
#include "ui/speedtest/speed_test_face.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace zembo::speed_test_start {

inline const QString kTitle = QStringLiteral("Speed Test");
inline const QString kTagline = QStringLiteral("Your internet. Under pressure.");
inline const QString kStart = QStringLiteral("Start");
inline const QString kSymbol = QStringLiteral("powermeter");
inline const QString kCheckSymbol = QStringLiteral("checkmark.circle.fill");

// Both faces are 236 high and as wide as offered, centred in the view; the
// start card has 2 more of padding above it.
inline constexpr double kFaceHeight = 236.0;
inline constexpr double kCardTopPadding = 2.0;
inline constexpr double kStartDiameter = 140.0;
inline constexpr int kTicks = 34;

// Fonts (pixel sizes): the card's symbol 15 black, title 20 heavy, tagline
// 12 medium, "Start" 20 black; the dial's check 20 bold, amount 56 heavy
// (rounded, shrinking to 0.55), unit 18 bold, status 10 medium.
inline constexpr double kSymbolSize = 15.0;
inline constexpr double kTitleSize = 20.0;
inline constexpr double kTaglineSize = 12.0;
inline constexpr double kStartSize = 20.0;
inline constexpr double kCheckSize = 20.0;
inline constexpr double kAmountSize = 56.0;
inline constexpr double kAmountMinimumScale = 0.55;
inline constexpr double kUnitSize = 18.0;
inline constexpr double kStatusSize = 10.0;

// The button's glow: the accent at 0.2, blur radius 22, 12 below.
inline constexpr double kStartShadowOpacity = 0.2;
inline constexpr double kStartShadowRadius = 22.0;
inline constexpr double kStartShadowOffsetY = 12.0;
// How far the glow reaches below the button: its offset and the blur's
// spread (about one and a half radii).
inline constexpr int kStartGlowReach = 45;

// The faces swap with a spring; the face coming in grows from 0.985 and
// fades in while the one going out shrinks to 0.985 and fades out.
inline Timing faceSpring() { return Timing::spring(0.34, 0.88); }
inline constexpr double kFaceTransitionScale = 0.985;

constexpr SpeedDialRing dialRing(int ticks) { return SpeedDialRing{ticks, 5.0, 32.0, 96.0}; }

// Lime in the dark scheme, green in the light one: the icon, the button,
// its glow, the lit ticks, the check mark and the status line.
ViewColor accent(ColorScheme scheme);

// The start card in a view of the given size, from the line heights of its
// fonts: the symbol, 8, the title, 7, the tagline, 25, the button; at the
// top of its 236-high frame.
struct StartCardLayout {
    QRectF symbol;
    QRectF title;
    QRectF tagline;
    QRectF startButton;
};
StartCardLayout startCardLayout(const QSizeF& view, double symbolLine, double titleLine, double taglineLine);
// Whether a point is on the round "Start" button.
bool hitsStartButton(const StartCardLayout& layout, const QPointF& point);

// The running dial: the ring centred in its 236-high frame, and the centre
// column (check mark and 6, amount, 2, unit, 2, 34, status) with 45 above
// it, centred on the ring.
struct DialLayout {
    QPointF ringCentre;
    std::optional<QRectF> check;
    QRectF amount;
    QRectF unit;
    QRectF status;
};
DialLayout dialLayout(const QSizeF& view, bool withCheck, double checkLine, double amountLine, double unitLine,
                      double statusLine);

}  // namespace zembo::speed_test_start
