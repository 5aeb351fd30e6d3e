/*
 * Defines the interface's destructor out of line, beside its moc output.
 */
#include "store/telemetry_store_interface.h"

namespace zembo {

TelemetryStoreInterface::~TelemetryStoreInterface() = default;

}  // namespace zembo

#include "moc_telemetry_store_interface.cpp"
