/*
 * Keeps the support prompt's record in user defaults and decides from it whether the prompt may
 * show. recordSupportPromptPanelOpen ensures the first-seen date, debounces, then bumps the capped
 * count and day list. shouldPresentSupportPrompt reads those same keys. markSupportPromptShown
 * adds a showing and a snooze. supportPageOpener wraps openSupportPage only for an absolute web
 * address.
 */
#include "ui/panel/support_prompt_record.h"

#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "platform/web_address.h"
#include "platform/workspace.h"

#include <limits>

namespace zembo {
namespace {

using namespace supportPromptRecord;

// A counter as stored; absent or of another type reads as 0.
qint64 counter(const UserDefaults& defaults, const QString& key) { return defaults.integerValue(key).value_or(0); }

// Saturating add: at the qint64 maximum the value stays put instead of overflowing.
qint64 incremented(qint64 value) { return value == std::numeric_limits<qint64>::max() ? value : value + 1; }

}  // namespace

qint64 supportPromptDayKey(Date date, const Calendar& calendar) {
    const DateComponents parts = calendar.components(date);
    // The year is widened to 64 bits before the multiply; month 3 and day 14 add 314 to year ×
    // 10000.
    return qint64(parts.year) * 10000 + parts.month * 100 + parts.day;
}

void ensureSupportPromptFirstSeen(Date now, UserDefaults& defaults) {
    // object finds a value of any type, so a stored value of the wrong type still blocks the
    // rewrite.
    if (!defaults.object(keys::supportPrompt::firstSeen)) {
        defaults.setDate(keys::supportPrompt::firstSeen, now);
    }
}

void recordSupportPromptPanelOpen(Date now, UserDefaults& defaults, const Calendar& calendar) {
    ensureSupportPromptFirstSeen(now, defaults);
    // A last opening in the future (the clock was set back) also holds the
    // count until 60 s after it.
    if (const std::optional<Date> last = defaults.dateValue(keys::supportPrompt::lastCountedOpen);
        last && now - *last < kOpenDebounceSeconds) {
        // Example: last counted at 100 s and now at 130 s gives 30 < 60, so nothing is counted and
        // 100 stays stored.
        return;
    }
    defaults.setDate(keys::supportPrompt::lastCountedOpen, now);
    // The count stops at the cap: 20 increments to 21 and is clamped back to 20.
    defaults.setInteger(keys::supportPrompt::openCount,
                        std::min(incremented(counter(defaults, keys::supportPrompt::openCount)), kOpenCountCap));

    const qint64 today = supportPromptDayKey(now, calendar);
    IntegerList days = defaults.integerListValue(keys::supportPrompt::activeDays).value_or(IntegerList());
    if (days.size() >= kActiveDaysCap || days.contains(today)) {
        return;
    }
    // Also replaces a value that was not a list of numbers.
    days.append(today);
    defaults.setIntegerList(keys::supportPrompt::activeDays, days);
}

bool shouldPresentSupportPrompt(Date now, const UserDefaults& defaults) {
    if (defaults.boolValue(keys::supportPrompt::suppressed) == true) {
        return false;
    }
    if (counter(defaults, keys::supportPrompt::displayCount) >= kMaximumShowings) {
        return false;
    }
    // Because the count never exceeds 20, this test requires the cap itself; 19 openings still
    // refuse.
    if (counter(defaults, keys::supportPrompt::openCount) < kOpenCountCap) {
        return false;
    }
    if (defaults.integerListValue(keys::supportPrompt::activeDays).value_or(IntegerList()).size() < kActiveDaysCap) {
        return false;
    }
    const std::optional<Date> firstSeen = defaults.dateValue(keys::supportPrompt::firstSeen);
    if (!firstSeen || now - *firstSeen < kMinimumAgeSeconds) {
        return false;
    }
    const std::optional<Date> snoozedUntil = defaults.dateValue(keys::supportPrompt::snoozedUntil);
    // With no stored snooze the prompt may show; at exactly the snooze's end it may too.
    return !snoozedUntil || now >= *snoozedUntil;
}

void markSupportPromptShown(Date now, UserDefaults& defaults) {
    defaults.setInteger(keys::supportPrompt::displayCount,
                        incremented(counter(defaults, keys::supportPrompt::displayCount)));
    defaults.setDate(keys::supportPrompt::snoozedUntil, now + kSnoozeSeconds);
}

void openSupportPage(UserDefaults& defaults, Workspace& workspace, const std::optional<QUrl>& supportCheckoutURL) {
    defaults.setBool(keys::supportPrompt::suppressed, true);
    if (supportCheckoutURL && isAbsoluteWebAddress(*supportCheckoutURL)) {
        workspace.openURL(*supportCheckoutURL);
    }
}

std::function<void()> supportPageOpener(UserDefaults& defaults, Workspace& workspace,
                                        const std::optional<QUrl>& supportCheckoutURL) {
    if (!supportCheckoutURL || !isAbsoluteWebAddress(*supportCheckoutURL)) {
        return {};
    }
    // defaults and workspace are captured by reference and must outlive the returned function.
    return [&defaults, &workspace, url = *supportCheckoutURL] { openSupportPage(defaults, workspace, url); };
}

}  // namespace zembo
