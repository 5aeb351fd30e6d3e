#pragma once

#include "analytics/zembo_posthog_event.h"

#include <QString>
#include <map>
#include <nlohmann/json.hpp>

namespace zembo {

// A product event's properties: text keys, values of any JSON type. Only
// texts pass the allowlist; the other types exist so that what a client adds
// by itself (numbers, flags) can be represented and then removed.
using PostHogProperties = std::map<QString, nlohmann::json>;

PostHogProperties toPostHogProperties(const std::map<QString, QString>& properties);

// Keeps only the keys the catalogue allows for the event, each only with an
// allowed text value, and marks the event as one that must not create a
// person profile ("$process_person_profile" = false, whatever the input held).
PostHogProperties sanitizedProperties(ZemboPostHogEvent event, const PostHogProperties& properties);

}  // namespace zembo
