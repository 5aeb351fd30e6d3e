#pragma once

// Open and close of the panel from its window's showing and hiding: exactly
// one onOpen per opening and one onClose per closing. The panel's window
// feeds it from its own showing, hiding and going; it is tested without one.

#include <functional>

namespace zembo {

class PanelWindowActivity {
public:
    PanelWindowActivity(std::function<void()> onOpen, std::function<void()> onClose);

    // The window showed: opens when closed.
    void windowShown();
    // The window hid, or went: closes when open.
    void windowHidden();

    bool isOpen() const { return isOpen_; }

private:
    std::function<void()> onOpen_;
    std::function<void()> onClose_;
    bool isOpen_ = false;
};

}  // namespace zembo
