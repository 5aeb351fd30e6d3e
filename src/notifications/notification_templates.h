#pragma once

#include "notifications/zembo_notification_category.h"
#include "notifications/zembo_notification_context.h"
#include "notifications/zembo_notification_template.h"

#include <vector>

namespace zembo {

// The category's built-in list, in its fixed order (the index is part of the
// stored template identifier). The speed-test list is composed from the
// context; every other list ignores it. Never empty.
std::vector<ZemboNotificationTemplate> templatesForCategory(ZemboNotificationCategory category,
                                                            const ZemboNotificationContext& context);

// The speed-test list: a slow, medium or fast base set by the download rate,
// then the high-latency set for a ping of 100 ms or more, then the
// weak-upload set when the upload lags the download. 6, 11 or 16 entries.
std::vector<ZemboNotificationTemplate> speedTestTemplates(const ZemboNotificationContext& context);

}  // namespace zembo
