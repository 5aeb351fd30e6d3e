// The controls the pages share: empty states, stat tiles, the gear button
// and menu, and the date-range controls with fixed data (Wednesday 12 March
// 2025, 15:30 in Berlin, weeks from Monday, English names).
#include "gallery_registry.h"

#include "ui/controls/gear_menu.h"
#include "ui/controls/period_selector.h"
#include "ui/controls/range_action_button.h"
#include "ui/controls/stat_tile.h"
#include "ui/controls/zembo_custom_range_picker.h"
#include "ui/controls/zembo_empty_state.h"

#include <QMenu>

namespace {

using namespace zembo;

// A clock that always returns the same moment and zero uptime, so every picker computes presets
// and highlights from one fixed "now".
class FixedClock final : public Clock {
public:
    explicit FixedClock(Date now) : now_(now) {}
    Date now() const override { return now_; }
    double uptime() const override { return 0.0; }

private:
    Date now_;
};

// Builds a new Berlin calendar with weeks from Monday on each call; all dates below go through it.
Calendar berlin() { return Calendar(QTimeZone("Europe/Berlin"), Calendar::kMonday); }

const FixedClock& clock() {
    // A function-local static is built once, on first call, and lives to program end, so
    // environment() can hand out its address.
    static const FixedClock fixed(berlin().date(2025, 3, 12, 15, 30));
    return fixed;
}

RangePickerEnvironment environment() {
    // Holds a pointer to the static clock, a factory for the Berlin calendar and US English names.
    return RangePickerEnvironment{&clock(), [] { return berlin(); }, QLocale(QLocale::English, QLocale::UnitedStates)};
}

std::unique_ptr<QWidget> picker() {
    // Starts from a constant empty range, with two callbacks that do nothing and nullptr as the
    // fourth argument.
    return std::make_unique<ZemboCustomRangePicker>(
        Binding<ZemboCustomRange>::constant({}), [] {}, [] {}, nullptr, environment());
}

// An unchecked cast: valid only for widgets made by picker().
ZemboCustomRangePicker& asPicker(QWidget& widget) { return static_cast<ZemboCustomRangePicker&>(widget); }

using gallery::row;

std::unique_ptr<QWidget> emptyState(const QString& title, const QString& message, QStringList names) {
    return std::make_unique<ZemboEmptyState>(title, message, QStringLiteral("Show today"), paletteBlue(),
                                             std::move(names), [] {});
}

// The second tile gets a transition of 0.212 only when the first has one, so both tiles roll or
// neither does.
std::unique_ptr<QWidget> statTiles(const QString& value, std::optional<double> transition) {
    return row(
        {new StatTile(QStringLiteral("Downloaded"), value, QStringLiteral("arrow.down.circle.fill"),
                      Color::systemColor(SystemColor::cyan), transition),
         new StatTile(QStringLiteral("Uploaded"), QStringLiteral("212 MB"), QStringLiteral("arrow.up.circle.fill"),
                      palettePurple(), transition ? 0.212 : std::optional<double>())});
}

std::unique_ptr<QWidget> rangeButtons(bool pressedCancel, bool disabledApply) {
    auto* cancel = new RangeActionButton(QStringLiteral("Cancel"), false);
    auto* apply = new RangeActionButton(QStringLiteral("Apply"), true);
    // setDown shows the pressed look without a click.
    cancel->setDown(pressedCancel);
    apply->setEnabled(!disabledApply);
    return row({cancel, apply}, 12, 8);
}

std::unique_ptr<QWidget> gearMenu(std::optional<SpeedChartStyle> chartStyle, LoginItemStatus status) {
    GearMenuOptions options;
    options.chartStyle = chartStyle;
    options.loginItemStatus = status;
    auto shown = makeGearMenu(gearMenuEntries(options), {});
    // Sized to its size hint, so the menu has its natural size before it is shown.
    shown->resize(shown->sizeHint());
    return shown;
}

}  // namespace

ZEMBO_GALLERY_AREA(controls) {
    // One size shared by the four range-picker states.
    const QSize card(820, 380);
    // Captures registry by reference and card by value; afterShow acts on the widget once it is
    // shown, and {} passes an empty function.
    auto add = [&registry, card](const char* name, std::function<void(QWidget&)> afterShow) {
        gallery::State state{QString::fromLatin1(name), picker, card};
        state.backdrop = ThemeColor::windowBackground;
        state.afterShow = std::move(afterShow);
        registry.add(std::move(state));
    };
    add("controls/range-picker-empty", {});
    // A single day selected, 5 March, for the start-only state.
    add("controls/range-picker-start-only", [](QWidget& w) { asPicker(w).selectDay(berlin().date(2025, 3, 5)); });
    add("controls/range-picker-range", [](QWidget& w) {
        // Selects 3 March and then 8 April, a later day, for the range state.
        asPicker(w).selectDay(berlin().date(2025, 3, 3));
        asPicker(w).selectDay(berlin().date(2025, 4, 8));
    });
    // Picks the preset against the fixed clock, Wednesday 12 March, with weeks starting on Monday.
    add("controls/range-picker-preset-last-week", [](QWidget& w) { asPicker(w).selectPreset(RangePreset::lastWeek); });

    // Selectors at their full width (their size hint), so the Custom chip shows.
    registry.add(QStringLiteral("controls/period-selector-custom"), QSize(), [] {
        // An empty QSize() lets the selector take its size hint, as the comment above says.
        return row({new PeriodSelector(Binding<UsagePeriod>::constant(UsagePeriod::custom),
                                       Binding<ZemboCustomRange>::constant({}), usagePeriodChips(), gallery::desktop(),
                                       nullptr, environment())});
    });
    // A fixed 360 by 60 size, narrower than the size hint.
    registry.add(QStringLiteral("controls/period-selector-today"), QSize(360, 60), [] {
        return row({new PeriodSelector(Binding<UsagePeriod>::constant(UsagePeriod::today),
                                       Binding<ZemboCustomRange>::constant({}), usagePeriodChips(), gallery::desktop(),
                                       nullptr, environment())});
    });
    registry.add(QStringLiteral("controls/speed-period-selector-custom"), QSize(), [] {
        return row({new SpeedPeriodSelector(Binding<SpeedPeriod>::constant(SpeedPeriod::custom),
                                            Binding<ZemboCustomRange>::constant({}), gallery::desktop(), nullptr,
                                            environment())});
    });
    registry.add(QStringLiteral("controls/breakdown-period-selector-custom"), QSize(), [] {
        return row({new BreakdownPeriodSelector(Binding<BreakdownPeriod>::constant(BreakdownPeriod::custom),
                                                Binding<ZemboCustomRange>::constant({}), gallery::desktop(), nullptr,
                                                environment())});
    });

    // The size for three, two and one icons; the long-text state uses 240 px so its headline
    // cannot fit.
    const QSize emptySize(340, 250);
    registry.add(QStringLiteral("controls/empty-state-three"), emptySize, [] {
        return emptyState(
            QStringLiteral("No usage yet"),
            QStringLiteral("Nothing was recorded in this period. Usage appears here as soon as traffic flows."),
            {"wifi.slash", "chart.bar", "clock"});
    });
    registry.add(QStringLiteral("controls/empty-state-two"), emptySize, [] {
        return emptyState(QStringLiteral("No speed samples"), QStringLiteral("Nothing measured yet."),
                          {"speedometer", "wifi.slash"});
    });
    registry.add(QStringLiteral("controls/empty-state-one"), emptySize, [] {
        return emptyState(QStringLiteral("No networks found"), QStringLiteral("Nothing to split."), {"chart.pie"});
    });
    registry.add(QStringLiteral("controls/empty-state-none-long-texts"), QSize(240, 250), [] {
        return emptyState(QStringLiteral("A very long headline that cannot possibly fit"),
                          QStringLiteral("A long message that wraps onto a second line and then goes on and on "
                                         "until it has to be truncated at the end of that second line."),
                          {});
    });
    // The three tile states share 340 by 103; the long value shows how a wide figure fits.
    registry.add(QStringLiteral("controls/stat-tile-plain"), QSize(340, 103),
                 [] { return statTiles(QStringLiteral("1.24 GB"), std::nullopt); });
    registry.add(QStringLiteral("controls/stat-tile-rolling"), QSize(340, 103),
                 [] { return statTiles(QStringLiteral("1.24 GB"), 1.24); });
    registry.add(QStringLiteral("controls/stat-tile-long-value"), QSize(340, 103),
                 [] { return statTiles(QStringLiteral("123,456.78 GB"), std::nullopt); });
    registry.add(QStringLiteral("controls/range-buttons"), QSize(170, 56), [] { return rangeButtons(false, false); });
    registry.add(QStringLiteral("controls/range-buttons-pressed-disabled"), QSize(170, 56),
                 [] { return rangeButtons(true, true); });
    // A button with an empty menu factory.
    registry.add(QStringLiteral("controls/gear-button"), QSize(36, 36),
                 [] { return std::make_unique<GearMenuButton>(GearMenuButton::MenuFactory{}); });
    // With nullopt the options carry no chart style; the other gear-menu state sets the line style
    // and a login item that awaits approval.
    registry.add(QStringLiteral("controls/gear-menu-usage-short-period"), {},
                 [] { return gearMenu(std::nullopt, LoginItemStatus::enabled); });
    registry.add(QStringLiteral("controls/gear-menu-speed-line-awaiting-approval"), {},
                 [] { return gearMenu(SpeedChartStyle::line, LoginItemStatus::requiresApproval); });
}
