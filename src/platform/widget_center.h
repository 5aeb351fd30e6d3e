#pragma once

namespace zembo {

// Home-screen widgets reload their timelines after the history changes.
// The desktop has no such widgets: reloading does nothing but count, so the
// program still says when it would reload.
class WidgetCenter {
public:
    void reloadAllTimelines() { ++reloadCount_; }
    int reloadCount() const { return reloadCount_; }
    static WidgetCenter& shared() {
        static WidgetCenter center;
        return center;
    }

private:
    int reloadCount_ = 0;
};

}  // namespace zembo
