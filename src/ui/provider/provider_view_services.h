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

// What the provider views use of the rest of the program. Tests and the
// gallery pass their own; every pointer must stay valid while a view lives.
struct ProviderViewServices {
    ProductAnalytics* analytics = nullptr;
    Scheduler* scheduler = nullptr;
    // Times a scrolling name's steps; the system clock when none is given.
    Clock* clock = nullptr;
    ProviderLogoSource* logos = nullptr;
    Pasteboard* pasteboard = nullptr;
    Workspace* workspace = nullptr;
    RandomSource* random = nullptr;
    // Where the card's window shows and the scrolling names move.
    DesktopIntegration* desktop = nullptr;
    // The enrichment service's home page, opened from the card's footer.
    QString homePageAddress;

    // The program's own: product analytics, the main loop, the logo
    // downloader, the desktop with its clipboard and browser, the configured
    // page.
    static ProviderViewServices standard(DesktopIntegration& desktop);
    Clock& clockOrSystem() const { return clock ? *clock : SystemClock::shared(); }
};

}  // namespace zembo
