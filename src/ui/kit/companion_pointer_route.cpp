/*
 * Routes a popup's grabbed pointer events between the popup and a companion through one flag,
 * captured_, which a press or double click over the companion sets and only a release leaving no
 * buttons held clears.
 */
#include "ui/kit/companion_pointer_route.h"

namespace zembo {

bool CompanionPointerRoute::take(Kind kind, bool overCompanion, bool buttonsHeld) {
    switch (kind) {
        case Kind::press:
        case Kind::doubleClick:
            if (!captured_ && overCompanion) captured_ = true;
            return captured_;
        case Kind::move:
            // A drag that started on the popup stays with the popup.
            if (captured_) return true;
            return !buttonsHeld && overCompanion;
        case Kind::release:
            if (!captured_) return false;
            captured_ = buttonsHeld;
            return true;
        case Kind::wheel: return captured_ || overCompanion;
    }
    return false;
}

}  // namespace zembo
