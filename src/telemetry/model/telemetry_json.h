#pragma once

#include "telemetry/model/zembo_telemetry.h"

#include <nlohmann/json.hpp>

namespace zembo {

// The published value as JSON, for diagnostics: member names as keys, maps
// keyed by the periods' raw values, dates as seconds since 2001-01-01 UTC.
nlohmann::json telemetryToJson(const ZemboTelemetry& telemetry);

}  // namespace zembo
