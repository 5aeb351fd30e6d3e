#pragma once

// The period selectors' chips: which is highlighted, what a tap does, when
// the custom range picker is open, and the chips' look. The three selectors
// differ only in their chips and in the numbers of PeriodSelectorStyle.

#include "telemetry/model/periods.h"
#include "telemetry/model/zembo_custom_range.h"
#include "ui/kit/binding.h"
#include "ui/kit/view_color.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zembo {

struct PeriodSelectorStyle {
    double minimumScale = 0.85;  // a chip title may shrink to this before it is cut
    double titlePadding = 17.0;  // left and right of a title
    bool fillsWidth = false;     // the strip takes the full width, chips at the leading edge
    static PeriodSelectorStyle usage() { return {0.85, 17.0, false}; }
    static PeriodSelectorStyle speedAndBreakdown() { return {0.76, 13.0, true}; }
};

namespace period_selector {
inline constexpr double kStripHeight = 36.0;
inline constexpr double kChipHeight = 30.0;
inline constexpr double kInset = 3.0;
inline constexpr double kChipSpacing = 4.0;
inline constexpr double kFontSize = 12.0;  // semibold
inline constexpr double kChipCornerRadius = 16.0;
ViewColor trackColor(ColorScheme scheme);
ViewColor chipForeground(bool selected, ColorScheme scheme);
ViewColor chipBackground(ColorScheme scheme);  // behind the selected chip only
}  // namespace period_selector

// Index-based core shared by the three selectors.
class PeriodSelectorModel {
public:
    // selectedIndex: the chip of the bound selection, or -1 when it has none.
    // select(i): writes chip i's period into the selection. applyCustom:
    // selects the custom case.
    PeriodSelectorModel(QStringList titles, int customIndex, PeriodSelectorStyle style,
                        std::function<int()> selectedIndex, std::function<void(int)> select);

    const QStringList& titles() const { return titles_; }
    const PeriodSelectorStyle& style() const { return style_; }
    int selectedIndex() const { return selectedIndex_(); }
    bool showsCustomPicker() const { return showsCustomPicker_; }

    // A chip tap: "Custom" opens the picker and selects nothing; any other
    // chip writes its period (also when it is already selected).
    void selectPeriod(int index);
    // The picker's Cancel, or a click outside it: closes, changes nothing.
    void cancelCustomRange();
    // The picker's Apply, after it wrote the range: Custom becomes selected.
    void applyCustomRange();

private:
    QStringList titles_;
    int customIndex_;
    PeriodSelectorStyle style_;
    std::function<int()> selectedIndex_;
    std::function<void(int)> select_;
    bool showsCustomPicker_ = false;
};

// The chips of each selector, in order.
template <typename Period>
struct PeriodChip {
    QString title;
    Period period;
};
// The usage panel's chips: Session, 30 mins, 1 hour, Today, ... Custom.
std::vector<PeriodChip<UsagePeriod>> usagePeriodChips();
std::vector<PeriodChip<SpeedPeriod>> speedPeriodChips();          // every case, by chipTitle
std::vector<PeriodChip<BreakdownPeriod>> breakdownPeriodChips();  // every case, by chipTitle

// Builds the core for typed chips over a bound selection.
template <typename Period>
PeriodSelectorModel makePeriodSelectorModel(const std::vector<PeriodChip<Period>>& chips, Period customCase,
                                            PeriodSelectorStyle style, Binding<Period> selection) {
    QStringList titles;
    int customIndex = -1;
    for (std::size_t i = 0; i < chips.size(); ++i) {
        titles << chips[i].title;
        if (chips[i].period == customCase && customIndex < 0) customIndex = static_cast<int>(i);
    }
    std::vector<Period> periods;
    for (const auto& chip : chips) periods.push_back(chip.period);
    return PeriodSelectorModel(
        titles, customIndex, style,
        [periods, selection] {
            const Period current = selection.get();
            for (std::size_t i = 0; i < periods.size(); ++i) {
                if (periods[i] == current) return static_cast<int>(i);
            }
            return -1;
        },
        [periods, selection](int index) { selection.set(periods[static_cast<std::size_t>(index)]); });
}

}  // namespace zembo
