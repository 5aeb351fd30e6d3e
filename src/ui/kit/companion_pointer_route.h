#pragma once

namespace zembo {

// Which pointer events that an open popup grabbed belong to a companion
// window floating over it (a card with controls of its own). While a popup
// is open the desktop hands it every pointer event, wherever the pointer
// is; the companion takes back those over itself. A press on the companion
// keeps the following events with it until the last button is released,
// and a press elsewhere keeps them with the popup, as a pressed button
// expects.
class CompanionPointerRoute {
public:
    enum class Kind { press, doubleClick, move, release, wheel };

    // Whether the event goes to the companion. `overCompanion`: the pointer
    // is over the shown companion; `buttonsHeld`: buttons still down after
    // the event (for a release, those left after it).
    bool take(Kind kind, bool overCompanion, bool buttonsHeld);
    bool captured() const { return captured_; }
    // The companion left the screen: nothing stays captured.
    void reset() { captured_ = false; }

private:
    bool captured_ = false;
};

}  // namespace zembo
