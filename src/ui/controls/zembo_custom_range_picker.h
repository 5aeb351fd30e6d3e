#pragma once

#include "platform/clock.h"
#include "ui/controls/custom_range_draft.h"
#include "ui/kit/binding.h"
#include "ui/kit/view_color.h"

#include <QLocale>
#include <QWidget>

#include <array>
#include <functional>

class QDateTimeEdit;

namespace zembo {

class KitButton;
class MonthCalendarView;
class RangeActionButton;

// Where the picker takes the time, the calendar and the language from;
// tests and the gallery pin them.
struct RangePickerEnvironment {
    const Clock* clock = nullptr;
    CustomRangeDraft::CalendarSource calendar;
    QLocale locale = QLocale::system();

    // The clock's time in the user's calendar, read anew from the settings
    // each time (a change of the week start shows at once).
    static RangePickerEnvironment of(const Clock& clock, const UserDefaults& defaults);
};

// The 820 by 380 card for choosing the Custom period's start and end: nine
// presets, two month pages with month buttons, and a footer with the two
// date-and-time fields, Cancel and Apply. It works on its own draft, which
// starts empty each time the card is shown; only Apply writes the bound
// range (then calls onApply). Cancel only calls onCancel.
namespace range_picker {
inline constexpr QSizeF kCardSize{820.0, 380.0};
inline constexpr double kCornerRadius = 16.0;
inline constexpr double kPresetColumnWidth = 158.0;
inline constexpr double kFooterHeight = 64.0;
inline constexpr double kPresetRowHeight = 30.0;
QRectF presetRowRect(int index);
ViewColor cardBackground(ColorScheme scheme);
ViewColor presetHighlight(ColorScheme scheme);
ViewColor footerBackground(ColorScheme scheme);
double dividerOpacity(bool besideCalendars, ColorScheme scheme);
}  // namespace range_picker

class ZemboCustomRangePicker final : public QWidget {
    Q_OBJECT
public:
    ZemboCustomRangePicker(Binding<ZemboCustomRange> range, std::function<void()> onCancel,
                           std::function<void()> onApply, QWidget* parent, RangePickerEnvironment environment);

    CustomRangeDraft& draft() { return draft_; }
    const CustomRangeDraft& draft() const { return draft_; }

    // The same operations as the card's controls.
    void selectPreset(RangePreset preset);
    void selectDay(Date day);
    void setFooterStart(Date value);
    void setFooterEnd(Date value);
    void shiftVisibleMonth(int months);
    void applyRange();
    void cancel();

    RangeActionButton* applyButton() const { return apply_; }
    RangeActionButton* cancelButton() const { return cancelButton_; }
    MonthCalendarView* page(int index) const { return pages_[static_cast<std::size_t>(index)]; }
    KitButton* monthButton(int direction) const { return direction < 0 ? previous_ : next_; }
    QDateTimeEdit* startField() const { return startField_; }
    QDateTimeEdit* endField() const { return endField_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A fresh draft, and no control focused.
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void writeField(QDateTimeEdit* field, Date value);
    Date readField(const QDateTimeEdit* field) const;

    Binding<ZemboCustomRange> range_;
    std::function<void()> onCancel_;
    std::function<void()> onApply_;
    RangePickerEnvironment environment_;
    CustomRangeDraft draft_;
    std::array<KitButton*, 9> presets_{};
    std::array<MonthCalendarView*, 2> pages_{};
    KitButton* previous_;
    KitButton* next_;
    QDateTimeEdit* startField_;
    QDateTimeEdit* endField_;
    RangeActionButton* cancelButton_;
    RangeActionButton* apply_;
    bool syncingFields_ = false;
};

}  // namespace zembo
