// The date-range controls with fixed data: Wednesday 12 March 2025, 15:30 in
// Berlin, weeks from Monday, English names.
#include "gallery_registry.h"

#include "ui/controls/period_selector.h"
#include "ui/controls/zembo_custom_range_picker.h"

#include <QHBoxLayout>

namespace {

using namespace zembo;

// A clock stopped at one moment: now() always returns the date it was built with and uptime() is
// always zero, so the pictures do not change from run to run.
class FixedClock final : public Clock {
public:
    explicit FixedClock(Date now) : now_(now) {}
    Date now() const override { return now_; }
    double uptime() const override { return 0.0; }

private:
    Date now_;
};

// Returns a fresh calendar on each call, in the Berlin time zone with weeks starting on Monday.
Calendar berlin() { return Calendar(QTimeZone("Europe/Berlin"), Calendar::kMonday); }

const FixedClock& clock() {
    // Built on first use and never changed, so every picker and selector sees the same moment.
    static const FixedClock fixed(berlin().date(2025, 3, 12, 15, 30));
    return fixed;
}

RangePickerEnvironment environment() {
    // The environment holds the static clock by pointer, which stays valid for the whole run; its
    // calendar comes from a function that builds a new one each time.
    return RangePickerEnvironment{&clock(), [] { return berlin(); }, QLocale(QLocale::English, QLocale::UnitedStates)};
}

std::unique_ptr<QWidget> picker() {
    return std::make_unique<ZemboCustomRangePicker>(Binding<ZemboCustomRange>::constant({}), [] {}, [] {}, nullptr,
                                                    environment());
}

// An unchecked downcast: it holds only for widgets made by picker(), which the add helper below
// pairs with every afterShow that calls it.
ZemboCustomRangePicker& asPicker(QWidget& widget) { return static_cast<ZemboCustomRangePicker&>(widget); }

// Pads the single child by 12 pixels on each side; the layout reparents the child, so the holder
// owns it.
std::unique_ptr<QWidget> holder(QWidget* child) {
    auto widget = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(widget.get());
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(child);
    return widget;
}

}  // namespace

ZEMBO_GALLERY_AREA(kit_range) {
    const QSize card(820, 380);
    // Each picker state is 820 by 380 over the window background instead of the card, and its
    // selection is made in afterShow, once the picker is on screen.
    auto add = [&registry, card](const char* name, std::function<void(QWidget&)> afterShow) {
        gallery::State state{QString::fromLatin1(name), picker, card};
        state.backdrop = ThemeColor::windowBackground;
        state.afterShow = std::move(afterShow);
        registry.add(std::move(state));
    };
    add("kit/range-picker-empty", {});
    add("kit/range-picker-start-only",
        [](QWidget& w) { asPicker(w).selectDay(berlin().date(2025, 3, 5)); });
    add("kit/range-picker-range", [](QWidget& w) {
        // Two days in turn give the range state; the single call above gives only its start.
        asPicker(w).selectDay(berlin().date(2025, 3, 3));
        asPicker(w).selectDay(berlin().date(2025, 4, 8));
    });
    add("kit/range-picker-preset-last-week", [](QWidget& w) { asPicker(w).selectPreset(RangePreset::lastWeek); });

    // Selectors at their full width (their size hint), so the Custom chip shows.
    registry.add(QStringLiteral("kit/period-selector-custom"), QSize(), [] {
        return holder(new PeriodSelector(Binding<UsagePeriod>::constant(UsagePeriod::custom),
                                         Binding<ZemboCustomRange>::constant({}), usagePeriodChips(), nullptr,
                                         environment()));
    });
    registry.add(QStringLiteral("kit/period-selector-today"), QSize(360, 60), [] {
        return holder(new PeriodSelector(Binding<UsagePeriod>::constant(UsagePeriod::today),
                                         Binding<ZemboCustomRange>::constant({}), usagePeriodChips(), nullptr,
                                         environment()));
    });
    registry.add(QStringLiteral("kit/speed-period-selector-custom"), QSize(), [] {
        return holder(new SpeedPeriodSelector(Binding<SpeedPeriod>::constant(SpeedPeriod::custom),
                                              Binding<ZemboCustomRange>::constant({}), nullptr, environment()));
    });
    registry.add(QStringLiteral("kit/breakdown-period-selector-custom"), QSize(), [] {
        return holder(new BreakdownPeriodSelector(Binding<BreakdownPeriod>::constant(BreakdownPeriod::custom),
                                                  Binding<ZemboCustomRange>::constant({}), nullptr, environment()));
    });
}
