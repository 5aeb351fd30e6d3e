#pragma once

#include "provider/ip_api_response.h"
#include "telemetry/model/provider_details.h"

#include <QString>

namespace zembo {

// Turns a decoded lookup answer into details (without a logo). Never fails.
// fallbackName is the network's provider name as the store knows it.
ProviderDetails buildProviderDetails(const IPAPIResponse& answer, const QString& fallbackName);

}  // namespace zembo
