#include "ui/panel/panel_window_activity.h"

namespace zembo {

PanelWindowActivity::PanelWindowActivity(std::function<void()> onOpen, std::function<void()> onClose)
    : onOpen_(std::move(onOpen)), onClose_(std::move(onClose)) {}

// The flag always changes before the callback runs, so a callback that
// shows or hides the window again sees the new state.
void PanelWindowActivity::windowShown() {
    if (isOpen_) return;
    isOpen_ = true;
    if (onOpen_) onOpen_();
}

void PanelWindowActivity::windowHidden() {
    if (!isOpen_) return;
    isOpen_ = false;
    if (onClose_) onClose_();
}

}  // namespace zembo
