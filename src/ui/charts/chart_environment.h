#pragma once

namespace zembo {

class Clock;
class DesktopIntegration;
class ProductAnalytics;
class Scheduler;
class UserDefaults;

// What the chart widgets need of the program: the main-loop scheduler (the
// edge auto-scroll, queued tooltip updates, view-lifetime tasks), the user
// defaults (the byte unit setting), product analytics, the uptime clock and
// the desktop their floating windows show on. The panel hands in the
// program's own; tests and the gallery pass fakes.
struct ChartEnvironment {
    Scheduler& scheduler;
    UserDefaults& defaults;
    ProductAnalytics& analytics;
    const Clock& clock;
    DesktopIntegration& desktop;
};

}  // namespace zembo
