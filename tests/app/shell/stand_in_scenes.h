#pragma once

#include "app/shell/scene_content.h"

namespace zembo::testing {

// Light contents for the shell's tests, where the real panel and settings
// view would only slow them down: the selected view's title (a label named
// "panelViewTitle"), a switch between the views, and the ways to the settings
// window and out.
std::unique_ptr<QWidget> makeStandInPanel(const SceneContext& context);
std::unique_ptr<QWidget> makeStandInSettings(const SceneContext& context);

}  // namespace zembo::testing
