#pragma once

// The range picker's draft: what taps on days, presets, field edits and the
// month buttons do, and what Apply writes. Only Apply touches the caller's
// range; nothing here reads it.

#include "platform/calendar.h"
#include "platform/clock.h"
#include "telemetry/model/zembo_custom_range.h"
#include "ui/controls/range_preset.h"
#include "ui/kit/binding.h"

#include <functional>
#include <optional>

namespace zembo {

class CustomRangeDraft {
public:
    enum class State { empty, startOnly, complete };
    using CalendarSource = std::function<Calendar()>;

    // The calendar source is asked anew for every operation (the configured
    // calendar, so a change of the week start takes effect at once).
    CustomRangeDraft(const Clock& clock, CalendarSource calendar);

    // On appear: no start or end, both fields at the current moment, the
    // current month on the left page, no preset.
    void resetDraft();
    void selectPreset(RangePreset preset);
    // A tap on a day (its first instant): starts a range when the draft is
    // empty or complete, completes it otherwise, at the matching field's
    // time of day (the first valid time after a daylight-saving gap).
    void selectDay(Date day);
    // Edits of the footer fields: either makes the draft the pair of fields.
    void setFooterStart(Date value);
    void setFooterEnd(Date value);
    void shiftVisibleMonth(int months);
    // Writes the draft into the range when it is complete; false otherwise.
    bool applyRange(const Binding<ZemboCustomRange>& range) const;

    // A draft whose later end is the moment the picker last read as now
    // (on opening, or a preset's), to the minute the fields show, ends now:
    // it runs on with the clock.

    std::optional<ZemboCustomRange> draftRange() const;
    State state() const;
    bool canApply() const { return draftRange().has_value(); }

    std::optional<Date> draftStart() const { return draftStart_; }
    std::optional<Date> draftEnd() const { return draftEnd_; }
    Date footerStartDate() const { return footerStartDate_; }
    Date footerEndDate() const { return footerEndDate_; }
    Date visibleMonth() const { return visibleMonth_; }
    // The month of the right page: one after the visible month.
    Date nextMonth() const;
    std::optional<RangePreset> selectedPreset() const { return selectedPreset_; }
    Calendar calendar() const { return calendar_(); }
    Date now() const { return clock_.now(); }

private:
    const Clock& clock_;
    CalendarSource calendar_;
    std::optional<Date> draftStart_;
    std::optional<Date> draftEnd_;
    Date footerStartDate_;
    Date footerEndDate_;
    Date visibleMonth_;
    std::optional<RangePreset> selectedPreset_;
    // The moment last read as now.
    Date nowReading_;
};

}  // namespace zembo
