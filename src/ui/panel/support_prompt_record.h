#pragma once

#include "platform/calendar.h"
#include "platform/date.h"

#include <QUrl>
#include <functional>
#include <optional>

namespace zembo {

class UserDefaults;
class Workspace;

// The support prompt's record in the user defaults ("Zembo.supportPrompt."):
// when the panel was first seen, the counted openings (at most one a minute,
// never above 20), the days they fell on (at most 7), the showings with their
// 90-day snooze, and the flag that silences the prompt for good. A stored
// value of the wrong type counts as absent; a day list holding anything but
// whole numbers counts as empty.
namespace supportPromptRecord {
inline constexpr double kOpenDebounceSeconds = 60;
inline constexpr qint64 kOpenCountCap = 20;
inline constexpr qsizetype kActiveDaysCap = 7;
inline constexpr qint64 kMaximumShowings = 2;
inline constexpr double kMinimumAgeSeconds = 1'209'600;  // 14 days
inline constexpr double kSnoozeSeconds = 7'776'000;      // 90 days
}  // namespace supportPromptRecord

// year × 10000 + month × 100 + day of the instant's local date: 20260314.
qint64 supportPromptDayKey(Date date, const Calendar& calendar);

// Writes now as the first sight of the panel, unless anything (of any type)
// is stored there already.
void ensureSupportPromptFirstSeen(Date now, UserDefaults& defaults);

// Counts one opening of the panel: not within 60 s after the last counted one
// (nor while that lies in the future); the count stops at 20 and the list of
// active days at 7 distinct days, in the order they were first seen.
void recordSupportPromptPanelOpen(Date now, UserDefaults& defaults, const Calendar& calendar = Calendar());

// Whether the prompt may show now, its tests in a fixed order: not
// suppressed, shown fewer than twice, 20 openings, 7 active days, first seen
// at least 14 days ago, and any snooze over.
bool shouldPresentSupportPrompt(Date now, const UserDefaults& defaults);

// One more showing, snoozed for 90 days from now.
void markSupportPromptShown(Date now, UserDefaults& defaults);

// Every "Support Zembo" entry ends here: the prompt is silenced for good,
// then the support page opens in the browser. Without a usable address the
// flag is still set and nothing opens.
void openSupportPage(UserDefaults& defaults, Workspace& workspace, const std::optional<QUrl>& supportCheckoutURL);

// What every "Support Zembo" entry calls: openSupportPage with the address;
// none without a usable address, and then the entries are left out.
std::function<void()> supportPageOpener(UserDefaults& defaults, Workspace& workspace,
                                        const std::optional<QUrl>& supportCheckoutURL);

}  // namespace zembo
