/*
 * Fills the services from the desktop integration. The pasteboard and workspace pointers come from
 * its accessors, and the others point at the arguments, so every argument must outlive the views
 * that use the result.
 */
#include "ui/provider/provider_view_services.h"

#include "desktop/desktop_integration.h"

namespace zembo {

ProviderViewServices ProviderViewServices::on(DesktopIntegration& desktop, ProductAnalytics& analytics,
                                              Scheduler& scheduler, Clock& clock, ProviderLogoSource& logos,
                                              RandomSource& random, QString homePageAddress) {
    // The designated initializers must follow the member order declared in the struct.
    return {.analytics = &analytics,
            .scheduler = &scheduler,
            .clock = &clock,
            .logos = &logos,
            .pasteboard = &desktop.pasteboard(),
            .workspace = &desktop.workspace(),
            .random = &random,
            .desktop = &desktop,
            .homePageAddress = std::move(homePageAddress)};
}

}  // namespace zembo
