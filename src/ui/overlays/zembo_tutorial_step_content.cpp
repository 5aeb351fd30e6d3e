/*
 * Holds each tutorial step's card text, symbol, hint kind and card placement in one table, plus
 * the fixed point in the overlay where each step's hint is centred. The public accessors all read
 * the same table row for a step, so a step's title, message, symbol and gesture come from one
 * place. spotlightAnchor is separate: it is computed on each call from the overlay's current size,
 * mixing fractions of the size with fixed pixel offsets.
 */
#include "ui/overlays/zembo_tutorial_step_content.h"

namespace zembo {
namespace {

// One table row: the two texts are UTF-8 literals, the symbol a plain ASCII name, and cardAtTop
// feeds showsCardAtTop.
struct StepText {
    const char* title;
    const char* message;
    const char* symbol;
    ZemboTutorialGestureKind gesture;
    bool cardAtTop;
};

// Indexes the table by the step's raw value, so the rows must stay in enum order 0 to 7 and the
// step must be one of the eight enumerators.
const StepText& text(ZemboTutorialStep step) {
    using G = ZemboTutorialGestureKind;
    // clang-format off
    static const StepText table[] = {
        {"Provider details live in the pill",
         "Click the provider to reveal ISP, IP, ASN, and location details. Zembo only uses that context to label "
         "your network cleanly.",
         "network", G::tap, false},
        // The leading blank belongs to the text.
        {"Scroll the time periods", " Scroll through the various time presets to see your usage over time.",
         "scroll", G::horizontalScroll, true},
        {"Swipe between views",
         "Swipe left or right anywhere above the time selector to move between Usage, Speed, and Breakdown.",
         "arrow.left.and.right", G::horizontalSwipe, false},
        {"The dial is your live speed", "Realtime speed shows the current download rate.", "speedometer", G::pulse,
         false},
        {"Swipe down for Speed Test",
         "On the Speed view, swipe down to switch into Speed Test. Swipe up to return to realtime.",
         "arrow.up.and.down", G::verticalSwipe, true},
        {"Speed is not the last stop", "Swipe left above the selector to move from Speed into Usage breakdown.",
         "arrow.left.and.right", G::horizontalSwipe, false},
        {"This is the network split",
         "Breakdown splits the selected period by network, so Wi-Fi, hotspot, and Ethernet usage don't show up as "
         "one.",
         "chart.pie.fill", G::pulse, false},
        {"The gear is where the controls live",
         "Use the gear to open settings, switch views, change chart options, or quit Zembo.", "gearshape.fill", G::tap,
         true},
    };
    // clang-format on
    return table[static_cast<int>(step)];
}

}  // namespace

// Each call builds a fresh QString from the static literal; nothing is cached.
QString title(ZemboTutorialStep step) { return QString::fromUtf8(text(step).title); }
QString message(ZemboTutorialStep step) { return QString::fromUtf8(text(step).message); }
// Symbol names are read as Latin-1, unlike the titles and messages, which are read as UTF-8.
QString symbolName(ZemboTutorialStep step) { return QString::fromLatin1(text(step).symbol); }
ZemboTutorialGestureKind gesture(ZemboTutorialStep step) { return text(step).gesture; }
bool showsCardAtTop(ZemboTutorialStep step) { return text(step).cardAtTop; }

// Fractions follow the overlay's size while fixed pixel offsets hold a distance from an edge; e.g.
// a 320 × 400 overlay puts usagePeriods at (140.8, 332) and speedMode at (265, 200).
QPointF spotlightAnchor(ZemboTutorialStep step, QSizeF overlay) {
    const double w = overlay.width();
    const double h = overlay.height();
    switch (step) {
        // A fixed y of 57 keeps this anchor at the same distance from the top however tall the
        // overlay is.
        case ZemboTutorialStep::usageProvider: return {0.76 * w, 57};
        case ZemboTutorialStep::usagePeriods: return {0.44 * w, h - 68};
        case ZemboTutorialStep::usageSwipe: return {0.5 * w, 0.42 * h};
        case ZemboTutorialStep::speedDial:
        // Both speed steps share one anchor, so the hint does not move between them.
        case ZemboTutorialStep::speedSwipe: return {0.5 * w, 0.45 * h};
        case ZemboTutorialStep::speedMode: return {w - 55, 0.5 * h};
        case ZemboTutorialStep::breakdownOverview: return {0.5 * w, 0.38 * h};
        case ZemboTutorialStep::breakdownSettings: return {w - 58, h - 72};
    }
    // Only for a value outside the enumerators; it yields the overlay's top-left corner.
    return {};
}

}  // namespace zembo
