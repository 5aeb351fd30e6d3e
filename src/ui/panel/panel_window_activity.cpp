#include "ui/panel/panel_window_activity.h"

namespace zembo {

PanelWindowActivity::PanelWindowActivity(std::function<void()> onOpen, std::function<void()> onClose)
    : onOpen_(std::move(onOpen)), onClose_(std::move(onClose)) {}

void PanelWindowActivity::setCallbacks(std::function<void()> onOpen, std::function<void()> onClose) {
    onOpen_ = std::move(onOpen);
    onClose_ = std::move(onClose);
}

PanelWindowActivity::State PanelWindowActivity::state() const {
    if (!window_) return State::detached;
    return isOpen_ ? State::open : State::closed;
}

// The flag always changes before the callback runs, so a callback that
// changes the key state again sees the new state.
void PanelWindowActivity::attach(WindowId window, bool windowIsKey) {
    if (window_) {
        if (!window) {
            detach();
            return;
        }
        if (window == window_) return;
    } else if (!window) {
        return;
    }
    detach();
    window_ = window;
    if (windowIsKey && !isOpen_) {
        isOpen_ = true;
        if (onOpen_) onOpen_();
    }
}

void PanelWindowActivity::detach() {
    if (isOpen_) {
        isOpen_ = false;
        if (onClose_) onClose_();
    }
    window_ = nullptr;
}

void PanelWindowActivity::becameKey() {
    if (!window_ || isOpen_) return;
    isOpen_ = true;
    if (onOpen_) onOpen_();
}

void PanelWindowActivity::resignedKey() {
    if (!window_ || !isOpen_) return;
    isOpen_ = false;
    if (onClose_) onClose_();
}

}  // namespace zembo
