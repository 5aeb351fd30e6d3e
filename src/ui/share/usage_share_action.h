#pragma once

#include "telemetry/model/zembo_telemetry.h"

#include <QObject>
#include <QWidget>
#include <functional>

namespace zembo {

class ProductAnalytics;
class Scheduler;

// What the usage page's share button does, and its short confirmation. The
// confirmation belongs to the panel (it survives page switches), so the
// panel keeps this object and the button shows it.
class UsageShareAction : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        ProductAnalytics& productAnalytics;
        Scheduler& scheduler;
        // Shares the telemetry's selected period (ShareService::shareUsage),
        // offered from the anchor (none: the window's corner).
        std::function<void(const ZemboTelemetry&, QWidget* anchor)> shareUsage;
    };
    static constexpr double kConfirmationSeconds = 1.5;

    explicit UsageShareAction(Dependencies dependencies, QObject* parent = nullptr);

    bool usageShareTriggered() const { return triggered_; }
    // In order: reports "share_button_clicked", shares a copy of the
    // telemetry, confirms, and schedules the confirmation's end 1.5 s later.
    // Repeated clicks share again; each schedules its own end, none is
    // cancelled, so the first click's end ends the confirmation.
    void handleUsageShare(const ZemboTelemetry& telemetry, QWidget* anchor = nullptr);
    void setUsageShareTriggered(bool triggered);

signals:
    // The button moves to its new look with the share spring.
    void usageShareTriggeredChanged(bool triggered);

private:
    Dependencies deps_;
    bool triggered_ = false;
};

}  // namespace zembo
