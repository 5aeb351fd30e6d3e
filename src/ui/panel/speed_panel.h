#pragma once

#include "telemetry/model/zembo_custom_range.h"
#include "ui/controls/gear_menu_model.h"
#include "ui/kit/animated_value.h"
#include "ui/kit/binding.h"
#include "ui/panel/panel_page.h"
#include "ui/panel/speed_panel_controller.h"

#include <QPointer>
#include <optional>

namespace zembo {

class PanelVerticalScrollMonitor;
class RealtimeSpeedModeSwitcher;
class SpeedHistoryCard;
class SpeedPeriodSelector;
class SpeedTestSession;
class ZemboEmptyState;
struct ChartEnvironment;

// The speed page (382 by 369): the network header, then the live dial or
// the speed test for Realtime (switched by the mode switcher at the right
// edge and by a vertical swipe), the speed history or its empty state for
// the other periods, and the period chips with the gear menu, which step
// aside while the speed test shows.
class SpeedPanel final : public PanelPage {
    Q_OBJECT
public:
    static constexpr int kSwitcherTrailingPadding = 18;
    // Room kept between the speed test's buttons and the mode switcher.
    static constexpr int kSwitcherClearance = 8;
    static constexpr int kEmptyStateTopPadding = 4;

    // `telemetry` is read on every refresh; the session may be absent (the gallery).
    SpeedPanel(SpeedPanelController& page, const ZemboTelemetry& telemetry, Binding<ZemboCustomRange> customRange,
               const ChartEnvironment& environment, const ProviderViewServices& provider, SpeedTestSession* session,
               GearMenuActions gearMenuActions, QWidget* parent = nullptr);

    // Reads the telemetry again (a new value was published).
    void refresh();

    SpeedContent content() const { return content_; }
    QWidget* contentView() const { return contentView_; }
    SpeedHistoryCard* historyCard() const;
    QRect contentArea() const;
    RealtimeSpeedModeSwitcher* modeSwitcher() const { return switcher_; }
    // Present while vertical swipes change the mode.
    PanelVerticalScrollMonitor* verticalSwipeMonitor() const { return swipeMonitor_; }

protected:
    std::unique_ptr<QMenu> buildGearMenu() override;

private:
    void rebuildContent(bool swapsMode);
    void updateFigures();
    void layoutChildren();

    QPointer<SpeedPanelController> page_;
    const ZemboTelemetry& telemetry_;
    const ChartEnvironment& environment_;
    SpeedTestSession* session_;
    GearMenuActions gearMenuActions_;
    SpeedPeriodSelector* selector_;
    RealtimeSpeedModeSwitcher* switcher_;
    PanelVerticalScrollMonitor* swipeMonitor_ = nullptr;
    SpeedContent content_ = SpeedContent::gauge;
    SpeedPeriod contentPeriod_ = SpeedPeriod::session;
    bool hasContent_ = false;
    QWidget* contentView_ = nullptr;
    // The content area's height, moving between the dial's and the speed
    // test's; and whether the realtime content showed at the last refresh.
    AnimatedValue contentHeight_;
    std::optional<bool> showsRealtimeContent_;
};

}  // namespace zembo
