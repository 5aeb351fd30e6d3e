#include "analytics/application_info.h"

#include <mutex>

namespace zembo {
namespace {

std::mutex& infoLock() {
    static std::mutex lock;
    return lock;
}

std::optional<ApplicationInfo>& overridden() {
    static std::optional<ApplicationInfo> info;
    return info;
}

}  // namespace

ApplicationInfo ApplicationInfo::current() {
    std::lock_guard guard(infoLock());
    if (overridden()) {
        return *overridden();
    }
    ApplicationInfo info;
#ifdef ZEMBO_APP_VERSION
    info.shortVersion = QStringLiteral(ZEMBO_APP_VERSION);
#endif
#ifdef ZEMBO_APP_BUILD
    info.buildVersion = QStringLiteral(ZEMBO_APP_BUILD);
#endif
    return info;
}

void ApplicationInfo::setCurrent(ApplicationInfo info) {
    std::lock_guard guard(infoLock());
    overridden() = std::move(info);
}

}  // namespace zembo
