#pragma once

#include "telemetry/model/zembo_panel_view.h"
#include "telemetry/model/zembo_telemetry.h"
#include "ui/breakdown/breakdown_panel_model.h"
#include "ui/charts/chart_environment.h"
#include "ui/controls/gear_menu_model.h"

#include <QWidget>
#include <memory>

class QMenu;

namespace zembo {

class BreakdownDonut;
class BreakdownLegend;
class BreakdownPeriodSelector;
class GearMenuButton;
class ZemboEmptyState;

// The panel's third view, 360 px wide: "Usage breakdown", the selected
// period's networks as a donut over a legend (or an empty state), and the
// controls row with the period selector and the gear menu (without a chart
// form item). The period starts at "Today" each time the panel is made; the
// hovered network (from the donut or the legend) puts its figure in the
// donut's hole and fades the others. It reports "breakdown_view_opened" and
// "breakdown_history_viewed" while it is on screen as the panel's shown view.
class BreakdownPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 360;

    BreakdownPanel(const ChartEnvironment& environment, GearMenuActions menuActions, QWidget* parent = nullptr);
    ~BreakdownPanel() override;

    // The published telemetry, read afresh on every update. Its custom range
    // is what the period selector's picker starts from; applying a range
    // there emits customRangeChanged for the owner to write back.
    void setTelemetry(const ZemboTelemetry& telemetry);
    // The panel's selected view; the analytics count only while it is the breakdown.
    void setPanelView(ZemboPanelView view);
    void selectPeriod(BreakdownPeriod period);

    BreakdownPeriod selectedPeriod() const { return state_.selectedPeriod(); }
    const std::optional<QString>& hoveredNetworkId() const { return state_.hoveredNetworkId; }
    void setHoveredNetworkId(const std::optional<QString>& name);
    BreakdownDonut* donut() const { return donut_; }
    BreakdownLegend* legend() const { return legend_; }
    ZemboEmptyState* emptyState() const { return empty_.get(); }
    // The controls row's period chips, bound to the selected period.
    BreakdownPeriodSelector* periodSelector() const { return selector_; }
    GearMenuButton* gearButton() const { return gear_; }
    // The gear menu as it would open now (entries read afresh).
    std::unique_ptr<QMenu> makeMenu();

    QSize sizeHint() const override;

signals:
    void selectedPeriodChanged(zembo::BreakdownPeriod period);
    // The period selector applied a custom range (the period becomes Custom
    // right after); the owner writes it into its telemetry.
    void customRangeChanged(const zembo::ZemboCustomRange& range);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void layoutContent();
    double contentHeight() const;

    const ChartEnvironment& environment_;
    GearMenuActions menuActions_;
    ZemboTelemetry telemetry_;
    ZemboPanelView panelView_ = ZemboPanelView::breakdown;
    BreakdownPanelState state_;
    std::vector<BreakdownNetwork> networks_;
    BreakdownDonut* donut_;
    BreakdownLegend* legend_;
    std::unique_ptr<ZemboEmptyState> empty_;
    std::optional<BreakdownPeriod> emptyPeriod_;
    BreakdownPeriodSelector* selector_;
    GearMenuButton* gear_;
};

}  // namespace zembo
