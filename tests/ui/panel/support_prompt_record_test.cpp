/*
 * Tests the stored record behind the support prompt. Panel openings are counted into the defaults
 * store with a one-minute quiet time and a cap of 20, and the distinct local day keys are kept, at
 * most seven. Eligibility is then judged from that record together with the first-seen date, the
 * snooze end, the display count and the suppression flag. Showing the prompt or opening the
 * support page writes back into the same store. Each test builds its own UserDefaults and a
 * FakeClock read through a UTC calendar, so no state leaks between cases and day keys do not
 * depend on the machine's zone.
 */
#include "ui/panel/support_prompt_record.h"
#include "ui/panel/support_links.h"

#include "fake_clock.h"
#include "fake_desktop.h"

#include "platform/app_config.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"

#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

namespace zembo {
namespace {

namespace sp = keys::supportPrompt;
using testing::FakeClock;

// Times are doubles of seconds, so advancing by this amount moves the UTC clock exactly one
// calendar day.
constexpr double kDay = 86'400;

// Built once on first use and shared, so every day key in these tests is computed in UTC.
const Calendar& utc() {
    static const Calendar calendar(QTimeZone::utc());
    return calendar;
}

// Noon on 2026-03-14 (UTC).
Date noon() { return utc().date(2026, 3, 14, 12); }

// Each fixture starts with the clock at noon and an empty store; open() records an opening at
// whatever time the clock shows then.
struct RecordFixture {
    FakeClock clock{noon()};
    UserDefaults defaults;

    void open() { recordSupportPromptPanelOpen(clock.now(), defaults, utc()); }
    // Returns -1 when no integer count is stored, so "nothing counted yet" stays distinct from a
    // stored zero.
    qint64 openCount() const { return defaults.integerValue(sp::openCount).value_or(-1); }
    // A missing key or a value that is not an integer list both read as an empty list.
    IntegerList days() const { return defaults.integerListValue(sp::activeDays).value_or(IntegerList()); }
};

// --- Counting openings ---

TEST(SupportPromptRecordTest, OpeningsLessThanAMinuteApartCountOnce) {
    // The first opening is always made, then one more after each gap; counted is the stored count
    // expected at the end.
    struct Case {
        const char* name;
        std::vector<double> gaps;  // seconds between successive openings
        qint64 counted;
    };
    // The third case shows the quiet time runs from the last counted opening: the one at 30 s is
    // dropped, the one at 60 s from the first counts, giving 2. Three openings at 10, 20 and 30 s
    // all fall inside the first minute, giving 1.
    const Case cases[] = {
        {"59 s apart", {59}, 1},
        {"60 s apart", {60}, 2},
        {"30 s then 30 s: the quiet time runs from the counted one", {30, 30}, 2},
        {"three quick ones", {10, 10, 10}, 1},
    };
    for (const Case& c : cases) {
        RecordFixture f;
        f.open();
        for (const double gap : c.gaps) {
            f.clock.advance(gap);
            f.open();
        }
        EXPECT_EQ(f.openCount(), c.counted) << c.name;
    }
}

// Twenty-five openings half a day apart are each more than a minute apart, yet the count stops at
// 20. They touch thirteen UTC days (offsets 0 to 12 days from noon), but only the first seven days
// in order are kept.
TEST(SupportPromptRecordTest, CountAndDaysStopAtTheirCaps) {
    RecordFixture f;
    for (int i = 0; i < 25; ++i) {
        f.open();
        f.clock.advance(kDay / 2);
    }
    EXPECT_EQ(f.openCount(), 20);
    // Twelve and a half days of openings: the first seven days, in order.
    EXPECT_EQ(f.days(), IntegerList({20260314, 20260315, 20260316, 20260317, 20260318, 20260319, 20260320}));
}

// Five openings an hour apart land between noon and 16:00 on one UTC day: each counts, being more
// than a minute apart, but the day is listed once.
TEST(SupportPromptRecordTest, SeveralOpeningsOnOneDayListItOnce) {
    RecordFixture f;
    for (int i = 0; i < 5; ++i) {
        f.open();
        f.clock.advance(3600);
    }
    EXPECT_EQ(f.openCount(), 5);
    EXPECT_EQ(f.days(), IntegerList({20260314}));
}

// A day list stored with the wrong type is not merged: one opening replaces it with a list holding
// only today's key.
TEST(SupportPromptRecordTest, AMalformedDayListIsReplacedByToday) {
    struct Case {
        const char* name;
        DefaultsValue stored;
    };
    const Case cases[] = {
        {"a list of texts", DefaultsValue(QStringList{"20260301", "20260302"})},
        {"a single number", DefaultsValue(qint64(20260301))},
    };
    for (const Case& c : cases) {
        RecordFixture f;
        f.defaults.set(sp::activeDays, c.stored);
        f.open();
        EXPECT_EQ(f.days(), IntegerList({20260314})) << c.name;
    }
}

// A last counted opening an hour ahead of the clock stands for a clock set back. After 3659 s the
// clock is 59 s past the stored time, still inside the minute. One more second makes exactly 60 s,
// so the opening counts from an absent count to 1 and the stored date becomes now.
TEST(SupportPromptRecordTest, AClockSetBackHoldsTheCountUntilAMinuteAfterTheStoredOpening) {
    RecordFixture f;
    f.defaults.setDate(sp::lastCountedOpen, noon() + 3600);
    f.open();
    EXPECT_EQ(f.openCount(), -1) << "nothing counted while the last opening lies ahead";
    f.clock.advance(3600 + 59);
    f.open();
    EXPECT_EQ(f.openCount(), -1);
    f.clock.advance(1);
    f.open();
    EXPECT_EQ(f.openCount(), 1);
    EXPECT_EQ(f.defaults.dateValue(sp::lastCountedOpen), f.clock.now());
}

// A text date and a double count are both ignored. The opening counts as the first, giving 1
// rather than 20, and the text date does not block it.
TEST(SupportPromptRecordTest, WrongTypedValuesCountAsAbsent) {
    RecordFixture f;
    f.defaults.setString(sp::lastCountedOpen, QStringLiteral("yesterday"));
    f.defaults.setDouble(sp::openCount, 19.0);
    f.open();
    EXPECT_EQ(f.openCount(), 1);
}

// First seen is written only when the key holds nothing. The call a day later and a later opening
// both leave noon in place, and an opening leaves a stored string untouched.
TEST(SupportPromptRecordTest, FirstSeenIsWrittenOnceAndNeverOverAValueOfAnyType) {
    RecordFixture f;
    ensureSupportPromptFirstSeen(noon(), f.defaults);
    ensureSupportPromptFirstSeen(noon() + kDay, f.defaults);
    f.clock.advance(2 * kDay);
    f.open();
    EXPECT_EQ(f.defaults.dateValue(sp::firstSeen), noon());

    RecordFixture typed;
    typed.defaults.setString(sp::firstSeen, QStringLiteral("long ago"));
    typed.open();
    EXPECT_EQ(typed.defaults.stringValue(sp::firstSeen), QStringLiteral("long ago"));
}

// The same instant gives different keys: 23:30 UTC is still the UTC day but already the next day
// in Berlin, so the key follows the calendar passed in.
TEST(SupportPromptRecordTest, TheDayKeyIsTheLocalDate) {
    const Calendar berlin(QTimeZone("Europe/Berlin"));
    // 23:30 UTC is already the next day in Berlin.
    EXPECT_EQ(supportPromptDayKey(utc().date(2026, 12, 31, 23, 30), utc()), 20261231);
    EXPECT_EQ(supportPromptDayKey(utc().date(2026, 12, 31, 23, 30), berlin), 20270101);
}

// --- Eligibility ---

// A record that allows the prompt at `now`: 20 openings on 7 days, first
// seen exactly 14 days ago, never shown.
void writeEligibleRecord(UserDefaults& defaults, Date now) {
    defaults.setInteger(sp::openCount, 20);
    defaults.setIntegerList(sp::activeDays, {1, 2, 3, 4, 5, 6, 7});
    // Exactly the minimum age, so a date one second later falls short, as one of the edge cases
    // shows.
    defaults.setDate(sp::firstSeen, now - supportPromptRecord::kMinimumAgeSeconds);
}

// From the cases: suppression blocks only as a true bool; a display count of 1 still allows, 2
// blocks. Fewer than 20 openings or fewer than 7 days block, and first seen must be a date at
// least the minimum age old. A snooze blocks only while its end lies after now. Wrong-typed values
// read as absent, which lets suppression and snooze pass but fails the count, day and first-seen
// checks.
TEST(SupportPromptRecordTest, EligibilityEdges) {
    const Date now = noon();
    struct Case {
        const char* name;
        std::function<void(UserDefaults&)> change;
        bool eligible;
    };
    // clang-format off
    const Case cases[] = {
        {"everything met", [](UserDefaults&) {}, true},
        {"suppressed", [](UserDefaults& d) { d.setBool(sp::suppressed, true); }, false},
        {"suppression off", [](UserDefaults& d) { d.setBool(sp::suppressed, false); }, true},
        {"suppressed as text counts as absent", [](UserDefaults& d) { d.setString(sp::suppressed, "true"); }, true},
        {"shown once", [](UserDefaults& d) { d.setInteger(sp::displayCount, 1); }, true},
        {"shown twice", [](UserDefaults& d) { d.setInteger(sp::displayCount, 2); }, false},
        {"19 openings", [](UserDefaults& d) { d.setInteger(sp::openCount, 19); }, false},
        {"openings as a double count as none", [](UserDefaults& d) { d.setDouble(sp::openCount, 20.0); }, false},
        {"6 days", [](UserDefaults& d) { d.setIntegerList(sp::activeDays, {1, 2, 3, 4, 5, 6}); }, false},
        {"7 days as texts count as none",
         [](UserDefaults& d) { d.setStringList(sp::activeDays, {"1", "2", "3", "4", "5", "6", "7"}); }, false},
        {"never seen", [](UserDefaults& d) { d.remove(sp::firstSeen); }, false},
        {"first seen as text", [](UserDefaults& d) { d.setString(sp::firstSeen, "2026-01-01"); }, false},
        {"first seen one second short of 14 days",
         [now](UserDefaults& d) { d.setDate(sp::firstSeen, now - supportPromptRecord::kMinimumAgeSeconds + 1); },
         false},
        {"first seen 13 days 23 hours ago", [now](UserDefaults& d) { d.setDate(sp::firstSeen, now - 13 * kDay - 23 * 3600); },
         false},
        {"first seen in the future", [now](UserDefaults& d) { d.setDate(sp::firstSeen, now + kDay); }, false},
        {"snoozed one second more", [now](UserDefaults& d) { d.setDate(sp::snoozedUntil, now + 1); }, false},
        {"snooze ends now", [now](UserDefaults& d) { d.setDate(sp::snoozedUntil, now); }, true},
        {"snooze as text counts as none", [](UserDefaults& d) { d.setString(sp::snoozedUntil, "never"); }, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A fresh store per case, so one case's change never carries into the next.
        UserDefaults defaults;
        writeEligibleRecord(defaults, now);
        c.change(defaults);
        EXPECT_EQ(shouldPresentSupportPrompt(now, defaults), c.eligible) << c.name;
    }
}

// The record is built through real openings. Twenty-one openings a third of a day apart reach the
// count cap of 20 and span more than seven days, so age is the only open condition. At 13 d 23 h
// it fails; one hour more makes exactly 14 days and it passes.
TEST(SupportPromptRecordTest, ARecordBuiltByOpeningsBecomesEligibleAfterFourteenDays) {
    RecordFixture f;
    ensureSupportPromptFirstSeen(f.clock.now(), f.defaults);
    const Date firstSeen = f.clock.now();
    // Three openings a day for a week.
    for (int i = 0; i < 21; ++i) {
        f.open();
        f.clock.advance(kDay / 3);
    }
    f.clock.setNow(firstSeen + 13 * kDay + 23 * 3600);
    EXPECT_FALSE(shouldPresentSupportPrompt(f.clock.now(), f.defaults));
    f.clock.advance(3600);
    EXPECT_TRUE(shouldPresentSupportPrompt(f.clock.now(), f.defaults));
}

// Each showing adds one to the display count and snoozes for 90 days from that moment. One second
// before the snooze ends the prompt stays away; at the end it is allowed again. After the second
// showing the count of 2 blocks it even 1000 days later.
TEST(SupportPromptRecordTest, TwoShowingsNinetyDaysApartAndNoMore) {
    UserDefaults defaults;
    Date now = noon();
    writeEligibleRecord(defaults, now);

    markSupportPromptShown(now, defaults);
    EXPECT_EQ(defaults.integerValue(sp::displayCount), 1);
    EXPECT_EQ(defaults.dateValue(sp::snoozedUntil), now + 90 * kDay);
    EXPECT_FALSE(shouldPresentSupportPrompt(now + 90 * kDay - 1, defaults));
    now = now + 90 * kDay;
    EXPECT_TRUE(shouldPresentSupportPrompt(now, defaults));

    markSupportPromptShown(now, defaults);
    EXPECT_EQ(defaults.integerValue(sp::displayCount), 2);
    EXPECT_FALSE(shouldPresentSupportPrompt(now + 1000 * kDay, defaults));
}

// --- The support page ---

TEST(SupportPromptRecordTest, TheSupportPageSilencesThePromptEvenWithoutAnAddress) {
    // Suppression is written in every case, so the prompt never returns after this choice. The
    // workspace is asked to open only a web address; a missing address or a file address opens
    // nothing.
    const QUrl page(QStringLiteral("https://checkout.example/l/zembo"));
    struct Case {
        const char* name;
        std::optional<QUrl> address;
        std::vector<QUrl> opened;
    };
    const Case cases[] = {
        {"a web address opens", page, {page}},
        {"none configured", std::nullopt, {}},
        {"not a web page", QUrl(QStringLiteral("file:///etc/passwd")), {}},
    };
    for (const Case& c : cases) {
        UserDefaults defaults;
        writeEligibleRecord(defaults, noon());
        testing::RecordingWorkspace workspace;
        openSupportPage(defaults, workspace, c.address);
        EXPECT_EQ(defaults.boolValue(sp::suppressed), true) << c.name;
        EXPECT_EQ(workspace.opened, c.opened) << c.name;
        EXPECT_FALSE(shouldPresentSupportPrompt(noon(), defaults)) << c.name;
    }
}

// An empty function comes back without a usable web address, so a caller can leave the entry out.
// Creating the opener writes nothing; only calling it sets suppression and opens the page once.
TEST(SupportPromptRecordTest, TheSupportEntriesOpenerRecordsTheChoiceAndExistsOnlyWithAnAddress) {
    UserDefaults defaults;
    testing::RecordingWorkspace workspace;
    EXPECT_FALSE(supportPageOpener(defaults, workspace, std::nullopt));
    EXPECT_FALSE(supportPageOpener(defaults, workspace, QUrl(QStringLiteral("file:///etc/passwd"))));

    const QUrl page(QStringLiteral("https://checkout.example/l/zembo"));
    const std::function<void()> open = supportPageOpener(defaults, workspace, page);
    ASSERT_TRUE(open);
    EXPECT_FALSE(defaults.boolValue(sp::suppressed).has_value());
    open();
    EXPECT_EQ(defaults.boolValue(sp::suppressed), true);
    EXPECT_EQ(workspace.opened, std::vector<QUrl>{page});
}

// Only an absolute http or https address survives, after surrounding blanks are trimmed. A missing
// key, blanks only, no scheme, another scheme and a scheme with no host all give nullopt.
TEST(SupportPromptRecordTest, OnlyAnAbsoluteWebAddressIsConfigured) {
    struct Case {
        const char* text;
        std::optional<QUrl> address;
    };
    const Case cases[] = {
        {nullptr, std::nullopt},
        {"   ", std::nullopt},
        {"checkout.example/l/zembo", std::nullopt},
        {"ftp://checkout.example/l/zembo", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"https://", std::nullopt},
        {" https://checkout.example/l/zembo ", QUrl(QStringLiteral("https://checkout.example/l/zembo"))},
        {"http://feedback.example/", QUrl(QStringLiteral("http://feedback.example/"))},
    };
    const QString key = QString::fromLatin1(AppConfig::kSupportPageURL);
    for (const Case& c : cases) {
        std::map<QString, QString> values;
        // A null text leaves the key out of the config entirely, so the missing-key case is tested
        // rather than an empty value.
        if (c.text) values[key] = QString::fromLatin1(c.text);
        EXPECT_EQ(configuredWebAddress(AppConfig(values), key), c.address) << (c.text ? c.text : "(missing)");
    }
}

}  // namespace
}  // namespace zembo
