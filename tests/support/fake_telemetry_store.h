#pragma once

// A store for view tests: the test publishes the telemetry it wants shown,
// and every write-back and settings action is recorded instead of done.
// Test programs that use it link zembo_store_interface.
#include "store/telemetry_store_interface.h"

#include <vector>

namespace zembo::testing {

class FakeTelemetryStore final : public TelemetryStoreInterface {
public:
    explicit FakeTelemetryStore(ZemboTelemetry initial = {}) : value_(std::move(initial)) {}

    // Replaces the value and announces it, as a tick would.
    void publish(ZemboTelemetry value) {
        value_ = std::move(value);
        emit telemetryChanged();
    }

    const ZemboTelemetry& telemetry() const override { return value_; }
    void setSelectedPeriod(UsagePeriod period) override {
        selectedPeriods.push_back(period);
        value_.selectedPeriod = period;
        emit telemetryChanged();
    }
    void setCustomRange(const ZemboCustomRange& range) override {
        customRanges.push_back(range);
        value_.customRange = range;
        emit telemetryChanged();
    }
    QString exportCSV() const override {
        ++exportCount;
        return csv;
    }
    void resetAllUsageData() override { ++resetCount; }
    void refreshNetworkIdentity() override { ++refreshCount; }

    // What the views did, in order.
    std::vector<UsagePeriod> selectedPeriods;
    std::vector<ZemboCustomRange> customRanges;
    mutable int exportCount = 0;
    int resetCount = 0;
    int refreshCount = 0;
    // The text exportCSV() answers.
    QString csv = QStringLiteral("kind,period,label,network,total_gb,download_gb,upload_gb");

private:
    ZemboTelemetry value_;
};

}  // namespace zembo::testing
