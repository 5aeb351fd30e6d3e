#pragma once

#include "telemetry/model/periods.h"
#include "telemetry/model/zembo_custom_range.h"
#include "telemetry/model/zembo_telemetry.h"

#include <QObject>
#include <QString>

namespace zembo {

// The store as every view sees it: the published telemetry and its change
// signal, the selection the panel and the settings window write back into
// that value, and the settings actions. Views hold this, never the store, so
// a view test runs on a fake (tests/support/fake_telemetry_store.h).
class TelemetryStoreInterface : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TelemetryStoreInterface() override;

    // The value published last; replaced (not changed in place) on every
    // telemetryChanged().
    virtual const ZemboTelemetry& telemetry() const = 0;

    // The selected usage period and the custom range of the published value.
    // Each publishes the changed value at once; later ticks keep it.
    virtual void setSelectedPeriod(UsagePeriod period) = 0;
    virtual void setCustomRange(const ZemboCustomRange& range) = 0;

    // The CSV text of the whole usage history (header line first).
    virtual QString exportCSV() const = 0;
    // Forgets the usage history, the history file included, and publishes anew.
    virtual void resetAllUsageData() = 0;
    // Names the current network afresh, without the cached answer, and publishes.
    virtual void refreshNetworkIdentity() = 0;

signals:
    void telemetryChanged();
};

}  // namespace zembo
