/*
 * Implements the index-based core of the period selectors, the chips' scheme-dependent colours and
 * the three chip lists. The model holds the titles plus two callbacks that makePeriodSelectorModel
 * builds: one turns the bound selection into a chip index and the other writes chip i's period. A
 * tap on the custom chip never writes. It only raises showsCustomPicker_, and the selection
 * changes for that chip only when applyCustomRange runs afterwards. cancelCustomRange just lowers
 * the flag.
 */
#include "ui/controls/period_selector_model.h"

namespace zembo {

namespace period_selector {

ViewColor trackColor(ColorScheme scheme) { return byScheme(scheme, ViewColor::white(0.09), ViewColor::black(0.04)); }

// A selected chip uses the label colour in both schemes. Only unselected chips choose their colour
// through byScheme.
ViewColor chipForeground(bool selected, ColorScheme scheme) {
    if (selected) return ViewColor::theme(ThemeColor::label);
    return byScheme(scheme, ViewColor::theme(ThemeColor::secondaryLabel), ViewColor::theme(ThemeColor::label, 0.62));
}

ViewColor chipBackground(ColorScheme scheme) {
    return byScheme(scheme, ViewColor::white(0.27), ViewColor::black(0.08));
}

}  // namespace period_selector

PeriodSelectorModel::PeriodSelectorModel(QStringList titles, int customIndex, PeriodSelectorStyle style,
                                         std::function<int()> selectedIndex, std::function<void(int)> select)
    : titles_(std::move(titles)),
      customIndex_(customIndex),
      style_(style),
      selectedIndex_(std::move(selectedIndex)),
      select_(std::move(select)) {}

void PeriodSelectorModel::selectPeriod(int index) {
    // An out-of-range index such as -1 or titles_.size() is dropped here. This keeps select_ from
    // indexing past the periods vector captured in makePeriodSelectorModel.
    if (index < 0 || index >= titles_.size()) return;
    // With no custom chip, customIndex_ is -1 and can never match a checked index, so every tap
    // writes.
    if (index == customIndex_) {
        showsCustomPicker_ = true;
        return;
    }
    select_(index);
}

void PeriodSelectorModel::cancelCustomRange() { showsCustomPicker_ = false; }

void PeriodSelectorModel::applyCustomRange() {
    // With no custom chip nothing is written, but the picker still closes.
    if (customIndex_ >= 0) select_(customIndex_);
    showsCustomPicker_ = false;
}

// Custom is last of the 13 chips, so makePeriodSelectorModel with UsagePeriod::custom finds
// customIndex 12.
std::vector<PeriodChip<UsagePeriod>> usagePeriodChips() {
    return {
        {QStringLiteral("Session"), UsagePeriod::session},      {QStringLiteral("30 mins"), UsagePeriod::thirtyMinutes},
        {QStringLiteral("1 hour"), UsagePeriod::hour},          {QStringLiteral("Today"), UsagePeriod::today},
        {QStringLiteral("Yesterday"), UsagePeriod::yesterday},  {QStringLiteral("Week"), UsagePeriod::thisWeek},
        {QStringLiteral("Last Week"), UsagePeriod::lastWeek},   {QStringLiteral("Month"), UsagePeriod::thisMonth},
        {QStringLiteral("Last Month"), UsagePeriod::lastMonth}, {QStringLiteral("30 Days"), UsagePeriod::last30Days},
        {QStringLiteral("90 Days"), UsagePeriod::last90Days},   {QStringLiteral("Year"), UsagePeriod::thisYear},
        {QStringLiteral("Custom"), UsagePeriod::custom},
    };
}

std::vector<PeriodChip<SpeedPeriod>> speedPeriodChips() {
    std::vector<PeriodChip<SpeedPeriod>> chips;
    // Chips follow the order of kAllSpeedPeriods, and chipTitle supplies each title.
    for (const SpeedPeriod period : kAllSpeedPeriods) chips.push_back({chipTitle(period), period});
    return chips;
}

std::vector<PeriodChip<BreakdownPeriod>> breakdownPeriodChips() {
    std::vector<PeriodChip<BreakdownPeriod>> chips;
    for (const BreakdownPeriod period : kAllBreakdownPeriods) chips.push_back({chipTitle(period), period});
    return chips;
}

}  // namespace zembo
