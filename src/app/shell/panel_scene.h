#pragma once

#include "app/shell/scene_content.h"

namespace zembo {

class AnalyticsTracker;
class AppConfig;
class AppCore;
class Clock;
class ProductAnalytics;
class ProviderLogoSource;
class RandomSource;
class Scheduler;
class UserDefaults;

// What the panel needs beyond the scene's context.
struct PanelSceneServices {
    ProductAnalytics& productAnalytics;
    UserDefaults& defaults;
    Clock& clock;
    Scheduler& scheduler;
    // The provider pills' logos, and the randomness of their copy feedback.
    ProviderLogoSource& logos;
    RandomSource& random;
    // The support and feedback pages and the enrichment service's home page.
    const AppConfig& config;
    // Hears "tutorial_completed"; none: nothing is sent.
    AnalyticsTracker* analyticsTracker = nullptr;
};

// The panel's content: the store, the speed-test session, the clicked
// notifications' routes, product analytics and the settings. The selected
// view is the application's: the panel asks it for each switch of its own
// and shows every change, the app's own writes (the default opening view, a
// route) included; the app hands each clicked notification's route on to it.
std::unique_ptr<QWidget> makeTrayPanel(const SceneContext& context, PanelSceneServices services);
// The same on the program's core, with the tray program's logos.
std::unique_ptr<QWidget> makeTrayPanel(AppCore& core, ProviderLogoSource& logos, const SceneContext& context);

}  // namespace zembo
