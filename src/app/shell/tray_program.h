#pragma once

#include "app/shell/zembo_tray_app.h"
#include "ui/provider/provider_logo_images.h"
#include "ui/share/share_presenter.h"
#include "ui/share/share_service.h"

namespace zembo {

class AppCore;
class DesktopIntegration;
class LoginItemService;

// The desktop program on its core. Its start: the settings window takes
// its place in the task bar, the core runs its launch sequence (defaults,
// notification clicks, analytics, login item, launch events, the store),
// and the tray icon shows. The panel and the settings window show the
// core's services; the provider logos are the tray program's own. A clicked
// notification reaches the routing; will-terminate (a quit, a logout's
// SIGTERM) is the core's: analytics flushed, history saved. Shares of a
// speed-test result or of the usage summary go to the share menu. The
// windows show on the desktop given, which outlives it.
class TrayProgram final {
public:
    TrayProgram(AppCore& core, LoginItemService& loginItems, DesktopIntegration& desktop);
    ~TrayProgram();
    TrayProgram(const TrayProgram&) = delete;
    TrayProgram& operator=(const TrayProgram&) = delete;

    // Once, as the program starts.
    void start();

    ZemboTrayApp& app() { return app_; }

private:
    AppCore& core_;
    ProviderLogoImages logos_;
    QtShareDesktop shareDesktop_;
    MenuSharePresenter sharePresenter_;
    ShareService share_;
    ZemboTrayApp app_;
};

}  // namespace zembo
