#include "ui/provider/provider_view_services.h"

#include "analytics/zembo_posthog_service.h"
#include "desktop/desktop_integration.h"
#include "platform/app_config.h"

namespace zembo {

ProviderViewServices ProviderViewServices::standard(DesktopIntegration& desktop) {
    ProviderViewServices services;
    services.analytics = &ZemboPostHogService::shared();
    services.scheduler = &QtScheduler::shared();
    services.clock = &SystemClock::shared();
    services.logos = &ProviderLogoImages::shared();
    services.pasteboard = &desktop.pasteboard();
    services.workspace = &desktop.workspace();
    services.random = &SystemRandom::shared();
    services.desktop = &desktop;
    services.homePageAddress = AppConfig::shared().valueOr(AppConfig::kTessivoHomePageURL, {});
    return services;
}

}  // namespace zembo
