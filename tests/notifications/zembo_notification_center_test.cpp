/*
 * Tests for the notification centre and its sound player, driven through fakes for the
 * notification service, clock, scheduler, random source and analytics. The fixture shares one
 * store of defaults, one permission-prompt flag and one player between the centre and the test.
 * Each case can therefore arrange stored times and settings, call notify, then run the scheduler's
 * posted tasks to let deferred work happen. The cases check what a posted request carries, what
 * rate limits leave stored, when the tone plays, and how an undecided permission is asked for and
 * reported to product analytics and Google Analytics. The player tests check how sounds are found
 * and how long each one stays active.
 */
#include "notifications/zembo_notification_center.h"

#include "fake_clock.h"
#include "fake_notification_service.h"
#include "manual_scheduler.h"
#include "notifications/notification_gating.h"
#include "notifications/notification_templates.h"
#include "notifications/template_choice.h"
#include "notifications/zembo_notification_sound_player.h"
#include "platform/user_defaults.h"
#include "recording_analytics_tracker.h"
#include "recording_product_analytics.h"
#include "scripted_random.h"
#include "platform/settings_keys.h"

#include <QCoreApplication>
#include <QDir>
#include <QPromise>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace zembo {
namespace {

using namespace zembo::testing;
using Event = ZemboPostHogEvent;
using Category = ZemboNotificationCategory;
using Status = NotificationAuthorization;

// A Google Analytics sender whose answers arrive only when the test says so.
class HeldAnalyticsTracker final : public AnalyticsTracker {
public:
    // Records the event name and returns the future of a newly started promise. That future stays
    // unfinished until answerAll, so anything waiting on it is held until then.
    QFuture<void> track(const QString& name, const std::map<QString, QString>&) override {
        names.push_back(name);
        promises.push_back(std::make_shared<QPromise<void>>());
        promises.back()->start();
        return promises.back()->future();
    }
    void answerAll() {
        for (auto& p : promises) {
            p->finish();
        }
        // Events are processed so that work waiting on these futures through the event loop runs
        // before the test checks its effects.
        QCoreApplication::processEvents();
    }
    std::vector<QString> names;
    std::vector<std::shared_ptr<QPromise<void>>> promises;
};

ZemboNotificationContext officeContext() {
    ZemboNotificationContext context;
    context.total = QStringLiteral("1.2 GB");
    context.download = QStringLiteral("1 GB");
    context.upload = QStringLiteral("200 MB");
    context.speed = QStringLiteral("12 Mbps");
    context.networkName = QStringLiteral("Office <5G> & Co");
    context.networkLabel = context.networkName;
    context.status = QStringLiteral("Online");
    context.latency = QStringLiteral("Unknown");
    return context;
}

// Each test gets fresh fakes; the clock starts at a fixed date and the service starts authorized.
// inFlight is the flag the centre reads and writes to tell whether a permission prompt is already
// running.
struct CenterFixture : ::testing::Test {
    UserDefaults defaults;
    FakeClock clock{Date(800'000'000)};
    ManualScheduler scheduler{&clock};
    ScriptedRandom random;
    RecordingProductAnalytics productAnalytics;
    RecordingAnalyticsTracker tracker;
    bool inFlight = false;
    FakeNotificationService service;
    FakeSoundOutput soundOutput;
    QTemporaryDir resources;
    std::unique_ptr<ZemboNotificationSoundPlayer> player;
    std::unique_ptr<ZemboNotificationCenter> center;

    CenterFixture() {
        service.settings.authorizationStatus = Status::authorized;
        // The player is given the temporary directory as its only resource path, so the tone is
        // looked up there; a four-byte file is enough for the player in these tests.
        QFile tone(QDir(resources.path()).filePath(QStringLiteral("zembo-notification.wav")));
        tone.open(QIODevice::WriteOnly);
        tone.write("RIFF");
        tone.close();
        player = std::make_unique<ZemboNotificationSoundPlayer>(soundOutput, scheduler, QStringList{resources.path()});
        makeCenter(tracker);
    }

    // Rebuilds the centre around another Google Analytics tracker while keeping every other
    // dependency, so stored defaults and the inFlight flag carry over.
    void makeCenter(AnalyticsTracker& analyticsTracker) {
        center = std::make_unique<ZemboNotificationCenter>(ZemboNotificationCenter::Dependencies{
            service, defaults, clock, scheduler, random, productAnalytics, inFlight, analyticsTracker, player.get()});
    }
};

// What the click handler reads back: identifier, thread and user info per category.
TEST_F(CenterFixture, RequestCarriesIdentifierThreadAndUserInfo) {
    struct Case {
        Category category;
        std::map<QString, QString> userInfo;
    };
    // The user info names the panel view to open and, for some categories, a detail within it;
    // categories not listed here go unchecked.
    const std::vector<Case> cases = {
        {Category::wifiDisconnected, {{"zembo.panelView", "breakdown"}}},
        {Category::speedTestComplete, {{"zembo.panelView", "speed"}, {"zembo.detail", "speedTestResult"}}},
        {Category::onThisDayComparison, {{"zembo.panelView", "usage"}}},
        {Category::morningUsageRecap, {{"zembo.panelView", "usage"}, {"zembo.detail", "activityMonitorNetwork"}}},
        {Category::weeklyUsageSummary, {{"zembo.panelView", "usage"}, {"zembo.detail", "activityMonitorNetwork"}}},
        {Category::slowNetworkDetected, {{"zembo.panelView", "speed"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.category).toStdString());
        service.added.clear();
        clock.advance(1'000'000);  // clear of every rate limit
        center->notify(c.category, officeContext());
        ASSERT_EQ(service.added.size(), 1u);
        const NotificationRequest& request = service.added[0];
        // The identifier must end with the scripted random source's uuidCount as it stands after
        // notify.
        EXPECT_EQ(request.identifier,
                  QStringLiteral("Zembo.%1.UUID-%2").arg(rawValue(c.category)).arg(random.uuidCount));
        EXPECT_EQ(request.threadIdentifier, QStringLiteral("Zembo.") + rawValue(c.category));
        // The whole rendered text goes in the body with an empty title, and the service is asked
        // for no sound of its own because the centre plays its own tone.
        EXPECT_EQ(request.title, QString());
        EXPECT_FALSE(request.body.isEmpty());
        EXPECT_FALSE(request.serviceSound);
        EXPECT_EQ(request.userInfo, c.userInfo);
    }
}

TEST_F(CenterFixture, TextIsTheRenderedTemplateAsBodyAndTheChoiceIsRemembered) {
    // No last template is stored yet, so nothing is excluded. The draw of 2 picks index 2, which
    // is stored as "wifiDisconnected.2" along with the post time.
    random.below = {2};
    center->notify(Category::wifiDisconnected, officeContext());
    ASSERT_EQ(service.added.size(), 1u);
    const auto list = templatesForCategory(Category::wifiDisconnected, officeContext());
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(service.added[0].body, renderTemplate(list[2].title, officeContext()));
    EXPECT_EQ(defaults.stringValue(lastTemplateKey(Category::wifiDisconnected)), QStringLiteral("wifiDisconnected.2"));
    EXPECT_EQ(defaults.dateValue(lastPostedAtKey(Category::wifiDisconnected)), clock.now());
}

TEST_F(CenterFixture, RateLimitedPostLeavesNoTrace) {
    // Both the category's own last post and the global last post sit one unit before now, so
    // wifiDisconnected is held back by both limits. Nothing is posted, and neither the stored
    // times nor the last-template keys change.
    const Date earlier = clock.now() - 1;
    defaults.setDate(lastPostedAtKey(Category::wifiDisconnected), earlier);
    defaults.setDate(keys::notifications::lastGlobalPostAt, earlier);
    center->notify(Category::wifiDisconnected, officeContext());
    center->notify(Category::highUsageDay, officeContext());  // held back by the global interval
    EXPECT_TRUE(service.added.empty());
    EXPECT_FALSE(defaults.contains(lastTemplateKey(Category::wifiDisconnected)));
    EXPECT_FALSE(defaults.contains(lastTemplateKey(Category::highUsageDay)));
    EXPECT_EQ(defaults.dateValue(lastPostedAtKey(Category::wifiDisconnected)), earlier);
    EXPECT_FALSE(defaults.contains(lastPostedAtKey(Category::highUsageDay)));
    EXPECT_EQ(defaults.dateValue(keys::notifications::lastGlobalPostAt), earlier);
}

// The tone plays once the service accepted the request, and only when both
// the desktop's and the program's sound settings allow it.
TEST_F(CenterFixture, ToneFollowsAcceptanceAndBothSoundSettings) {
    struct Case {
        bool systemSound;
        std::optional<bool> programSound;
        bool accepted;
        std::size_t tones;
        std::size_t sentEvents;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {true, std::nullopt, true, 1, 1},  // the program's setting defaults to on
        {true, true, true, 1, 1},
        {false, true, true, 0, 1},
        {true, false, true, 0, 1},
        {true, true, false, 0, 0},
    };
    // clang-format on
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        service.added.clear();
        service.completions.clear();
        soundOutput.plays.clear();
        productAnalytics.clear();
        clock.advance(1'000'000);
        // A programSound of nullopt removes the stored key, so the centre falls back to its
        // default.
        service.settings.soundEnabled = c.systemSound;
        if (c.programSound) {
            defaults.setBool(keys::settings::notificationSoundEnabled, *c.programSound);
        } else {
            defaults.remove(keys::settings::notificationSoundEnabled);
        }
        center->notify(Category::wifiDisconnected, officeContext());
        // This run handles the deferred work of notify; the tone must still wait for the service's
        // answer.
        scheduler.runPosted();
        ASSERT_EQ(service.added.size(), 1u);
        EXPECT_TRUE(soundOutput.plays.empty()) << "no tone before the service answered";
        // accept(0) or reject(0) completes the first added request. The next run lets the centre
        // act on that answer: it plays the tone at full volume and sends notificationSent only
        // when the request was accepted.
        c.accepted ? service.accept(0) : service.reject(0);
        scheduler.runPosted();
        ASSERT_EQ(soundOutput.plays.size(), c.tones);
        if (c.tones > 0) {
            EXPECT_EQ(QFileInfo(soundOutput.plays[0].filePath).fileName(), QStringLiteral("zembo-notification.wav"));
            EXPECT_DOUBLE_EQ(soundOutput.plays[0].volume, 1.0);
        }
        EXPECT_EQ(productAnalytics.count(Event::notificationSent), c.sentEvents);
        // The bookkeeping stays even when the service refused the request.
        EXPECT_EQ(defaults.dateValue(lastPostedAtKey(Category::wifiDisconnected)), clock.now());
    }
}

TEST_F(CenterFixture, DeniedAndEphemeralPostNothingAndAskNothing) {
    // Each status is tried in turn on the same centre; neither leads to a post, a prompt or any
    // analytics event.
    for (Status status : {Status::denied, Status::ephemeral}) {
        service.settings.authorizationStatus = status;
        center->notify(Category::wifiDisconnected, officeContext());
        scheduler.runPosted();
    }
    EXPECT_TRUE(service.added.empty());
    EXPECT_EQ(service.authorizationRequests, 0);
    EXPECT_TRUE(productAnalytics.captures.empty());
    EXPECT_TRUE(tracker.events.empty());
}

// A notify that finds permission undecided asks for it, reports the prompt
// and its outcome, and posts only after a grant.
TEST_F(CenterFixture, PermissionFlowReportsEachOutcome) {
    using Capture = RecordingProductAnalytics::Capture;
    // The prompted event comes first in every case where this flow shows the prompt itself.
    const Capture prompted{Event::notificationPermissionPrompted, {}};
    struct Case {
        const char* name;
        bool grants;
        std::optional<QString> error;
        bool otherPromptInFlight;
        std::vector<Capture> productEvents;
        std::vector<QString> googleEvents;
        std::size_t posts;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"grant", true, std::nullopt, false,
         {prompted, {Event::notificationPermissionGranted, {}}}, {"notification_permission_granted"}, 1},
        {"denial", false, std::nullopt, false,
         {prompted, {Event::notificationPermissionDenied, {}}}, {"notification_permission_denied"}, 0},
        {"error", true, QStringLiteral("bus gone"), false,
         {prompted, {Event::appError, {{"category", "notification_authorization"}}}},
         {"notification_permission_denied"}, 0},
        // Another flow's prompt is in flight: this one reports no prompt and no
        // product outcome, only its own Google Analytics event.
        {"second flow", true, std::nullopt, true, {}, {"notification_permission_granted"}, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tracker and centre per case keep each case's Google Analytics names apart;
        // productAnalytics and the service outlive the loop, so they are cleared by hand.
        RecordingAnalyticsTracker googleAnalytics;
        makeCenter(googleAnalytics);
        productAnalytics.clear();
        service.added.clear();
        service.settings.authorizationStatus = Status::notDetermined;
        // An authorization error overrides grants. The "error" case sets grants to true but
        // expects appError in product analytics, a denial in Google Analytics and no post.
        service.grants = c.grants;
        service.authorizationError = c.error;
        // With the flag preset to true the flow must leave it true; with it preset to false the
        // flow sets it for its prompt and clears it again, ending false.
        inFlight = c.otherPromptInFlight;
        clock.advance(1'000'000);

        center->notify(Category::networkSwitched, officeContext());
        scheduler.runPosted();

        EXPECT_EQ(productAnalytics.captures, c.productEvents);
        EXPECT_EQ(googleAnalytics.names(), c.googleEvents);
        EXPECT_EQ(service.added.size(), c.posts);
        EXPECT_EQ(inFlight, c.otherPromptInFlight) << "a flow clears only the flag it set";
    }
}

// Without a notification server the status never leaves "not determined":
// the run asks once, and later posts are dropped without asking again, in
// every centre that shares the run's flag.
TEST_F(CenterFixture, UndecidedPermissionIsAskedForOncePerRun) {
    // askedThisRun is shared by both centres, so once either one has asked, neither asks again for
    // the rest of the run.
    bool askedThisRun = false;
    const auto centreOfTheRun = [&] {
        return std::make_unique<ZemboNotificationCenter>(
            ZemboNotificationCenter::Dependencies{service, defaults, clock, scheduler, random, productAnalytics,
                                                  inFlight, tracker, player.get(), &askedThisRun});
    };
    center = centreOfTheRun();
    auto speedTestCentre = centreOfTheRun();
    service.settings.authorizationStatus = Status::notDetermined;
    // serverMissing keeps the status at notDetermined after the request; each round moves the
    // clock on by 86'400 before both centres notify.
    service.serverMissing = true;
    for (int post = 0; post < 3; ++post) {
        clock.advance(86'400);
        center->notify(Category::networkSwitched, officeContext());
        speedTestCentre->notify(Category::speedTestComplete, officeContext());
        scheduler.runPosted();
    }
    EXPECT_EQ(service.authorizationRequests, 1);
    EXPECT_EQ(productAnalytics.events(), std::vector<Event>{Event::notificationPermissionPrompted});
    // The single request is reported as a prompt to product analytics and as a denial to Google
    // Analytics, and no request is posted in any round.
    EXPECT_EQ(tracker.names(), std::vector<QString>{"notification_permission_denied"});
    EXPECT_TRUE(service.added.empty());

    // Once a server answers, posts go out without asking.
    service.settings.authorizationStatus = Status::authorized;
    // Once authorized, notify posts directly and the request count stays at one.
    center->notify(Category::networkSwitched, officeContext());
    scheduler.runPosted();
    EXPECT_EQ(service.added.size(), 1u);
    EXPECT_EQ(service.authorizationRequests, 1);
}

TEST_F(CenterFixture, PostAfterAGrantWaitsForTheGoogleAnalyticsEvent) {
    HeldAnalyticsTracker held;
    makeCenter(held);
    service.settings.authorizationStatus = Status::notDetermined;
    // The fake grants here. The post is held until the Google Analytics event for the grant is
    // answered, and answerAll alone releases it without another scheduler run.
    center->notify(Category::networkSwitched, officeContext());
    scheduler.runPosted();
    EXPECT_EQ(held.names, std::vector<QString>{"notification_permission_granted"});
    EXPECT_TRUE(service.added.empty());
    held.answerAll();
    EXPECT_EQ(service.added.size(), 1u);
}

TEST_F(CenterFixture, AuthorizationIsRequestedOncePerInstallationWhileNotificationsAreOn) {
    service.settings.authorizationStatus = Status::notDetermined;
    // With notifications off in settings, nothing is asked and the once-per-installation flag is
    // not stored, so a later call can still ask.
    defaults.setBool(keys::settings::notificationsEnabled, false);
    center->requestAuthorizationIfNeeded();
    scheduler.runPosted();
    EXPECT_FALSE(defaults.contains(keys::notifications::authorizationPrompted));
    EXPECT_EQ(service.authorizationRequests, 0);

    defaults.setBool(keys::settings::notificationsEnabled, true);
    // The fake grants here, so the posted request produces a prompted event followed by a granted
    // event.
    center->requestAuthorizationIfNeeded();
    EXPECT_EQ(defaults.boolValue(keys::notifications::authorizationPrompted), true)
        << "stored before anything is asked";
    EXPECT_EQ(service.authorizationRequests, 0) << "the request runs as a task of its own";
    scheduler.runPosted();
    EXPECT_EQ(service.authorizationRequests, 1);
    EXPECT_EQ(productAnalytics.events(),
              (std::vector<Event>{Event::notificationPermissionPrompted, Event::notificationPermissionGranted}));

    // With the flag already stored, a third call asks nothing.
    center->requestAuthorizationIfNeeded();
    scheduler.runPosted();
    EXPECT_EQ(service.authorizationRequests, 1);
}

// Same setup as the centre tests; these cases drive the player directly.
struct SoundPlayerFixture : CenterFixture {};

TEST_F(SoundPlayerFixture, EachSoundStaysActiveUntilItsOwnEnd) {
    player->play(QStringLiteral("zembo-notification.wav"));
    player->play(QStringLiteral("zembo-notification.wav"));
    ASSERT_EQ(soundOutput.plays.size(), 2u);
    ASSERT_EQ(player->activeSounds().size(), 2u);
    // Keeps the second sound's handle to check that ending the first playback removes that one
    // sound, not whichever was added last.
    const auto second = player->activeSounds()[1];
    soundOutput.plays[0].finished();
    EXPECT_EQ(player->activeSounds().size(), 2u) << "the end is handled on the main thread";
    scheduler.runPosted();
    ASSERT_EQ(player->activeSounds().size(), 1u);
    EXPECT_EQ(player->activeSounds()[0], second);
    soundOutput.plays[1].finished();
    scheduler.runPosted();
    EXPECT_TRUE(player->activeSounds().empty());
}

TEST_F(SoundPlayerFixture, MissingOrUnplayableSoundStaysSilent) {
    // A name with no file in the resource directory and a name reaching outside it both stop
    // before the output is asked to play.
    player->play(QStringLiteral("missing.wav"));
    player->play(QStringLiteral("../zembo-notification.wav"));
    EXPECT_TRUE(soundOutput.plays.empty());
    // When the output fails to start, the sound is not kept as active.
    soundOutput.fails = true;
    player->play(QStringLiteral("zembo-notification.wav"));
    EXPECT_TRUE(player->activeSounds().empty());
}

TEST(NotificationToneResource, ShipsWithTheProgram) {
    // Checks the file shipped in the source tree rather than the test copy. A WAV file begins with
    // "RIFF" and has "WAVE" at bytes 8 to 11, which the first twelve bytes cover.
    const QString path = QStringLiteral(ZEMBO_SOURCE_DIR "/resources/zembo-notification.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray header = file.read(12);
    EXPECT_TRUE(header.startsWith("RIFF") && header.endsWith("WAVE"));
}

}  // namespace
}  // namespace zembo
