#pragma once

#include "telemetry/model/zembo_telemetry.h"

#include <QString>

namespace zembo::testing {

// Telemetry whose current network is `name`, connected or not.
inline ZemboTelemetry telemetryOn(const QString& name, bool connected = true) {
    ZemboTelemetry telemetry;
    telemetry.currentNetwork.name = name;
    telemetry.currentNetwork.isConnected = connected;
    return telemetry;
}

}  // namespace zembo::testing
