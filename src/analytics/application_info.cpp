/*
 * Fills ApplicationInfo from build macros. A macro that is not defined leaves its field empty, so
 * readers fall back.
 */
#include "analytics/application_info.h"

namespace zembo {

ApplicationInfo ApplicationInfo::current() {
    ApplicationInfo info;
#ifdef ZEMBO_APP_VERSION
    info.shortVersion = QStringLiteral(ZEMBO_APP_VERSION);
#endif
#ifdef ZEMBO_APP_BUILD
    info.buildVersion = QStringLiteral(ZEMBO_APP_BUILD);
#endif
    return info;
}

}  // namespace zembo
