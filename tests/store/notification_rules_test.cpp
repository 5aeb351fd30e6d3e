/*
 * Drives the telemetry store through scripted time, byte counters and path updates, and checks
 * which notifications it asks a recording centre to post. RulesWorld owns the fake machine, the
 * centre and the store; create() must come after the network is set up, because starting the store
 * takes its first look and may post at once. Each helper first moves the cumulative counters, then
 * advances the clock, then runs a tick or the path handler, then runs posted work, so checks see
 * posts already recorded. Settings and remembered milestones live in the shared defaults, which
 * tests seed before create() and read back afterwards.
 */
#include "store/network_telemetry_store.h"

#include "fake_clock.h"
#include "fake_network_platform.h"
#include "fake_machine.h"
#include "fake_notification_service.h"
#include "manual_scheduler.h"
#include "notifications/zembo_notification_center.h"
#include "qt_printers.h"
#include "recording_analytics_tracker.h"
#include "recording_product_analytics.h"
#include "scripted_random.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using testing::FakeClock;
using testing::ManualScheduler;
using Category = ZemboNotificationCategory;

// Every wall-clock time set by at() is read in this zone, so hours in the recap and summary tests
// are local times there.
const QTimeZone& kBerlin = testing::kStoreTestZone;

// A service that never answers: the recording centre below stands in for the whole centre.
using testing::SilentNotificationService;

// Keeps what the rules asked to post, in order.
class RecordingNotificationCenter final : public ZemboNotificationCenter {
public:
    // One recorded call to notify(), kept with its full context so tests can check names, labels,
    // status and totals.
    struct Post {
        Category category;
        ZemboNotificationContext context;
    };
    explicit RecordingNotificationCenter(Dependencies deps) : ZemboNotificationCenter(deps) {}
    // Only counts the calls; the launch test expects exactly one after create().
    void requestAuthorizationIfNeeded() override { ++authorizationChecks; }
    void notify(Category category, const ZemboNotificationContext& context) override {
        // Appends in call order, so index checks such as posts[1] rely on the store posting
        // synchronously once scheduled work has run.
        posts.push_back({category, context});
    }
    // Projects the posts onto their categories for whole-sequence comparisons.
    std::vector<Category> categories() const {
        std::vector<Category> out;
        for (const auto& p : posts) out.push_back(p.category);
        return out;
    }
    std::vector<Post> posts;
    int authorizationChecks = 0;
};

using testing::FakePathMonitor;

// One machine with scripted counters, a store and the recording centre.
struct RulesWorld : testing::FakeMachine {
    testing::RecordingAnalyticsTracker tracker;
    testing::ScriptedRandom random;
    bool inFlight = false;
    SilentNotificationService service;
    // Built from the same defaults, clock, scheduler and analytics that the store later gets, so
    // settings seeded through defaults reach both.
    RecordingNotificationCenter center{{service, defaults, clock, scheduler, random, analytics, inFlight, tracker}};
    // Empty until create(); helpers that tick or update the path need it to exist.
    std::unique_ptr<NetworkTelemetryStore> store;
    // Running totals pushed to the primary interface; tickAfter adds to them, so the store sees
    // only the increase since its last reading.
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    // Interface whose counters setCounters() publishes; it switches between wlan0 and eth0.
    QString primary;

    // Joins a Wi-Fi network on wlan0 (a new interface name each time the
    // network changes would also do; the same interface needs a path update).
    void joinWiFi(const QString& ssid, const QString& gateway = QStringLiteral("192.0.2.1")) {
        // The BSSID is fixed, so joining a different SSID on the same interface changes only the
        // name the store reads.
        primary = QStringLiteral("wlan0");
        wifi.interfaces = {{primary, ssid, QStringLiteral("aa:bb:cc:dd:ee:01")}};
        routeThrough(primary, gateway);
        // Republishes the running totals under the new interface name, or the store would read no
        // counters there.
        setCounters();
    }
    void joinEthernet() {
        primary = QStringLiteral("eth0");
        // Clearing the Wi-Fi list leaves only the wired route, so the store has no SSID to name
        // the network by.
        wifi.interfaces.clear();
        routeThrough(primary, QStringLiteral("198.51.100.1"));
        setCounters();
    }
    // Sends both totals for the primary interface only; an earlier interface drops out of the
    // counters.
    void setCounters() { setInterfaceCounters({{primary, received, sent}}); }

    void create() {
        auto deps = dependencies();
        // Swaps in the recording centre, so the store posts there instead of the default from
        // dependencies().
        deps.notifications = &center;
        store = std::make_unique<NetworkTelemetryStore>(deps);
        store->start();
        // Runs work queued during start(), which includes the launch announcement the first test
        // checks.
        scheduler.runPosted();
    }

    // One tick after the given seconds, moving the given bytes; posts run.
    void tickAfter(double seconds, std::uint64_t receivedBytes = 0, std::uint64_t sentBytes = 0) {
        // Counters change before the clock moves, so the store's tick sees the bytes as traffic
        // over the elapsed interval.
        received += receivedBytes;
        sent += sentBytes;
        setCounters();
        clock.advance(seconds);
        store->tick();
        scheduler.runPosted();
    }
    // A path update: reachable or not, with a fresh look at the network.
    void pathUpdate(bool reachable, double seconds = 1.0) {
        // Publishes the counters first so the path handler reads a consistent snapshot after the
        // clock moves.
        setCounters();
        clock.advance(seconds);
        pathMonitor.handler(reachable);
        scheduler.runPosted();
    }
    // Defaults give 11 March 2026, the date that appears as "2026-3-11" in milestone and recap
    // keys.
    void at(int hour, int minute, int day = 11, int month = 3, int year = 2026) {
        clock.setNow(Calendar(kBerlin).date(year, month, day, hour, minute));
    }

    // Ticks every two seconds at a rate in Mbps (both directions given), for the given seconds.
    void ticksAt(double downMbps, double upMbps, double seconds) {
        // One tick per 2 s: seconds = 2 gives one tick and seconds = 100 gives fifty.
        for (double elapsed = 0; elapsed < seconds; elapsed += 2.0) {
            // 1 Mbps is 125,000 bytes/s, so a 2 s tick moves Mbps × 250,000 bytes; 0.5 Mbps gives
            // 125,000 bytes per tick.
            tickAfter(2.0, static_cast<std::uint64_t>(downMbps * 250'000),
                      static_cast<std::uint64_t>(upMbps * 250'000));
        }
    }
    std::size_t count(Category category) const {
        return static_cast<std::size_t>(std::count_if(center.posts.begin(), center.posts.end(),
                                                      [&](const auto& p) { return p.category == category; }));
    }
    // Keeps only the listed categories, in posting order, so tests can ignore unrelated posts such
    // as the launch announcement.
    std::vector<Category> postsAmong(std::initializer_list<Category> wanted) const {
        std::vector<Category> out;
        for (const auto& p : center.posts) {
            if (std::find(wanted.begin(), wanted.end(), p.category) != wanted.end()) out.push_back(p.category);
        }
        return out;
    }
    // Sorted so comparisons do not depend on the order in which the store appended entries; an
    // absent key reads as empty.
    QStringList knownNetworks() const {
        QStringList list = defaults.stringListValue("Zembo.notifications.knownNetworks").value_or(QStringList());
        list.sort();
        return list;
    }
};

// Adds gtest's Test base to the world; table tests instead make a fresh RulesWorld per case, so no
// state leaks between cases.
struct RulesFixture : ::testing::Test, RulesWorld {};

using Categories = std::vector<Category>;

// ---- Connection and network changes ----

TEST_F(RulesFixture, LaunchAnnouncesTheNetworkOnceAndAsksForPermission) {
    joinWiFi("Office");
    create();
    // Permission is asked once while starting, before any tick.
    EXPECT_EQ(center.authorizationChecks, 1);
    // The first tick records the state: no loss, regain or switch, only the first sighting.
    EXPECT_EQ(center.categories(), Categories{Category::connectedToNewNetwork});
    EXPECT_EQ(center.posts[0].context.networkName, "Office");
    tickAfter(2);
    tickAfter(2);
    EXPECT_EQ(center.posts.size(), 1u);
    // Networks are remembered as a lowercased "kind|name" key.
    EXPECT_EQ(knownNetworks(), QStringList{"wifi|office"});
}

TEST_F(RulesFixture, NetworkKnownFromAnEarlierRunIsAnnouncedAsKnown) {
    // Seeding the remembered list before create() makes the first sighting count as known.
    defaults.setStringList("Zembo.notifications.knownNetworks", {"wifi|office"});
    joinWiFi("Office");
    create();
    EXPECT_EQ(center.categories(), Categories{Category::connectedToKnownNetwork});
}

TEST_F(RulesFixture, SwitchingNetworksNamesBothAndNeverCountsAsAConnection) {
    joinWiFi("Office");
    create();
    joinWiFi("Home");
    // A reachable update after the SSID change is what makes the store notice the switch on the
    // same interface.
    pathUpdate(true);
    joinWiFi("Office");
    pathUpdate(true);
    EXPECT_EQ(center.categories(),
              (Categories{Category::connectedToNewNetwork, Category::networkSwitched, Category::networkSwitched}));
    EXPECT_EQ(center.posts[1].context.previousNetworkName, "Office");
    EXPECT_EQ(center.posts[1].context.networkName, "Home");
    EXPECT_EQ(center.posts[2].context.previousNetworkName, "Home");
    // Switching still remembers each network it reaches.
    EXPECT_EQ(knownNetworks(), (QStringList{"wifi|home", "wifi|office"}));
}

TEST_F(RulesFixture, LossNamesTheLastNetworkAndIsPostedOnce) {
    joinWiFi("Office");
    create();
    // Two unreachable updates and a later tick still produce a single loss post.
    pathUpdate(false);
    pathUpdate(false);
    tickAfter(2);
    ASSERT_EQ(center.categories(), (Categories{Category::connectedToNewNetwork, Category::wifiDisconnected}));
    EXPECT_EQ(center.posts[1].context.networkName, "Office");
    EXPECT_EQ(center.posts[1].context.networkLabel, "Office");
    EXPECT_EQ(center.posts[1].context.status, "Disconnected");
}

TEST_F(RulesFixture, LossBeforeAnySpecificNetworkStaysDisconnected) {
    joinWiFi("Office");
    // Without SSID and BSSID the link has no specific name, so nothing is announced or remembered.
    wifi.interfaces[0].ssid.reset();  // a Wi-Fi link whose name is unknown
    wifi.interfaces[0].bssid.reset();
    create();
    EXPECT_TRUE(center.posts.empty()) << "a generic name is never announced";
    EXPECT_TRUE(knownNetworks().isEmpty());
    pathUpdate(false);
    ASSERT_EQ(center.categories(), Categories{Category::wifiDisconnected});
    // With no earlier named network, the loss falls back to the generic "Disconnected" name.
    EXPECT_EQ(center.posts[0].context.networkName, "Disconnected");
}

// A regain picks its category from the network's kind and whether it was seen before.
TEST_F(RulesFixture, RegainCategoryFollowsKindAndHistory) {
    // Each case regains a connection after a loss; known is the remembered list, style the
    // frequency setting, expected the third post.
    struct Case {
        const char* name;
        std::function<void(RulesWorld&)> join;
        QStringList known;
        const char* style;
        Category expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"known Wi-Fi", [](RulesWorld& f) { f.joinWiFi("Cafe"); }, {"wifi|cafe"}, "normal",
         Category::connectedToKnownNetwork},
        {"new Wi-Fi", [](RulesWorld& f) { f.joinWiFi("Cafe"); }, {}, "normal", Category::connectedToNewNetwork},
        {"new hotspot", [](RulesWorld& f) { f.joinWiFi("Phone", "172.20.10.1"); }, {}, "normal",
         Category::hotspotConnected},
        {"known hotspot", [](RulesWorld& f) { f.joinWiFi("Phone", "172.20.10.1"); }, {"hotspot|phone"}, "normal",
         Category::connectedToKnownNetwork},
        {"Ethernet, known", [](RulesWorld& f) { f.joinEthernet(); }, {"ethernet|gateway:198.51.100.1"}, "normal",
         Category::ethernetConnected},
        {"tobrin", [](RulesWorld& f) { f.joinWiFi("Cafe"); }, {"wifi|cafe"}, "tobrin", Category::internetConnected},
        {"tobrin hotspot", [](RulesWorld& f) { f.joinWiFi("Phone", "172.20.10.1"); }, {}, "tobrin",
         Category::internetConnected},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case, since the fixture's own world is left unused here.
        RulesWorld f;
        f.defaults.setString("Zembo.settings.notificationFrequency", c.style);
        f.defaults.setStringList("Zembo.notifications.knownNetworks", c.known);
        f.joinWiFi("Office");
        f.create();
        f.pathUpdate(false);
        c.join(f);
        f.pathUpdate(true);
        // Posts are the launch announcement, the loss and the regain, in that order.
        ASSERT_EQ(f.center.posts.size(), 3u);
        EXPECT_EQ(f.center.posts[1].category, Category::wifiDisconnected);
        EXPECT_EQ(f.center.posts[2].category, c.expected);
    }
}

// Under "tobrin", first sighting posts internetConnected, while switches and losses keep their own
// categories.
TEST_F(RulesFixture, TobrinKeepsLossesAndSwitches) {
    defaults.setString("Zembo.settings.notificationFrequency", "tobrin");
    joinWiFi("Office");
    create();
    joinWiFi("Home");
    pathUpdate(true);
    pathUpdate(false);
    EXPECT_EQ(center.categories(),
              (Categories{Category::internetConnected, Category::networkSwitched, Category::wifiDisconnected}));
}

TEST_F(RulesFixture, FirstSightedHotspotIsAnnouncedAsHotspotEvenWhenKnown) {
    defaults.setStringList("Zembo.notifications.knownNetworks", {"hotspot|phone"});
    joinWiFi("Phone", "172.20.10.1");
    create();
    // At launch a remembered hotspot still posts hotspotConnected, unlike the regain table, where
    // a known hotspot posts connectedToKnownNetwork.
    EXPECT_EQ(center.categories(), Categories{Category::hotspotConnected});
}

TEST_F(RulesFixture, SwitchedOffNetworkChangesStillRememberNetworks) {
    // Turning off network-change posts silences switches, losses and regains, but the store still
    // remembers every network it reaches.
    defaults.setBool("Zembo.settings.notificationNetworkChanges", false);
    joinWiFi("Office");
    create();
    joinWiFi("Home");
    pathUpdate(true);
    pathUpdate(false);
    joinWiFi("Cafe");
    pathUpdate(true);
    EXPECT_TRUE(center.posts.empty());
    EXPECT_EQ(knownNetworks(), (QStringList{"wifi|cafe", "wifi|home", "wifi|office"}));
}

// ---- Speed alerts ----

TEST_F(RulesFixture, SlowNetworkAlertsOnceAfterNinetySecondsAndRecoversAtFour) {
    joinWiFi("Office");
    create();
    // Drops the launch announcement so later checks see only speed posts.
    center.posts.clear();
    // The first slow tick lands one 2 s step after now; the 90 s are counted from there.
    const Date firstSlow = clock.now() + 2.0;
    std::optional<Date> alertedAt;
    // Stops at the first tick whose alert is recorded; 60 iterations of 2 s allow up to 120 s.
    for (int i = 0; i < 60 && !alertedAt; ++i) {
        ticksAt(0.5, 0.0, 2);
        if (count(Category::slowNetworkDetected) == 1) alertedAt = clock.now();
    }
    ASSERT_TRUE(alertedAt);
    EXPECT_EQ(*alertedAt - firstSlow, 90.0);
    // Staying slow after the alert posts nothing more for the same episode.
    ticksAt(0.5, 0.0, 20);
    ticksAt(0.0, 0.0, 4);  // idle: not an end of the episode
    ticksAt(3.9, 0.0, 4);  // better, but not recovered
    ticksAt(0.5, 0.0, 100);
    EXPECT_EQ(center.categories(), Categories{Category::slowNetworkDetected});
    // A single 4.0 Mbps tick ends the episode, while the 3.9 Mbps ticks above did not; the
    // recovery names the network.
    ticksAt(4.0, 0.0, 2);
    EXPECT_EQ(center.categories(), (Categories{Category::slowNetworkDetected, Category::networkSpeedRecovered}));
    EXPECT_EQ(center.posts[1].context.networkName, "Office");
}

// A tick that is not slow restarts the count of slow time.
TEST_F(RulesFixture, InterruptedSlowRunRestartsTheCount) {
    // One interrupting tick between two slow stretches; restarts says whether the slow count
    // starts over.
    struct Case {
        double down;
        double up;
        bool restarts;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {0.05, 0.0, true},  // idle, not slow
        {1.0, 0.0, true},   // the upper bound is not slow
        {2.0, 0.0, true},
        {0.0, 0.0, true},
        {0.2, 1.5, true},   // the larger rate counts
        {0.9, 0.0, false},
        {0.0, 0.5, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.down << "/" << c.up);
        RulesWorld f;
        f.joinWiFi("Office");
        f.create();
        const Date start = f.clock.now();
        // Thirty slow ticks end 60 s after start, short of the 90 s needed, so no alert comes
        // before the interruption.
        f.ticksAt(0.5, 0.0, 60);
        f.ticksAt(c.down, c.up, 2);
        std::optional<double> alertAfter;
        // Up to 200 s of further slow ticks, enough for either expected alert time.
        for (int i = 0; i < 100 && !alertAfter; ++i) {
            f.ticksAt(0.5, 0.0, 2);
            if (f.count(Category::slowNetworkDetected) == 1) alertAfter = f.clock.now() - start;
        }
        ASSERT_TRUE(alertAfter);
        // The run starts at 2 s, or again at 64 s after the interruption at 62 s.
        EXPECT_EQ(*alertAfter, c.restarts ? 154.0 : 92.0);
    }
}

TEST_F(RulesFixture, TobrinDetectsAndClearsSilently) {
    defaults.setString("Zembo.settings.notificationFrequency", "tobrin");
    joinWiFi("Office");
    create();
    center.posts.clear();
    // Under "tobrin" the episode is detected after 90 s without a post.
    ticksAt(0.5, 0.0, 100);
    EXPECT_TRUE(center.posts.empty());
    defaults.setString("Zembo.settings.notificationFrequency", "normal");
    // Back on "normal", the same episode does not alert again; the recovery below still posts.
    ticksAt(0.5, 0.0, 100);
    EXPECT_TRUE(center.posts.empty()) << "the episode was already detected";
    ticksAt(4.0, 0.0, 2);
    EXPECT_EQ(center.categories(), Categories{Category::networkSpeedRecovered});
}

TEST_F(RulesFixture, LosingTheConnectionEndsAnEpisodeWithoutRecovery) {
    joinWiFi("Office");
    create();
    ticksAt(0.5, 0.0, 100);
    ASSERT_EQ(count(Category::slowNetworkDetected), 1u);
    pathUpdate(false);
    pathUpdate(true);
    // After the loss, even a fast 8 Mbps tick posts no recovery, since the loss already ended the
    // episode.
    ticksAt(8.0, 0.0, 2);
    EXPECT_EQ(count(Category::networkSpeedRecovered), 0u);
}

// ---- Usage milestones ----

constexpr std::uint64_t kMB = 1'000'000;

// Milestones are counted from the bytes added after start, on a wired network so no network names
// get in the way.
TEST_F(RulesFixture, DailyCheckpointsPostOnceEachAndAJumpPostsTheHighest) {
    joinEthernet();
    create();
    // The remembered checkpoint is stored per day under a key that ends with the date.
    const QString key = "Zembo.notifications.dailyUsageCheckpointMilestone.2026-3-11";
    tickAfter(2, 990 * kMB);
    EXPECT_EQ(count(Category::crossedUsageMilestone), 0u);
    tickAfter(2, 10 * kMB);  // exactly 1 GB
    EXPECT_EQ(count(Category::crossedUsageMilestone), 1u);
    // Crossing exactly 1 GB stores 0.
    EXPECT_EQ(defaults.integerValue(key), 0);
    tickAfter(2, 500 * kMB);
    EXPECT_EQ(count(Category::crossedUsageMilestone), 1u);
    tickAfter(2, 1800 * kMB);  // 3.3 GB: jumps over 2 GB
    EXPECT_EQ(count(Category::crossedUsageMilestone), 2u);
    // At 3.3 GB only one post is made and 2 is stored.
    EXPECT_EQ(defaults.integerValue(key), 2);
}

TEST_F(RulesFixture, CheckpointJumpNeverPostsTheLowerOneLater) {
    joinEthernet();
    create();
    // 800 MB then 1.5 GB reaches 2.3 GB in one tick: one post, stored value 1; another 100 MB
    // later adds nothing.
    tickAfter(2, 800 * kMB);
    tickAfter(2, 1500 * kMB);
    tickAfter(2, 100 * kMB);
    EXPECT_EQ(count(Category::crossedUsageMilestone), 1u);
    EXPECT_EQ(defaults.integerValue("Zembo.notifications.dailyUsageCheckpointMilestone.2026-3-11"), 1);
}

TEST_F(RulesFixture, StoredCheckpointZeroStillCounts) {
    // A stored 0 counts as already reached, not as unset, so 1.2 GB posts nothing.
    defaults.setInteger("Zembo.notifications.dailyUsageCheckpointMilestone.2026-3-11", 0);
    joinEthernet();
    create();
    tickAfter(2, 1200 * kMB);
    EXPECT_EQ(count(Category::crossedUsageMilestone), 0u);
}

// Bookkeeping runs before the gates: a held-back step is not posted later that day.
TEST_F(RulesFixture, HeldBackMilestonesAreStillRecorded) {
    // Covers both gates that hold posts back: notifications switched off and the "tobrin"
    // frequency.
    for (const char* gate : {"off", "tobrin"}) {
        SCOPED_TRACE(gate);
        RulesWorld f;
        if (QString(gate) == "off") {
            f.defaults.setBool("Zembo.settings.notificationsEnabled", false);
        } else {
            f.defaults.setString("Zembo.settings.notificationFrequency", "tobrin");
        }
        f.joinEthernet();
        f.create();
        // One tick of 5.2 GB records checkpoint 3 and high-usage step 5 even though nothing is
        // posted.
        f.tickAfter(2, 5200 * kMB);
        EXPECT_EQ(f.defaults.integerValue("Zembo.notifications.dailyUsageCheckpointMilestone.2026-3-11"), 3);
        EXPECT_EQ(f.defaults.integerValue("Zembo.notifications.highUsageDayMilestone.2026-3-11"), 5);
        f.defaults.setBool("Zembo.settings.notificationsEnabled", true);
        f.defaults.setString("Zembo.settings.notificationFrequency", "normal");
        // With the gates open again, another 100 MB posts no milestone, because both steps were
        // already recorded.
        f.tickAfter(2, 100 * kMB);
        EXPECT_TRUE(f.postsAmong({Category::crossedUsageMilestone, Category::highUsageDay}).empty());
    }
}

// The high-usage key stores gigabytes at the last 5 GB step: 5, then 10, then 20 after a jump to
// 21 GB.
TEST_F(RulesFixture, HighUsagePostsEveryFiveGigabytes) {
    joinEthernet();
    create();
    tickAfter(2, 4990 * kMB);
    EXPECT_EQ(count(Category::highUsageDay), 0u);
    tickAfter(2, 10 * kMB);
    EXPECT_EQ(count(Category::highUsageDay), 1u);
    tickAfter(2, 4990 * kMB);
    EXPECT_EQ(count(Category::highUsageDay), 1u);
    tickAfter(2, 10 * kMB);
    EXPECT_EQ(count(Category::highUsageDay), 2u);
    tickAfter(2, 11000 * kMB);  // 21 GB: one post for the jump
    EXPECT_EQ(count(Category::highUsageDay), 3u);
    EXPECT_EQ(defaults.integerValue("Zembo.notifications.highUsageDayMilestone.2026-3-11"), 20);
}

TEST_F(RulesFixture, HighUsageAfterAResetFollowsTheLowerStepSilently) {
    const QString key = "Zembo.notifications.highUsageDayMilestone.2026-3-11";
    // A stored 10 GB step higher than today's usage.
    defaults.setInteger(key, 10);
    joinEthernet();
    create();
    tickAfter(2, 4000 * kMB);
    EXPECT_EQ(defaults.integerValue(key), 10) << "below 5 GB the key is not read";
    tickAfter(2, 1000 * kMB);
    // At 5 GB the stored step is rewritten down to 5 without a post; the post comes at 10 GB.
    EXPECT_EQ(defaults.integerValue(key), 5);
    EXPECT_EQ(count(Category::highUsageDay), 0u);
    tickAfter(2, 5000 * kMB);
    EXPECT_EQ(count(Category::highUsageDay), 1u);
}

// ---- Unusual usage ----

// A baseline sample at 0 s, a recent one at 900 s, judged by a tick at 1,000 s.
TEST_F(RulesFixture, BurstNeedsTheFloorAndTwoAndAHalfTimesTheBaseline) {
    // recent is the bytes of the tick at 900 s, baseline those of an earlier tick at 2 s; burst
    // says whether the 1,000 s tick posts.
    struct Case {
        std::uint64_t recent;
        std::uint64_t baseline;
        bool burst;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {600 * kMB, 300 * kMB, true},   // threshold 375 MB
        {450 * kMB, 0, false},          // below the 500 MB floor
        {600 * kMB, 600 * kMB, false},  // threshold 750 MB
        {760 * kMB, 600 * kMB, true},
        {501 * kMB, 0, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.recent << " after " << c.baseline);
        RulesWorld f;
        f.joinEthernet();
        f.create();
        // With a baseline of 0 no earlier tick runs.
        if (c.baseline > 0) f.tickAfter(2, c.baseline);
        f.tickAfter(900, c.recent);
        EXPECT_EQ(f.count(Category::unusuallyHighUsage), 0u) << "a tick's own sample is not recent";
        // A one-byte tick, since a tick that moves nothing does not judge bursts.
        f.tickAfter(100, 1);
        EXPECT_EQ(f.count(Category::unusuallyHighUsage), c.burst ? 1u : 0u);
    }
}

TEST_F(RulesFixture, BurstsAreSpacedByAMinuteAndIdleTicksOnlyPrune) {
    joinEthernet();
    create();
    // The 600 MB sample will be dated 2 s after start; later checks measure its age from here.
    const Date firstSample = clock.now() + 2;
    tickAfter(2, 600 * kMB);
    // Zero bytes: the tick only prunes the log, so no burst is judged.
    tickAfter(10, 0);
    EXPECT_EQ(count(Category::unusuallyHighUsage), 0u) << "a tick that moved nothing";
    tickAfter(10, 1);
    EXPECT_EQ(count(Category::unusuallyHighUsage), 1u);
    // 59 s after the first burst post, too soon for a second.
    tickAfter(59, 1);
    EXPECT_EQ(count(Category::unusuallyHighUsage), 1u);
    // Exactly 60 s after it, so the second post goes out.
    tickAfter(1, 1);
    EXPECT_EQ(count(Category::unusuallyHighUsage), 2u);

    // The sample dated exactly 600 s before a tick is still recent.
    clock.setNow(firstSample + 599);
    tickAfter(1, 1);
    EXPECT_EQ(count(Category::unusuallyHighUsage), 3u);
    // Exactly 7,200 s old it stays in the log; a moment later it is gone.
    clock.setNow(firstSample + 7199);
    tickAfter(1, 0);
    // 7,200 s old: the sample is still the oldest entry of the log.
    EXPECT_EQ(store->recentUsageDeltas().front().date, firstSample);
    tickAfter(0.5, 0);
    // 7,200.5 s old: pruned.
    EXPECT_NE(store->recentUsageDeltas().front().date, firstSample);
}

// ---- Recaps and summaries ----

TEST_F(RulesFixture, MorningRecapShowsYesterdayOnce) {
    // Usage is recorded on the 10th at noon; the recap comes on the morning of the 11th.
    at(12, 0, 10);
    joinEthernet();
    create();
    tickAfter(2, 1400 * kMB);
    at(8, 30);
    tickAfter(0);
    ASSERT_EQ(postsAmong({Category::morningUsageRecap}), Categories{Category::morningUsageRecap});
    const auto recap = std::find_if(center.posts.begin(), center.posts.end(),
                                    [](const auto& p) { return p.category == Category::morningUsageRecap; });
    EXPECT_EQ(recap->context.total, "1.4 GB");
    // The stored day is the day the recap was posted, not the day it covers.
    EXPECT_EQ(defaults.stringValue("Zembo.notifications.lastMorningRecap"), "2026-3-11");
    at(9, 59);
    tickAfter(0);
    // At 9:59 the same morning no second recap is posted.
    EXPECT_EQ(count(Category::morningUsageRecap), 1u);
}

TEST_F(RulesFixture, MorningAfterAnIdleDayStoresNothingAndKeepsTrying) {
    at(8, 30);
    joinEthernet();
    create();
    // Three ticks 10 min apart from 8:30 with no usage; no recap and no stored day, so each later
    // tick checks again.
    for (int i = 0; i < 3; ++i) tickAfter(600);
    EXPECT_EQ(count(Category::morningUsageRecap), 0u);
    EXPECT_FALSE(defaults.contains("Zembo.notifications.lastMorningRecap"));
}

TEST_F(RulesFixture, RecapsAndTheDailySummaryFollowTheHours) {
    at(11, 0);
    joinEthernet();
    create();
    // 300 MB at 11:00 gives the recaps something to report.
    tickAfter(2, 300 * kMB);
    // Each step sets a local time on the 11th, ticks once and lists the summary posts expected
    // from that tick alone.
    const std::vector<std::pair<std::pair<int, int>, Categories>> steps = {
        {{12, 59}, {}},
        {{13, 0}, {Category::afternoonUsageRecap}},
        {{14, 59}, {}},
        {{15, 0}, {}},
        {{19, 30}, {Category::eveningUsageRecap}},  // a Wednesday in mid-month
        {{20, 5}, {Category::dailyUsageSummary}},
        {{23, 59}, {}},
    };
    // All summary categories, so each step sees only these among its posts.
    const std::initializer_list<Category> summaries = {Category::morningUsageRecap,  Category::afternoonUsageRecap,
                                                       Category::eveningUsageRecap,  Category::dailyUsageSummary,
                                                       Category::weeklyUsageSummary, Category::monthlyUsageSummary};
    for (const auto& [time, expected] : steps) {
        SCOPED_TRACE(::testing::Message() << time.first << ":" << time.second);
        // Clearing per step makes each expectation cover one tick only.
        center.posts.clear();
        at(time.first, time.second);
        tickAfter(0);
        EXPECT_EQ(postsAmong(summaries), expected);
    }
}

TEST_F(RulesFixture, WeeklySummaryComesOnTheLastDayOfTheConfiguredWeek) {
    // Each case sets the start of the week, ticks at 18:00 on a given day and expects the weekly
    // summary only on that week's last day.
    struct Case {
        const char* startOfWeek;
        int day;  // of March 2026: the 14th is a Saturday, the 15th a Sunday
        Categories expected;
        const char* weekKey;
    };
    const std::vector<Case> cases = {
        {"monday", 15, {Category::eveningUsageRecap, Category::weeklyUsageSummary}, "2026-11"},
        {"monday", 14, {Category::eveningUsageRecap}, nullptr},
        {"sunday", 14, {Category::eveningUsageRecap, Category::weeklyUsageSummary}, "2026-11"},
        {"sunday", 15, {Category::eveningUsageRecap}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.startOfWeek << " " << c.day);
        RulesWorld f;
        f.defaults.setString("Zembo.settings.startOfWeek", c.startOfWeek);
        f.at(17, 0, c.day);
        f.joinEthernet();
        f.create();
        // 700 MB at 17:00, so the 18:00 tick has usage to summarise.
        f.tickAfter(2, 700 * kMB);
        f.at(18, 0, c.day);
        f.tickAfter(0);
        EXPECT_EQ(f.postsAmong({Category::eveningUsageRecap, Category::weeklyUsageSummary}), c.expected);
        // The week key is written only when the weekly summary is due; both cases that post it
        // write "2026-11".
        EXPECT_EQ(f.defaults.stringValue("Zembo.notifications.lastWeeklySummary"),
                  c.weekKey ? std::optional<QString>(c.weekKey) : std::nullopt);
    }
}

TEST_F(RulesFixture, MonthlySummaryOnTheLastDayOfFebruaryInALeapYear) {
    // In February 2028 the 29th is the last day of the month, so the 28th gets no monthly summary.
    for (int day : {28, 29}) {
        SCOPED_TRACE(day);
        RulesWorld f;
        f.at(17, 0, day, 2, 2028);
        f.joinEthernet();
        f.create();
        f.tickAfter(2, 700 * kMB);
        f.at(18, 0, day, 2, 2028);
        f.tickAfter(0);
        EXPECT_EQ(f.count(Category::monthlyUsageSummary), day == 29 ? 1u : 0u);
        if (day == 29) {
            // The month key is year and unpadded month.
            EXPECT_EQ(f.defaults.stringValue("Zembo.notifications.lastMonthlySummary"), "2028-2");
        }
    }
}

// Under "tobrin" only the daily summary is posted at 20:00; the evening recap and weekly summary
// due at 18:30 are only recorded.
TEST_F(RulesFixture, TobrinStillSendsTheDailySummaryAndBooksTheRest) {
    defaults.setString("Zembo.settings.notificationFrequency", "tobrin");
    at(17, 0, 15);  // a Sunday: the week ends with Monday starts
    joinEthernet();
    create();
    tickAfter(2, 700 * kMB);
    at(18, 30, 15);
    tickAfter(0);
    at(20, 0, 15);
    tickAfter(0);
    EXPECT_EQ(postsAmong({Category::eveningUsageRecap, Category::weeklyUsageSummary, Category::dailyUsageSummary}),
              Categories{Category::dailyUsageSummary});
    EXPECT_EQ(defaults.stringValue("Zembo.notifications.lastEveningRecap"), "2026-3-15");
    // The weekly summary is booked for week "2026-11" though it was never posted.
    EXPECT_EQ(defaults.stringValue("Zembo.notifications.lastWeeklySummary"), "2026-11");

    // Switching back to "normal" later that evening does not post the booked weekly summary.
    defaults.setString("Zembo.settings.notificationFrequency", "normal");
    at(21, 0, 15);
    tickAfter(0);
    EXPECT_EQ(count(Category::weeklyUsageSummary), 0u);
}

}  // namespace
}  // namespace zembo
