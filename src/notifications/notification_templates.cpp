/*
 * Holds the built-in notification texts, one fixed list per category, and hands a category its
 * list as ZemboNotificationTemplate values. Texts carry brace placeholders such as {total},
 * {networkName} and {speed}, which match field names of ZemboNotificationContext. The fixed lists
 * are converted to QString once, on the first call, and copied out on every request. The
 * speed-test list is instead built on each call from the context's download, upload and latency
 * figures, so its length and order depend on the result.
 */
#include "notifications/notification_templates.h"

#include <algorithm>
#include <array>
#include <span>

namespace zembo {

namespace {

// Built-in texts, one list per category, in the program's own voice. The
// order of every list is fixed: stored template identifiers refer to indexes.
// "Zembo" in a text is the product's name.

// clang-format off
constexpr const char* kDailyUsageSummaryTexts[] = {
    "Today ate {total}. Not tiny, not catastrophic.",
    "{total} today. The graph has posture now.",
    "Daily damage: {total}. Clean, visible, slightly rude.",
    "{total} used today. Not tiny. Noted.",
    "Today is sitting at {total}. Very committed behavior.",
};
// clang-format on

// clang-format off
constexpr const char* kWeeklyUsageSummaryTexts[] = {
    "This week is at {total}. The numbers came dressed.",
    "{total} this week. The graph did not come to play.",
    "Weekly total: {total}. A respectable pile of bytes.",
    "You moved {total} this week. Casual.",
    "{total} this week. That is a real internet footprint.",
};
// clang-format on

// clang-format off
constexpr const char* kMonthlyUsageSummaryTexts[] = {
    "This month is at {total}. Data plans hate clarity.",
    "{total} this month. That is not background noise.",
    "Monthly total: {total}. The data left with confidence.",
    "You used {total} this month. The graph has opinions.",
    "{total} this month. Budget accordingly, legend.",
};
// clang-format on

constexpr const char* kHighUsageDayTexts[] = {
    "Today is heavy at {total}. Subtle as a billboard.",
    "{total} today. The graph is leaning forward.",
    "High usage day detected. {total}, because apparently yes.",
    "Today has reached {total}. The cap, if any, is sweating.",
    "{total} today. This is the loud part of the chart.",
    "{total} used. Heavy use. Hope something worthwhile happened.",
    "{total} used. Heavy use. I hope at least one tab was important.",
    "{total} used. Heavy use. The meter assumes this was all very necessary.",
};

// Seven entries: the first five use no placeholder, and the last two open with {total}, so only
// those two need the context's total.
constexpr const char* kUnusuallyHighUsageTexts[] = {
    "Usage just sped up. Innocent until counted.",
    "Recent data use is louder than usual.",
    "The usage line just got ambitious.",
    "Data is moving faster than your normal pace.",
    "Zembo spotted a spike. Very dramatic, very measurable.",
    "{total} used. Heavy use. Hope it was productive, or at least entertaining.",
    "{total} used. Heavy use. Surely something important happened in those tabs.",
};

// clang-format off
constexpr const char* kSlowNetworkDetectedTexts[] = {
    "{networkName} is crawling at {speed}. Painfully scenic.",
    "{networkName} dropped to {speed}. Send patience.",
    "{networkName} is slow right now. The pixels are walking.",
    "{speed} on {networkName}. Not exactly sprinting.",
    "{networkName} is below its usual pace. Bold choice.",
};
// clang-format on

constexpr const char* kNetworkSpeedRecoveredTexts[] = {
    "{networkName} recovered to {speed}. We may live.",
    "{networkName} is moving again. Character development.",
    "Speed is back on {networkName}. Much less tragic.",
    "{networkName} found its legs at {speed}.",
    "Recovery detected. {networkName} remembered it is internet.",
};

// Every entry names {networkName}, and none uses {total} or {speed}.
constexpr const char* kInternetConnectedTexts[] = {
    "{networkName} is online. Brief disappearance, very dramatic.",
    "{networkName} connected. We'll pretend that was planned.",
    "Back online on {networkName}. Very civil.",
    "{networkName} is live again. Crisis downgraded to mildly annoying.",
    "Connection restored on {networkName}. The plot continues.",
};

// Every entry uses only {networkName}, and four of the five open with it.
constexpr const char* kWifiDisconnectedTexts[] = {
    "{networkName} disconnected. Quiet, finally.",
    "{networkName} is offline. Quiet, finally.",
    "Connection lost on {networkName}. The graph took a breath.",
    "{networkName} dropped. The graph took a breath.",
    "{networkName} went offline. Noted without panic.",
};

// clang-format off
constexpr const char* kEthernetConnectedTexts[] = {
    "Ethernet connected. A cable has entered the chat.",
    "Wired connection is online. Old school, effective.",
    "Ethernet is active. The stable era begins.",
    "Cable detected. Very serious internet behavior.",
    "Ethernet is live. Low drama, high respect.",
};
// clang-format on

constexpr const char* kNetworkSwitchedTexts[] = {
    "{previousNetworkName} to {networkName}. Let's go.",
    "Off with {previousNetworkName}, on with {networkName}. Hope we're not jumping from the frying pan.",
    "{previousNetworkName} handed the baton to {networkName}. Graceful enough.",
    "Now on {networkName}. {previousNetworkName} has left the chat.",
    "Switched from {previousNetworkName} to {networkName}. New lane, new consequences.",
};

// Every entry uses {networkName}. This array fills two slots of kCategoryTexts, so an edit here
// changes both categories' texts, and the stored indexes of both.
constexpr const char* kConnectedToNewNetworkTexts[] = {
    "New network: {networkName}. Fresh data bucket unlocked.",
    "{networkName} joined Zembo. Try to behave.",
    "{networkName} is new here. Interesting choice.",
    "{networkName} appeared. New network, new tiny mystery.",
    "Unrecognized network connected: {networkName}. Interesting.",
};

// Only {networkName} appears, once in each of the five entries.
constexpr const char* kConnectedToKnownNetworkTexts[] = {
    "{networkName} is back. Tiny outage arc complete.",
    "Back on {networkName}. Familiar territory.",
    "{networkName} reconnected. We'll pretend that was graceful.",
    "{networkName} is active again. The plot continues.",
    "Known network restored: {networkName}. No introductions needed.",
};

// Each entry names {networkName}; no byte or speed figure is used, even though the texts talk
// about data cost.
constexpr const char* kHotspotConnectedTexts[] = {
    "Hotspot connected: {networkName}. The expensive lane is open.",
    "{networkName} is live as a hotspot. Count every byte.",
    "Mobile hotspot detected on {networkName}. The data has stakes now.",
    "{networkName} is tethered. Every megabyte just got louder.",
    "Hotspot mode on {networkName}. Suddenly every MB has posture.",
};

// All five use {networkName}, which is the only context field these texts read.
constexpr const char* kConnectionBecameUnstableTexts[] = {
    "{networkName} is fluctuating. Pick a speed, any speed.",
    "{networkName} is unstable. The chart is doing cardio.",
    "Connection on {networkName} is wobbling.",
    "{networkName} has been inconsistent. Very artistic.",
    "Speed swings detected on {networkName}. Smooth it is not.",
};

// clang-format off
constexpr const char* kNewHighestUsageDayTexts[] = {
    "New highest usage day: {total}. Congratulations, sort of.",
    "Today is your biggest data day so far.",
    "Daily usage hit a new high at {total}. Big byte energy.",
    "{total} today. That is a personal record.",
    "New daily high. The graph is trying to look calm.",
};
// clang-format on

constexpr const char* kNewHighestUsageWeekTexts[] = {
    "New highest usage week: {total}. The week chose violence.",
    "This is your biggest week so far.",
    "Weekly usage reached a new high. Subtle? No.",
    "{total} this week. Record territory.",
    "New weekly high. The chart has expanded its ambitions.",
};

// clang-format off
constexpr const char* kNewHighestUsageMonthTexts[] = {
    "New highest usage month: {total}. A full production.",
    "This is your biggest month so far.",
    "Monthly usage reached a new high. Subtle? No.",
    "{total} this month. Record officially annoyed.",
    "New monthly high. The graph is standing up.",
};
// clang-format on

// clang-format off
constexpr const char* kCrossedUsageMilestoneTexts[] = {
    "Usage crossed {total}. Milestone unlocked.",
    "{total} reached. The bytes brought confetti.",
    "{total} reached. Neat, slightly alarming.",
    "Milestone crossed: {total}. No cake, just data.",
    "{total}. That number is now part of the story.",
};
// clang-format on

constexpr const char* kHigherUsageThanYesterdayTexts[] = {
    "Usage is higher than yesterday. Yesterday lost.",
    "You have used more data than yesterday.",
    "Today is ahead of yesterday. The chart noticed.",
    "More data than yesterday. Not subtle.",
    "Today is winning the usage race.",
};

// Seven entries: indexes 0 to 4 carry no placeholder, and indexes 5 and 6 open with {total}.
constexpr const char* kLowerUsageThanYesterdayTexts[] = {
    "Usage is lower than yesterday. Peaceful behavior.",
    "You have used less data than yesterday.",
    "Today is quieter than yesterday. Rare elegance.",
    "Less data than yesterday. The graph approves.",
    "Today is taking it easy, byte-wise.",
    "{total} used. Light use. Suspiciously restrained.",
    "{total} used. Light use. The meter barely had to wake up.",
};

// No entry has a placeholder, so these five texts read the same for any context.
constexpr const char* kHigherUsageThanLastWeekTexts[] = {
    "Usage is higher than last week. The rematch is not close.",
    "This week is ahead of last week.",
    "You have used more data than last week.",
    "Weekly usage is climbing. Again, with feeling.",
    "This week has overtaken last week. Bold pacing.",
};

// Seven entries; only the last two, indexes 5 and 6, use {total}.
constexpr const char* kLowerUsageThanLastWeekTexts[] = {
    "Usage is lower than last week. The graph exhaled.",
    "This week is quieter than last week.",
    "You have used less data than last week.",
    "Weekly usage is behaving. Suspicious, but welcome.",
    "This week is lighter than last week. Nice restraint.",
    "{total} used. Light use. Your data plan got a rare day off.",
    "{total} used. Light use. Quiet little footprint.",
};

// clang-format off
constexpr const char* kMuchHigherUsageThanNormalTimeOfDayTexts[] = {
    "Usage is much higher than usual for this time.",
    "This hour is busier than normal. Very awake.",
    "Current usage is above the usual pattern.",
    "The data graph is loud for this time of day.",
    "This is not your usual rhythm. Zembo checked.",
};
// clang-format on

// clang-format off
constexpr const char* kMuchLowerUsageThanNormalTimeOfDayTexts[] = {
    "Usage is much lower than usual for this time.",
    "This hour is quieter than normal. Suspiciously calm.",
    "Current usage is below the usual pattern.",
    "The data graph is whispering right now.",
    "Less usage than usual. The bytes are resting.",
    "{total} used. Light use. The graph is almost bored.",
    "{total} used. Light use. Minimalist, for once.",
};
// clang-format on

constexpr const char* kFastestNetworkTodayTexts[] = {
    "{networkName} is your fastest network today. Crown it quietly.",
    "Fastest network today: {networkName}. The others tried.",
    "{networkName} is leading today's speed chart.",
    "{networkName} wins the speed lane today.",
    "Today, {networkName} has the pace.",
};

// Each of the five names {networkName}, matching the fastest-network list in length and shape.
constexpr const char* kSlowestNetworkTodayTexts[] = {
    "{networkName} is your slowest network today. Ouch.",
    "Slowest network today: {networkName}. Someone had to be.",
    "{networkName} is trailing today's speed chart.",
    "{networkName} is bringing up the rear.",
    "Today, {networkName} is not in a hurry.",
};

// Each of the five uses {networkName} and nothing else.
constexpr const char* kMostUsedNetworkThisWeekTexts[] = {
    "{networkName} is carrying this week.",
    "Most usage this week is on {networkName}. Main character.",
    "{networkName} leads the weekly usage pile.",
    "{networkName} is doing the heavy lifting this week.",
    "This week's data mostly belongs to {networkName}.",
};

// Each entry uses {networkName}, and the wording follows the weekly list nearly entry for entry.
constexpr const char* kMostUsedNetworkThisMonthTexts[] = {
    "{networkName} is carrying this month.",
    "Most usage this month is on {networkName}. It came prepared.",
    "{networkName} leads the monthly usage pile.",
    "{networkName} is doing the heavy lifting this month.",
    "This month's data mostly belongs to {networkName}.",
};

// {networkName} appears in all five entries.
constexpr const char* kFirstNetworkConnectedTodayTexts[] = {
    "First network today: {networkName}. The opener.",
    "{networkName} started today's tracking.",
    "Zembo first saw {networkName} today.",
    "{networkName} got the first shift today.",
    "Today's first connection was {networkName}.",
};

// {networkName} appears in all five entries.
constexpr const char* kReturnedToFavoriteNetworkTexts[] = {
    "Back on {networkName}. Home turf.",
    "Returned to {networkName}. Familiar speed, familiar drama.",
    "{networkName} is active again. Favorite behavior.",
    "Favorite network restored: {networkName}.",
    "{networkName} is back in charge.",
};

// Each entry uses {speed} and no other placeholder.
constexpr const char* kFastestSpeedRecordedTodayTexts[] = {
    "Fastest speed today: {speed}. Brag responsibly.",
    "New top speed today: {speed}. The dial flexed.",
    "Today peaked at {speed}. Respect.",
    "{speed} is today's fastest reading.",
    "Speed record today: {speed}. Very shiny.",
};

// {speed} appears in each entry, alone.
constexpr const char* kFastestSpeedThisWeekTexts[] = {
    "Fastest speed this week: {speed}. Not bad at all.",
    "Weekly top speed reached {speed}. The dial approves.",
    "This week's fastest reading is {speed}.",
    "{speed} leads the week.",
    "Weekly speed record: {speed}. Put it on the fridge.",
};

// clang-format off
constexpr const char* kSlowestSpeedRecordedTodayTexts[] = {
    "Lowest speed today: {speed}. We saw it.",
    "Today's slowest reading is {speed}. Not ideal.",
    "Speed bottomed out at {speed} today.",
    "{speed} is today's low point. Literally.",
    "Lowest reading: {speed}. The internet blinked.",
};
// clang-format on

constexpr const char* kSpeedConsistentlyGoodTodayTexts[] = {
    "Speed has stayed steady today. Rare plot twist.",
    "{networkName} has been consistent today. Applause withheld, but noted.",
    "Today's speed has been stable. Suspiciously competent.",
    "The connection behaved today. Imagine that.",
    "{networkName} has held a clean pace today.",
};

// clang-format off
constexpr const char* kSpeedUnstableSeveralMinutesTexts[] = {
    "Speed has been unstable for several minutes.",
    "{networkName} is fluctuating again. Tiny roller coaster.",
    "Speed is moving around more than usual.",
    "The connection is wobbling. Zembo has notes.",
    "{networkName} cannot pick a lane right now.",
};
// clang-format on

constexpr const char* kSpeedImprovingTexts[] = {
    "Speed is improving on {networkName}. Character arc.",
    "{networkName} is getting faster. Finally.",
    "Speed is trending up. The dial looks happier.",
    "{networkName} found a little momentum.",
    "The connection is recovering nicely.",
};

// Mixed: indexes 1 and 3 use {networkName}, and the other three have no placeholder.
constexpr const char* kSpeedBelowUsualAverageTexts[] = {
    "Speed is below your usual average. Unimpressed.",
    "{networkName} is under its normal speed.",
    "Current speed is lower than usual. Zembo is side-eyeing it.",
    "{networkName} is slower than its own reputation.",
    "Speed is under baseline. Not a crisis, just annoying.",
};

// clang-format off
constexpr const char* kMorningUsageRecapTexts[] = {
    "Yesterday used {total}. The meter kept receipts.",
    "Morning recap: {total} yesterday. Clean little receipt.",
    "Yesterday moved {total}. The graph has context now.",
    "{total} yesterday. Good morning to the evidence.",
    "Yesterday closed at {total}. The bytes have spoken.",
};
// clang-format on

constexpr const char* kAfternoonUsageRecapTexts[] = {
    "Afternoon usage: {total}. The middle of the day got busy.",
    "You used {total} this afternoon.",
    "Afternoon recap: {total}. Lunch hour had bandwidth.",
    "{total} this afternoon. Lunch hour had bandwidth.",
    "Afternoon total is {total}. Still very online.",
};

// clang-format off
constexpr const char* kEveningUsageRecapTexts[] = {
    "Evening usage: {total}. Prime time had bandwidth.",
    "You used {total} this evening.",
    "Evening recap: {total}. The data did not sleep early.",
    "{total} this evening. Night mode, byte edition.",
    "Evening total is {total}. The night is still young.",
};
// clang-format on

// clang-format off
constexpr const char* kEndOfDaySummaryTexts[] = {
    "End-of-day usage: {total}. Case closed.",
    "Today closed at {total}. The bytes have rested their case.",
    "Daily total finished at {total}. Clean exit.",
    "End-of-day total: {total}. The graph can rest.",
    "{total} today. The day did numbers.",
};
// clang-format on

// clang-format off
constexpr const char* kWeekendSummaryTexts[] = {
    "Weekend usage: {total}. Leisure, but metered.",
    "You used {total} this weekend.",
    "Weekend recap: {total}. The couch had Wi-Fi.",
    "{total} this weekend. Relaxation with throughput.",
    "Weekend total is {total}. Very online behavior.",
};
// clang-format on

// clang-format off
constexpr const char* kMonthlyWrapUpTexts[] = {
    "Monthly wrap-up: {total}. The graph is dramatic.",
    "This month closed at {total}. The graph had range.",
    "Monthly usage finished at {total}. Neatly contained.",
    "{total} this month. Zembo brought closure.",
    "Month wrapped at {total}. Data, documented.",
};
// clang-format on

constexpr const char* kOnThisDayComparisonTexts[] = {
    "On this day, usage is at {total}. History has bandwidth.",
    "Today's comparison is ready. The past has entered the room.",
    "Zembo has a comparison for today. Time travel, but useful.",
    "{total} today against the archive. Interesting.",
    "Usage comparison ready. The calendar has receipts.",
};

// No placeholders: the amount is written into every text rather than filled in.
constexpr const char* kTransferredOneTBSinceInstallTexts[] = {
    "You have transferred 1 TB since installing Zembo. Massive.",
    "1 TB transferred so far. Massive little number.",
    "Lifetime usage reached 1 TB. Big byte ceremony.",
    "1 TB transferred. That is a lot of very small things.",
    "Lifetime usage hit 1 TB. Respectfully huge.",
};

// No placeholders; the count of ten is fixed in the wording.
constexpr const char* kConnectedToTenNetworksTexts[] = {
    "You have connected to 10 networks. Social butterfly.",
    "Zembo now knows 10 networks. Quite the collection.",
    "Network count reached 10. The address book is growing.",
    "Ten networks connected. Someone gets around.",
    "That is 10 networks. The app has range.",
};

// {networkName} appears in all five entries.
constexpr const char* kNetworkShareThisMonthTexts[] = {
    "{networkName} is carrying most of this month's usage.",
    "{networkName} leads this month's usage. Main pipeline energy.",
    "Most monthly usage is on {networkName}. The favorite child.",
    "{networkName} owns the monthly chart right now.",
    "This month mostly belongs to {networkName}.",
};

// None of the five uses a placeholder.
constexpr const char* kHotspotShareThisWeekTexts[] = {
    "Hotspot usage is a major part of this week. Expensive little hero.",
    "Hotspot data is high this week. Watch that lane.",
    "This week's hotspot share is worth checking.",
    "The hotspot is doing serious work this week.",
    "Mobile data has been busy. Zembo noticed.",
};

// clang-format off
constexpr const char* kConnectedForEightHoursTodayTexts[] = {
    "You have been connected for 8 hours today. Commitment.",
    "Connection time reached 8 hours today.",
    "Zembo has tracked 8 hours online today. Very present.",
    "Eight hours connected. The internet saw you.",
    "Online for 8 hours today. Zembo kept the seat warm.",
};
// clang-format on

constexpr const char* kQuietestDayThisMonthTexts[] = {
    "This is the quietest day this month. Whisper mode.",
    "Usage is at a monthly low today.",
    "Today is your lightest usage day this month. Elegant restraint.",
    "Monthly low detected. The graph is almost bored.",
    "Quietest day this month. Rare, peaceful, documented.",
    "{total} used. Light use. The data plan can breathe.",
    "{total} used. Light use. Tiny footprint, suspicious discipline.",
};

// Seven entries; indexes 5 and 6 begin with {total}, and the rest have none.
constexpr const char* kBusiestDayThisMonthTexts[] = {
    "This is the busiest day this month. The chart is sweating.",
    "Usage is at a monthly high today.",
    "Today is your heaviest usage day this month.",
    "Monthly high detected. The bytes came in loud.",
    "Busiest day this month. The graph brought drama.",
    "{total} used. Heavy use. Hope something worthwhile happened.",
    "{total} used. Heavy use. If this was all scrolling, we need to talk.",
};

// Remarks that follow the speed-test prefix, by result.
// clang-format off
constexpr const char* kSlowRemarks[] = {
    "Technically connected, emotionally absent.",
    "The packets are walking.",
    "Not dead, just deeply unserious.",
    "The internet is thinking about it.",
    "Character-building bandwidth.",
    "Less speed, more suggestion.",
};
// clang-format on

constexpr const char* kMediumRemarks[] = {
    "Perfectly serviceable.",
    "Not heroic, not embarrassing.",
    "Internet with a steady job.",
    "Fine. Annoyingly hard to complain about.",
    "The connection did the assignment.",
    "Acceptable. No parade required.",
};

// clang-format off
constexpr const char* kFastRemarks[] = {
    "The network is showing off now.",
    "Suspiciously competent.",
    "Someone fed the router confidence.",
    "The dial gets to flex.",
    "Fast enough to act smug.",
    "The internet remembered it has a job.",
};
// clang-format on

// clang-format off
constexpr const char* kHighLatencyRemarks[] = {
    "The network answers after a dramatic pause.",
    "Very thoughtful. Too thoughtful.",
    "The connection heard you, eventually.",
    "Video calls may develop personality.",
    "Fine for browsing, spicy for gaming.",
};
// clang-format on

// clang-format off
constexpr const char* kWeakUploadRemarks[] = {
    "Uploads are moving with caution.",
    "Sending files may require snacks.",
    "The cloud can wait, apparently.",
    "Not exactly courier energy.",
    "Fine, if patience is part of the plan.",
};
// clang-format on

using TextList = std::span<const char* const>;

// Indexed by category. The unrecognised-network announcement shares the
// new-network list; the speed-test list is composed per result.
const std::array<TextList, kNotificationCategoryCount> kCategoryTexts = {
    TextList(kDailyUsageSummaryTexts),
    TextList(kWeeklyUsageSummaryTexts),
    TextList(kMonthlyUsageSummaryTexts),
    TextList(kHighUsageDayTexts),
    TextList(kUnusuallyHighUsageTexts),
    TextList(kSlowNetworkDetectedTexts),
    TextList(kNetworkSpeedRecoveredTexts),
    TextList(),  // speedTestComplete
    TextList(kInternetConnectedTexts),
    TextList(kWifiDisconnectedTexts),
    TextList(kEthernetConnectedTexts),
    TextList(kNetworkSwitchedTexts),
    TextList(kConnectedToNewNetworkTexts),
    TextList(kConnectedToKnownNetworkTexts),
    TextList(kHotspotConnectedTexts),
    TextList(kConnectionBecameUnstableTexts),
    TextList(kNewHighestUsageDayTexts),
    TextList(kNewHighestUsageWeekTexts),
    TextList(kNewHighestUsageMonthTexts),
    TextList(kCrossedUsageMilestoneTexts),
    TextList(kHigherUsageThanYesterdayTexts),
    TextList(kLowerUsageThanYesterdayTexts),
    TextList(kHigherUsageThanLastWeekTexts),
    TextList(kLowerUsageThanLastWeekTexts),
    TextList(kMuchHigherUsageThanNormalTimeOfDayTexts),
    TextList(kMuchLowerUsageThanNormalTimeOfDayTexts),
    TextList(kFastestNetworkTodayTexts),
    TextList(kSlowestNetworkTodayTexts),
    TextList(kMostUsedNetworkThisWeekTexts),
    TextList(kMostUsedNetworkThisMonthTexts),
    TextList(kFirstNetworkConnectedTodayTexts),
    TextList(kConnectedToNewNetworkTexts),  // connectedToUnrecognizedNetwork
    TextList(kReturnedToFavoriteNetworkTexts),
    TextList(kFastestSpeedRecordedTodayTexts),
    TextList(kFastestSpeedThisWeekTexts),
    TextList(kSlowestSpeedRecordedTodayTexts),
    TextList(kSpeedConsistentlyGoodTodayTexts),
    TextList(kSpeedUnstableSeveralMinutesTexts),
    TextList(kSpeedImprovingTexts),
    TextList(kSpeedBelowUsualAverageTexts),
    TextList(kMorningUsageRecapTexts),
    TextList(kAfternoonUsageRecapTexts),
    TextList(kEveningUsageRecapTexts),
    TextList(kEndOfDaySummaryTexts),
    TextList(kWeekendSummaryTexts),
    TextList(kMonthlyWrapUpTexts),
    TextList(kOnThisDayComparisonTexts),
    TextList(kTransferredOneTBSinceInstallTexts),
    TextList(kConnectedToTenNetworksTexts),
    TextList(kNetworkShareThisMonthTexts),
    TextList(kHotspotShareThisWeekTexts),
    TextList(kConnectedForEightHoursTodayTexts),
    TextList(kQuietestDayThisMonthTexts),
    TextList(kBusiestDayThisMonthTexts),
};

// Placed before every speed-test remark; the trailing space separates it from the remark. Its
// {upload} and {latency} are the only uses of those two placeholders in this file.
constexpr const char* kSpeedTestPrefix = "Speed test: {speed} down, {upload} up, {latency} ping. ";

// A download at or above this picks the fast remarks.
constexpr double kFastDownloadMbps = 50.0;
// A download below this picks the slow remarks; anything between the two picks the medium ones.
constexpr double kSlowDownloadMbps = 5.0;
// A latencyMs at or above this adds the high-latency remarks.
constexpr std::int64_t kHighLatencyMs = 100;
// An upload below this share of the download counts as weak, unless the floor below is higher.
constexpr double kWeakUploadShare = 0.18;
// The weak-upload bar never drops under this, so even slow downloads flag uploads below 2.
constexpr double kWeakUploadFloorMbps = 2.0;

// Appends one template per text, in the list's order, each decoded from UTF-8 with the prefix in
// front; the template's second field is left as an empty QString. Called without a prefix, each
// text is taken unchanged.
void appendTexts(std::vector<ZemboNotificationTemplate>& out, TextList texts, const QString& prefix = {}) {
    // An empty span, as in the speed-test slot, appends nothing.
    for (const char* text : texts) {
        out.push_back({prefix + QString::fromUtf8(text), QString()});
    }
}

// The fixed lists converted once; callers get copies.
const std::array<std::vector<ZemboNotificationTemplate>, kNotificationCategoryCount>& fixedLists() {
    // A function-local static: built on the first call, after which every call returns the same
    // array; C++ makes that first initialisation thread-safe.
    static const auto lists = [] {
        std::array<std::vector<ZemboNotificationTemplate>, kNotificationCategoryCount> result;
        // Position i is later looked up by indexOf(category), so kCategoryTexts must list the
        // categories in index order. Its 54 entries must line up one for one: a shorter
        // initializer list would leave the trailing slots as empty spans, and those categories
        // with no texts.
        for (std::size_t i = 0; i < result.size(); ++i) {
            // The speed-test slot is converted too but stays empty, because its span is empty;
            // templatesForCategory never reads it.
            appendTexts(result[i], kCategoryTexts[i]);
        }
        // Returned by value from the lambda, so the static array owns every converted vector.
        return result;
    }();
    // A reference to the static, valid for the rest of the program's run.
    return lists;
}

}  // namespace

// Returns the category's list by value: a copy of the cached vector for a fixed list, or a freshly
// built one for the speed test.
std::vector<ZemboNotificationTemplate> templatesForCategory(ZemboNotificationCategory category,
                                                            const ZemboNotificationContext& context) {
    // Checked first because this category's cached list is empty; the context is read only in this
    // branch.
    if (category == ZemboNotificationCategory::speedTestComplete) {
        return speedTestTemplates(context);
    }
    // indexOf must stay below the array's size, because std::array's operator[] does no bounds
    // check.
    return fixedLists()[static_cast<std::size_t>(indexOf(category))];
}

// Builds the speed-test list from one band of download remarks plus, where they apply, latency and
// upload remarks, each behind kSpeedTestPrefix. Example: 30 down, 4 up and 120 ms give 6 medium, 5
// latency and 5 upload remarks, 16 in all, in that order.
std::vector<ZemboNotificationTemplate> speedTestTemplates(const ZemboNotificationContext& context) {
    // A missing download speed counts as 0, so it lands in the slow band.
    const double speed = context.speedMbps.value_or(0.0);
    // A missing upload becomes 0, which skips the upload check below instead of calling the upload
    // weak.
    const double upload = context.uploadMbps.value_or(0.0);
    // Converted once per call and shared by every remark appended below.
    const QString prefix = QString::fromUtf8(kSpeedTestPrefix);

    std::vector<ZemboNotificationTemplate> result;
    // Bands: below 5 is slow, 50 and above is fast, and anything between, exactly 5 included, is
    // medium. Exactly one band's six remarks always lead the list.
    if (speed < kSlowDownloadMbps) {
        appendTexts(result, kSlowRemarks, prefix);
    } else if (speed >= kFastDownloadMbps) {
        appendTexts(result, kFastRemarks, prefix);
    } else {
        appendTexts(result, kMediumRemarks, prefix);
    }
    // A missing latency adds nothing; exactly 100 already counts as high.
    if (context.latencyMs && *context.latencyMs >= kHighLatencyMs) {
        appendTexts(result, kHighLatencyRemarks, prefix);
    }
    // Only a positive upload is judged, so a test without an upload figure never draws upload
    // remarks.
    if (upload > 0) {
        // The bar is 18% of the download but never below 2: 8 down gives max(1.44, 2) = 2, and 30
        // down gives 5.4.
        const double threshold = std::max(speed * kWeakUploadShare, kWeakUploadFloorMbps);
        // Strictly below: with 30 down, an upload of 5.4 is not weak but 5.3 is.
        if (upload < threshold) {
            appendTexts(result, kWeakUploadRemarks, prefix);
        }
    }
    // The list holds 6 entries when only a band applies and 16 when the band, latency and upload
    // remarks all apply.
    return result;
}

}  // namespace zembo
