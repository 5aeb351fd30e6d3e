#pragma once

#include "app/shell/zembo_tray_app.h"
#include "ui/provider/provider_logo_images.h"
#include "ui/share/share_presenter.h"
#include "ui/share/share_service.h"

namespace zembo {

class AppCore;
class DesktopIntegration;
class LoginItemService;

// Starts the desktop program on its core: the tray application's windows
// take the Dock setting, the core runs its launch sequence (defaults,
// notification clicks, analytics, login item, launch events, the store),
// and the tray icon shows. The panel and the settings window show the
// core's services; the provider logos are the tray program's own. A clicked
// notification reaches the routing; will-terminate (a quit, a logout's
// SIGTERM) is the core's: analytics flushed, history saved. Shares of a
// speed-test result or of the usage summary go to the share menu. The
// windows show on the desktop given, which outlives it.
class ZemboAppDelegate final {
public:
    ZemboAppDelegate(AppCore& core, LoginItemService& loginItems, DesktopIntegration& desktop);
    ~ZemboAppDelegate();
    ZemboAppDelegate(const ZemboAppDelegate&) = delete;
    ZemboAppDelegate& operator=(const ZemboAppDelegate&) = delete;

    void applicationDidFinishLaunching();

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
