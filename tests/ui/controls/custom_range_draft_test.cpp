/*
 * Tests CustomRangeDraft and the ZemboCustomRangePicker that wraps it. The draft reads "now" from
 * a FakeClock pinned to one Berlin moment, and takes its calendar from a callback. It moves
 * between the states empty, startOnly and complete through day taps (selectDay), presets
 * (selectPreset) and footer field edits (setFooterStart and setFooterEnd). applyRange writes
 * through a Binding only when the draft is complete. The picker resets its draft on every show,
 * writes the range before calling its apply callback, and leaves no control focused when it
 * appears.
 */
#include "ui/controls/zembo_custom_range_picker.h"

#include "fake_clock.h"
#include "ui/controls/month_calendar_view.h"
#include "ui/controls/range_action_button.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using State = CustomRangeDraft::State;

// Berlin, with daylight saving, pinned for both week starts.
class DraftTest : public ::testing::TestWithParam<int> {
protected:
    // The calendar is rebuilt from GetParam on each call, so every helper follows the week start
    // of the current instantiation.
    Calendar calendar() const { return Calendar(QTimeZone("Europe/Berlin"), GetParam()); }
    Date at(int month, int day, int hour = 0, int minute = 0, int second = 0) const {
        return calendar().date(2025, month, day, hour, minute, second);
    }
    // Results are compared as local wall-time text, and "-" stands for a missing date, so a
    // failure prints something readable.
    QString local(std::optional<Date> date) const {
        return date ? calendar().localDateTime(*date).toString(QStringLiteral("MM-dd HH:mm:ss")) : QStringLiteral("-");
    }
    // The pinned moment carries 20 seconds. Tapped days come back at 14:37:00, which shows that
    // taps keep the field's hour and minute but drop its seconds.
    testing::FakeClock clock{Calendar(QTimeZone("Europe/Berlin")).date(2025, 3, 12, 14, 37, 20)};
    // The draft gets its calendar through a lambda over this fixture, so it sees the parameterised
    // week start and not only the clock's default.
    CustomRangeDraft draft{clock, [this] { return calendar(); }};
};

// With nothing chosen yet, both footer fields show the clock's current instant, and the pages open
// on that month and the next.
TEST_P(DraftTest, OpensEmptyOnTheCurrentMonthWithBothFieldsNow) {
    EXPECT_EQ(draft.state(), State::empty);
    EXPECT_FALSE(draft.canApply());
    EXPECT_EQ(draft.footerStartDate(), clock.now());
    EXPECT_EQ(draft.footerEndDate(), clock.now());
    EXPECT_EQ(draft.visibleMonth(), at(3, 1));
    EXPECT_EQ(draft.nextMonth(), at(4, 1));
    EXPECT_FALSE(draft.selectedPreset().has_value());
}

TEST_P(DraftTest, TapsInOrderReversedAndAThirdTapStartingOver) {
    struct Case {
        const char* what;
        std::vector<Date> taps;
        const char* start;
        const char* end;
        State state;
    };
    // A tap takes the time of day from the footer fields (14:37, now). Reversed taps are stored as
    // tapped, not sorted. A third tap on a complete draft starts a new draft from that day.
    const Case cases[] = {
        {"one tap", {at(3, 3)}, "03-03 14:37:00", "-", State::startOnly},
        {"in order", {at(3, 3), at(3, 5)}, "03-03 14:37:00", "03-05 14:37:00", State::complete},
        {"reversed: kept as tapped", {at(3, 5), at(3, 3)}, "03-05 14:37:00", "03-03 14:37:00", State::complete},
        {"same day twice", {at(3, 3), at(3, 3)}, "03-03 14:37:00", "03-03 14:37:00", State::complete},
        {"third tap starts over", {at(3, 3), at(3, 5), at(3, 20)}, "03-20 14:37:00", "-", State::startOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty draft, so taps from the previous case cannot complete
        // this one.
        draft.resetDraft();
        for (const Date tap : c.taps) draft.selectDay(tap);
        EXPECT_EQ(draft.state(), c.state);
        EXPECT_EQ(local(draft.draftStart()), QString::fromLatin1(c.start));
        EXPECT_EQ(local(draft.draftEnd()), QString::fromLatin1(c.end));
        EXPECT_EQ(draft.canApply(), c.state == State::complete);
        EXPECT_EQ(draft.visibleMonth(), at(3, 1));  // taps never move the pages
    }
}

TEST_P(DraftTest, AfterYesterdayTapsTakeTheFieldsTimes) {
    draft.selectPreset(RangePreset::yesterday);
    EXPECT_EQ(local(draft.footerStartDate()), QStringLiteral("03-11 00:00:00"));
    EXPECT_EQ(local(draft.footerEndDate()), QStringLiteral("03-11 23:59:59"));
    EXPECT_EQ(draft.selectedPreset(), RangePreset::yesterday);
    // Yesterday left the draft complete, so this tap starts over instead of setting the end.
    draft.selectDay(at(3, 4));
    EXPECT_EQ(draft.state(), State::startOnly);  // a complete draft starts over
    draft.selectDay(at(3, 6));
    // The taps take the fields' times from the preset, 00:00:00 and 23:59:59. Seconds are dropped,
    // so the end becomes 23:59:00.
    EXPECT_EQ(local(draft.draftStart()), QStringLiteral("03-04 00:00:00"));
    EXPECT_EQ(local(draft.draftEnd()), QStringLiteral("03-06 23:59:00"));
}

TEST_P(DraftTest, FieldEditsMakeTheDraftThePairOfFields) {
    // Setting only the end field completes the draft, with the start taken from the start field,
    // which still shows now.
    draft.setFooterEnd(at(3, 20, 8, 15));
    EXPECT_EQ(draft.state(), State::complete);
    EXPECT_EQ(draft.draftStart(), clock.now());
    EXPECT_EQ(local(draft.draftEnd()), QStringLiteral("03-20 08:15:00"));
    // A field edit after a preset turns the draft into a plain pair of fields, so the preset
    // selection is cleared.
    draft.selectPreset(RangePreset::thisMonth);
    draft.setFooterStart(at(3, 2, 7, 0));
    EXPECT_FALSE(draft.selectedPreset().has_value());
    EXPECT_EQ(local(draft.draftStart()), QStringLiteral("03-02 07:00:00"));
    EXPECT_EQ(draft.draftEnd(), clock.now());  // the end field kept the preset's end
}

TEST_P(DraftTest, PresetsMoveThePagesToTheStartAndTheButtonsLeaveTheDraftAlone) {
    // Ninety days back from the clock's day begins in December of the previous year, so the pages
    // jump there.
    draft.selectPreset(RangePreset::last90Days);
    EXPECT_EQ(draft.visibleMonth(), calendar().date(2024, 12, 1));
    const auto chosen = draft.draftRange();
    // The shifts net out to one month forward, from December to January. They page the calendars
    // only and leave draftRange unchanged.
    draft.shiftVisibleMonth(1);
    draft.shiftVisibleMonth(1);
    draft.shiftVisibleMonth(-1);
    EXPECT_EQ(draft.visibleMonth(), at(1, 1));
    EXPECT_EQ(draft.nextMonth(), at(2, 1));
    EXPECT_EQ(draft.draftRange(), chosen);
}

TEST_P(DraftTest, ATapOnADayWhoseTimeFallsInTheSpringGapTakesTheFirstValidInstant) {
    // A start time of 02:30 is carried over to the tapped day. On that day it falls in the hour
    // that Berlin skips, so the draft moves it forward to 03:00.
    draft.setFooterStart(at(3, 1, 2, 30));
    draft.selectDay(at(3, 30));  // Berlin: 02:00 to 03:00 does not exist on 30 March 2025
    EXPECT_EQ(local(draft.draftStart()), QStringLiteral("03-30 03:00:00"));
    EXPECT_EQ(draft.state(), State::startOnly);
}

TEST_P(DraftTest, ApplyWritesOnlyACompleteDraftUnchanged) {
    ZemboCustomRange bound{Date(1), Date(2)};
    const auto binding = Binding<ZemboCustomRange>::to(bound);
    draft.selectDay(at(3, 5));
    // A startOnly draft refuses to apply: it returns false and leaves the bound value untouched.
    EXPECT_FALSE(draft.applyRange(binding));
    EXPECT_EQ(bound, (ZemboCustomRange{Date(1), Date(2)}));
    draft.selectDay(at(3, 3));
    EXPECT_TRUE(draft.applyRange(binding));
    // The written range keeps the tap order: the 5th as start, the 3rd as end, both at the fields'
    // 14:37.
    EXPECT_EQ(bound, (ZemboCustomRange{at(3, 5, 14, 37), at(3, 3, 14, 37)}));
}

// A range chosen to end at the moment of choosing runs on with the clock;
// one that ends before it or at a later time stays as chosen.
TEST_P(DraftTest, ARangeEndingAtTheMomentOfChoosingEndsNow) {
    // endsNow is true only when the chosen end equals the moment of choosing. An end on a later
    // day, or on an earlier minute such as 14:36 against 14:37, stays fixed.
    struct Case {
        const char* what;
        std::function<void()> choose;
        bool endsNow;
    };
    const Case cases[] = {
        {"Today", [&] { draft.selectPreset(RangePreset::today); }, true},
        {"30 Days", [&] { draft.selectPreset(RangePreset::last30Days); }, true},
        {"This year", [&] { draft.selectPreset(RangePreset::thisYear); }, true},
        {"Yesterday", [&] { draft.selectPreset(RangePreset::yesterday); }, false},
        {"Last month", [&] { draft.selectPreset(RangePreset::lastMonth); }, false},
        {"a start field edit keeps the end field's now", [&] { draft.setFooterStart(at(3, 1, 9, 0)); }, true},
        {"a tap on today ends at this minute",
         [&] {
             draft.selectDay(at(3, 1));
             draft.selectDay(at(3, 12));
         },
         true},
        {"reversed taps: today is the later end",
         [&] {
             draft.selectDay(at(3, 12));
             draft.selectDay(at(3, 1));
         },
         true},
        {"a tap on a later day ends then",
         [&] {
             draft.selectDay(at(3, 1));
             draft.selectDay(at(3, 14));
         },
         false},
        {"an end field set to an earlier minute",
         [&] {
             draft.setFooterStart(at(3, 1, 9, 0));
             draft.setFooterEnd(at(3, 12, 14, 36));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draft.resetDraft();
        c.choose();
        ASSERT_TRUE(draft.draftRange().has_value());
        EXPECT_EQ(draft.draftRange()->endsNow, c.endsNow);
    }
    // A preset chosen a while after opening reads the time anew.
    draft.resetDraft();
    // After the clock has moved on, a preset still ends now. This shows that the moment is read
    // when the preset is chosen, not when the draft was opened.
    clock.advance(600);
    draft.selectPreset(RangePreset::thisWeek);
    EXPECT_TRUE(draft.draftRange()->endsNow);
}

// Every DraftTest case runs twice, once with weeks starting on Monday and once on Sunday.
INSTANTIATE_TEST_SUITE_P(WeekStarts, DraftTest, ::testing::Values(Calendar::kMonday, Calendar::kSunday));

TEST(CustomRangePicker, ResetsOnShowAndAppliesBeforeCallingOnApply) {
    const Calendar berlin(QTimeZone("Europe/Berlin"));
    testing::FakeClock clock(berlin.date(2025, 3, 12, 14, 37));
    ZemboCustomRange bound{Date(1), Date(2)};
    std::vector<std::string> events;
    ZemboCustomRangePicker picker(
        {[&] { return bound; },
         [&](const ZemboCustomRange& range) {
             bound = range;
             events.push_back("write");
         }},
        [&] { events.push_back("cancel"); }, [&] { events.push_back("apply"); }, nullptr,
        RangePickerEnvironment{&clock, [berlin] { return berlin; }, QLocale(QLocale::English, QLocale::UnitedStates)});
    // This tap happens before show, and the reset on show discards it.
    picker.selectDay(berlin.date(2025, 3, 3));
    picker.show();  // on screen: a fresh draft
    EXPECT_EQ(picker.draft().state(), CustomRangeDraft::State::empty);
    EXPECT_FALSE(picker.applyButton()->isEnabled());
    EXPECT_EQ(picker.size(), QSize(820, 380));

    // Day cells are addressed by grid index. The trailing comments give the date each index lands
    // on for this clock and calendar.
    QTest::mouseClick(picker.page(0), Qt::LeftButton, {}, month_calendar::dayRect(7).center().toPoint());  // 3 March
    EXPECT_FALSE(picker.applyButton()->isEnabled());
    QTest::mouseClick(picker.page(1), Qt::LeftButton, {}, month_calendar::dayRect(8).center().toPoint());  // 8 April
    EXPECT_TRUE(picker.applyButton()->isEnabled());
    // Cancel only runs its callback. The bound range keeps its old value even though the draft is
    // complete.
    QTest::mouseClick(picker.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(bound, (ZemboCustomRange{Date(1), Date(2)}));
    QTest::mouseClick(picker.applyButton(), Qt::LeftButton);
    // The event order proves that apply writes the binding first and then calls the apply
    // callback.
    EXPECT_EQ(events, (std::vector<std::string>{"cancel", "write", "apply"}));
    EXPECT_EQ(bound, (ZemboCustomRange{berlin.date(2025, 3, 3, 14, 37), berlin.date(2025, 4, 8, 14, 37)}));

    // The fields show the draft's wall times; a user edit completes the draft.
    picker.draft().resetDraft();
    // The field is set with a UTC QDateTime, but the draft reads its 08:15 as a Berlin wall time.
    picker.endField()->setDateTime(QDateTime(QDate(2025, 3, 20), QTime(8, 15), Qt::UTC));
    EXPECT_EQ(picker.draft().draftEnd(), berlin.date(2025, 3, 20, 8, 15));
    // monthButton(1) pages forward, so page 0 moves from March to April.
    QTest::mouseClick(picker.monthButton(1), Qt::LeftButton);
    EXPECT_EQ(picker.page(0)->month(), berlin.date(2025, 4, 1));
}

// Whenever the card shows, and at once, no control of its window holds the
// keyboard focus; the footer's fields least of all.
TEST(CustomRangePicker, ShowingTheCardLeavesNoControlFocused) {
    // The picker is a child of a window that also holds a field outside the picker, so focus can
    // start either outside the card or inside it.
    const Calendar berlin(QTimeZone("Europe/Berlin"));
    testing::FakeClock clock(berlin.date(2025, 3, 12, 14, 37));
    ZemboCustomRange bound{Date(1), Date(2)};
    QWidget window;
    auto* before = new QDateTimeEdit(&window);  // a field of the window outside the card
    auto* picker = new ZemboCustomRangePicker(
        {[&] { return bound; }, [&](const ZemboCustomRange& range) { bound = range; }}, [] {}, [] {}, &window,
        RangePickerEnvironment{&clock, [berlin] { return berlin; }, QLocale(QLocale::English, QLocale::UnitedStates)});
    picker->move(0, 30);
    window.show();
    QApplication::setActiveWindow(&window);
    // Each pass gives focus first to the outside field, then to the picker's own start field, and
    // checks that showing the picker again clears it.
    for (QWidget* focused : {static_cast<QWidget*>(before), static_cast<QWidget*>(picker->startField())}) {
        SCOPED_TRACE(focused->metaObject()->className());
        picker->show();
        focused->setFocus();
        ASSERT_TRUE(focused->hasFocus());
        picker->hide();
        picker->show();                            // shown anew
        // Checked straight after show with no event processing, so focus has to be cleared
        // synchronously.
        EXPECT_EQ(window.focusWidget(), nullptr);  // no turn of the loop needed
    }
}

}  // namespace
}  // namespace zembo
