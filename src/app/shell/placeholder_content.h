#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace zembo {

class ZemboAppState;

// Stand-ins for the panel and the settings view until those land: the
// selected view, a switch between the views and the way to the settings
// window and out of the program, so the shell can be used and tested.
std::unique_ptr<QWidget> makePlaceholderPanel(ZemboAppState& app, std::function<void()> openSettings,
                                              std::function<void()> quit);
std::unique_ptr<QWidget> makePlaceholderSettings(ZemboAppState& app);

}  // namespace zembo
