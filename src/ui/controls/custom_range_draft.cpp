/*
 * Holds the range picker's uncommitted selection: an optional start and end, the two footer field
 * values, the month shown, the last preset and the moment last read as now. Day taps, presets and
 * field edits each rewrite part of this. draftRange turns a complete pair into a range and marks
 * it as ending now when its later bound falls within the minute last read as now. Calendar work
 * goes through the calendar source on every call; no calendar is stored.
 */
#include "ui/controls/custom_range_draft.h"

#include <cmath>

namespace zembo {

CustomRangeDraft::CustomRangeDraft(const Clock& clock, CalendarSource calendar)
    : clock_(clock), calendar_(std::move(calendar)) {
    // Construction starts from the same state the picker shows when it appears.
    resetDraft();
}

void CustomRangeDraft::resetDraft() {
    const Date now = clock_.now();
    nowReading_ = now;
    draftStart_.reset();
    draftEnd_.reset();
    // Both fields start at the current moment, so the first tapped day takes its hour and minute
    // from now.
    footerStartDate_ = now;
    footerEndDate_ = now;
    selectedPreset_.reset();
    visibleMonth_ = calendar_().startOfMonth(now);
}

void CustomRangeDraft::selectPreset(RangePreset preset) {
    const Calendar calendar = calendar_();
    selectedPreset_ = preset;
    // Now is read again, so both the preset's range and the later endsNow test measure from this
    // moment.
    nowReading_ = clock_.now();
    const ZemboCustomRange range = presetRange(nowReading_, preset, calendar);
    draftStart_ = range.start;
    draftEnd_ = range.end;
    footerStartDate_ = range.start;
    footerEndDate_ = range.end;
    // The left page shows the month of the range's earlier bound.
    visibleMonth_ = calendar.startOfMonth(range.lowerBound());
}

void CustomRangeDraft::selectDay(Date day) {
    const Calendar calendar = calendar_();
    selectedPreset_.reset();
    // A tap starts a new range when there is no start yet or the draft is already complete. Only a
    // start without an end makes the tap the end.
    const bool pickingStart = !draftStart_ || draftEnd_;
    const DateComponents source = calendar.components(pickingStart ? footerStartDate_ : footerEndDate_);
    // The tapped day gets the matching field's hour and minute. For example, a start field at
    // 14:30 places the new start at 14:30 on the tapped day.
    const Date moment = calendar.firstValidInstant(calendar.localDate(day), QTime(source.hour, source.minute));
    if (pickingStart) {
        draftStart_ = moment;
        // Starting anew drops any old end, so the state goes back to startOnly.
        draftEnd_.reset();
        footerStartDate_ = moment;
    } else {
        draftEnd_ = moment;
        footerEndDate_ = moment;
    }
}

void CustomRangeDraft::setFooterStart(Date value) {
    footerStartDate_ = value;
    // A field edit completes the draft from both fields at once, even when no day was tapped.
    draftStart_ = value;
    draftEnd_ = footerEndDate_;
    selectedPreset_.reset();
}

void CustomRangeDraft::setFooterEnd(Date value) {
    footerEndDate_ = value;
    draftStart_ = footerStartDate_;
    draftEnd_ = value;
    selectedPreset_.reset();
}

void CustomRangeDraft::shiftVisibleMonth(int months) {
    visibleMonth_ = calendar_().addingMonths(visibleMonth_, months);
}

Date CustomRangeDraft::nextMonth() const { return calendar_().addingMonths(visibleMonth_, 1); }

bool CustomRangeDraft::applyRange(const Binding<ZemboCustomRange>& range) const {
    const auto draft = draftRange();
    if (!draft) return false;
    range.set(*draft);
    return true;
}

std::optional<ZemboCustomRange> CustomRangeDraft::draftRange() const {
    if (!draftStart_ || !draftEnd_) return std::nullopt;
    ZemboCustomRange range{*draftStart_, *draftEnd_};
    // The fields show minutes: a day tapped as the end takes the field's
    // hour and minute, the start of the minute that was now.
    const Date minuteStart(std::floor(nowReading_.secondsSinceReferenceDate / 60.0) * 60.0);
    range.endsNow = range.upperBound() >= minuteStart && range.upperBound() <= nowReading_;
    return range;
}

CustomRangeDraft::State CustomRangeDraft::state() const {
    if (!draftStart_) return State::empty;
    return draftEnd_ ? State::complete : State::startOnly;
}

}  // namespace zembo
