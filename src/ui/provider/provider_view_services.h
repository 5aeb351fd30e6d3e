#pragma once

#include "analytics/product_analytics.h"
#include "platform/clock.h"
#include "platform/pasteboard.h"
#include "platform/random_source.h"
#include "platform/scheduler.h"
#include "platform/workspace.h"
#include "ui/provider/provider_logo_images.h"

#include <QString>

namespace zembo {

class DesktopIntegration;

// What the provider views use of the rest of the program, handed down by
// the program's shell (tests and the gallery pass their own); every pointer
// must stay valid while a view lives.
struct ProviderViewServices {
    ProductAnalytics* analytics = nullptr;
    Scheduler* scheduler = nullptr;
    // Times a scrolling name's steps.
    Clock* clock = nullptr;
    ProviderLogoSource* logos = nullptr;
    Pasteboard* pasteboard = nullptr;
    Workspace* workspace = nullptr;
    RandomSource* random = nullptr;
    // Where the card's window shows and the scrolling names move.
    DesktopIntegration* desktop = nullptr;
    // The enrichment service's home page, opened from the card's footer.
    QString homePageAddress;

    // The clipboard and the browser are the desktop's.
    static ProviderViewServices on(DesktopIntegration& desktop, ProductAnalytics& analytics, Scheduler& scheduler,
                                   Clock& clock, ProviderLogoSource& logos, RandomSource& random,
                                   QString homePageAddress);
};

}  // namespace zembo
