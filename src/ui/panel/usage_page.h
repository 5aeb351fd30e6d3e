#pragma once

#include "ui/controls/gear_menu_model.h"
#include "ui/panel/panel_page.h"
#include "ui/panel/usage_page_model.h"

#include <array>

namespace zembo {

class TrayPanelController;
class PeriodSelector;
class RollingNumberText;
class StatTile;
class UsageHistoryCard;
class UsageShareAction;
class UsageShareButton;
class ZemboEmptyState;
struct ChartEnvironment;

// The usage page (360 by 358): the network header, the selected period's
// figures (a large total with download and upload tiles for the short
// periods, the usage history for the calendar ones, an empty state when
// nothing was recorded) and the period chips with the gear menu, on the
// page's rounded card. It shows the root's state and forwards its controls
// to the root.
class UsagePage final : public PanelPage {
    Q_OBJECT
public:
    static constexpr int kTotalsFontSize = 82;
    static constexpr int kUnitFontSize = 15;
    static constexpr int kTotalsSpacing = 8;
    static constexpr int kTotalsBottomPadding = 22;
    static constexpr int kTilesSpacing = 12;
    static constexpr int kEmptyStateHeight = 180;

    UsagePage(TrayPanelController& panel, const ChartEnvironment& environment, const ProviderViewServices& provider,
              UsageShareAction& shareAction, GearMenuActions gearMenuActions, QWidget* parent = nullptr);

    UsageFigures figures() const { return figures_; }
    ZemboEmptyState* emptyState() const { return emptyState_; }
    UsageHistoryCard* historyCard() const { return historyCard_; }
    RollingNumberText* total() const { return total_; }
    const std::array<StatTile*, 2>& tiles() const { return tiles_; }
    UsageShareButton* shareButton() const { return shareButton_; }
    // The line beside the total ("MB Session") and where it is drawn.
    const UsageTotals& totals() const { return totals_; }
    QRectF unitLineRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

protected:
    std::unique_ptr<QMenu> buildGearMenu() override;

private:
    void refresh();
    void rebuildFigures(UsageFigures figures, UsagePeriod period);
    void layoutFigures();
    void applyScheme();
    // Where the unit line in that rectangle draws.
    static QRect unitLineArea(const QRectF& line);
    // Where the figures end between those rows: the content's right edge,
    // or short of the share button where it floats beside them.
    int figuresRight(int top, int bottom) const;

    TrayPanelController& panel_;
    const ChartEnvironment& environment_;
    GearMenuActions gearMenuActions_;
    PeriodSelector* selector_;
    UsageShareButton* shareButton_;
    UsageFigures figures_ = UsageFigures::emptyState;
    UsagePeriod figuresPeriod_ = UsagePeriod::session;
    bool hasFigures_ = false;
    UsageTotals totals_;
    ZemboEmptyState* emptyState_ = nullptr;
    UsageHistoryCard* historyCard_ = nullptr;
    RollingNumberText* total_ = nullptr;
    std::array<StatTile*, 2> tiles_{};
};

}  // namespace zembo
