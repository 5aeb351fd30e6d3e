#include "ui/provider/provider_view_services.h"

#include "analytics/zembo_posthog_service.h"
#include "desktop/desktop_services.h"
#include "platform/app_config.h"

namespace zembo {

ProviderViewServices ProviderViewServices::standard() {
    ProviderViewServices services;
    services.analytics = &ZemboPostHogService::shared();
    services.scheduler = &QtScheduler::shared();
    services.clock = &SystemClock::shared();
    services.logos = &ProviderLogoImages::shared();
    services.pasteboard = &DesktopPasteboard::shared();
    services.workspace = &DesktopWorkspace::shared();
    services.random = &SystemRandom::shared();
    services.homePageAddress = AppConfig::shared().valueOr(AppConfig::kTessivoHomePageURL, {});
    return services;
}

}  // namespace zembo
