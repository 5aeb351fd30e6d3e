#pragma once

#include "telemetry/model/periods.h"
#include "telemetry/model/telemetry_samples.h"
#include "telemetry/model/zembo_custom_range.h"
#include "telemetry/model/zembo_panel_view.h"
#include "ui/kit/view_lifetime_task.h"

#include <QObject>
#include <functional>

namespace zembo {

class ProductAnalytics;
class Scheduler;
class TelemetryStoreInterface;

// The usage page's state and the decisions of its handlers: the period and
// the custom range it writes back to the store, the history chart's style
// and the replay of its entry animation, and the page's analytics. Unlike
// the speed page's, this state lives as long as the panel does, so the
// chart keeps its style across page changes.
class UsagePanelController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        ProductAnalytics& productAnalytics;
        Scheduler& scheduler;
        // The published telemetry; the usage period and the custom range are written back into it.
        TelemetryStoreInterface& store;
        // The page the panel shows now; the viewed events are sent only
        // while it is this page.
        std::function<ZemboPanelView()> panelView;
        // The usage period of the value the panel last took.
        std::function<UsagePeriod()> selectedPeriod;
    };

    explicit UsagePanelController(Dependencies dependencies, QObject* parent = nullptr);
    ~UsagePanelController() override;

    SpeedChartStyle chartStyle() const { return chartStyle_; }
    int chartAnimationTrigger() const { return chartAnimationTrigger_; }
    bool isVisibleForPostHog() const { return isVisibleForPostHog_; }

    // The period selector and the empty state's button.
    void selectPeriod(UsagePeriod period);
    void showToday() { selectPeriod(UsagePeriod::today); }
    // The period selectors' range picker.
    void setCustomRange(const ZemboCustomRange& range);
    void setChartStyle(SpeedChartStyle style);
    void toggleChartStyle();

    // The page came on screen / left it.
    void appear();
    void disappear();
    // The usage period of the published value changed while the page is in
    // the panel.
    void handlePeriodChange(UsagePeriod period);

signals:
    void chartStyleChanged(zembo::SpeedChartStyle style);
    void chartAnimationTriggerChanged(int trigger);

private:
    void trackUsageViewed();
    void trackUsageHistoryViewed();

    Dependencies deps_;
    SpeedChartStyle chartStyle_ = SpeedChartStyle::bar;
    int chartAnimationTrigger_ = 0;
    bool isVisibleForPostHog_ = false;
    // The viewed events, sent a loop turn after the page shows unless it
    // left the screen in between.
    ViewLifetimeTask viewedTask_;
};

}  // namespace zembo
