/*
 * Builds the program-wide chart environment once, on the first call, from the shared services, and
 * returns that same instance to every caller.
 */
#include "ui/charts/chart_environment.h"

#include "analytics/zembo_posthog_service.h"
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"

namespace zembo {

const ChartEnvironment& ChartEnvironment::standard() {
    static const ChartEnvironment environment{QtScheduler::shared(), UserDefaults::standard(),
                                              ZemboPostHogService::shared(), SystemClock::shared()};
    return environment;
}

}  // namespace zembo
