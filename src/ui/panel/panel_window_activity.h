#pragma once

// Open and close of the panel from its window's key (shown) state. The
// state machine works on an opaque window identity, so it is tested with
// fake windows; the panel's window feeds it from its own showing and hiding.

#include <functional>

namespace zembo {

class PanelWindowActivity {
public:
    using WindowId = const void*;
    enum class State { detached, closed, open };

    PanelWindowActivity(std::function<void()> onOpen, std::function<void()> onClose);

    // New callbacks are the ones called at the next change.
    void setCallbacks(std::function<void()> onOpen, std::function<void()> onClose);

    // The view arrived in a window (or left it: nullptr). A different window
    // first closes the old one; a window that is already key opens at once.
    void attach(WindowId window, bool windowIsKey);
    // Closes when open and forgets the window.
    void detach();
    // The observed window became key / resigned key.
    void becameKey();
    void resignedKey();

    State state() const;
    WindowId window() const { return window_; }
    bool isOpen() const { return isOpen_; }

private:
    std::function<void()> onOpen_;
    std::function<void()> onClose_;
    WindowId window_ = nullptr;
    bool isOpen_ = false;
};

}  // namespace zembo
