#pragma once

#include "app/shell/scene_content.h"

namespace zembo {

class AppCore;

// The "Zembo Settings" window's content on the program's core: the store,
// the speed-test session, the notification service and the engine's
// permission flow, both analytics channels, the shell's login item, task-bar
// switch and selected panel view, and the desktop's programs, clipboard,
// browser and save dialog.
std::unique_ptr<QWidget> makeSettingsView(AppCore& core, const SceneContext& context);

}  // namespace zembo
