/*
 * Tests handleNotificationResponse, which runs the completion at once and then posts tasks that
 * may record an opened event, publish a route request through the coordinator, open the activity
 * monitor, or activate the app. Which of these run depends on the identifier, the action and the
 * userInfo. Click wires a recording analytics, defaults, a manual scheduler and a coordinator into
 * one NotificationResponseRouting and puts every effect into one ordered list. Other tests check
 * that the completion comes first, that effects are dropped once the owner is destroyed, and that
 * the coordinator replays its last request to late subscribers.
 */
#include "app/notification_response_routing.h"

#include "analytics/product_analytics.h"
#include "manual_scheduler.h"
#include "platform/user_defaults.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::ManualScheduler;

// Every effect of a click, in the order it happened.
class EffectLog final : public ProductAnalytics {
public:
    // The failure set is kept only to satisfy the interface; no test here reads it.
    std::set<ZemboPostHogEvent>& activeFailures() override { return failures_; }
    // Records only whether the event was notificationOpened; properties are ignored.
    void capture(ZemboPostHogEvent event, const std::map<QString, QString>&) override {
        effects.push_back(event == ZemboPostHogEvent::notificationOpened ? "opened event" : "other event");
    }
    std::vector<std::string> effects;

private:
    std::set<ZemboPostHogEvent> failures_;
};

// Formats a request as "request <view> <detail>", with "none" when there is no detail, so it can
// sit in the same list as other effects.
std::string describe(const ZemboNotificationRouteRequest& request) {
    return "request " + rawValue(request.panelView).toStdString() + " " +
           (request.detail ? rawValue(*request.detail).toStdString() : std::string("none"));
}

// One click handled from start to end: the handler, then the main thread.
struct Click {
    // The setting is written only when given, so a default Click reads the key as absent.
    explicit Click(std::optional<DefaultsValue> opensMonitorSetting = std::nullopt) {
        if (opensMonitorSetting) {
            defaults.set("Zembo.settings.usageSummariesOpenActivityMonitor", *opensMonitorSetting);
        }
        // The coordinator itself is the context object, so this subscription lasts as long as the
        // Click; each request goes both into the ordered effects and into requests.
        coordinator.subscribe(&coordinator, [this](const ZemboNotificationRouteRequest& r) {
            log.effects.push_back(describe(r));
            requests.push_back(r);
        });
    }
    // Handles the click and then drains the posted tasks, so effects appear as they would once the
    // main thread catches up.
    void run(const NotificationResponse& response) {
        handleNotificationResponse(
            response, [this] { log.effects.push_back("completion"); }, routing);
        scheduler.runPosted();
    }

    EffectLog log;
    UserDefaults defaults;
    ManualScheduler scheduler;
    ZemboNotificationRouteCoordinator coordinator;
    std::vector<ZemboNotificationRouteRequest> requests;
    // Declared last, so log, defaults, scheduler and coordinator are already constructed when
    // their references are bound here.
    NotificationResponseRouting routing{log,
                                        defaults,
                                        scheduler,
                                        coordinator,
                                        [this] { log.effects.push_back("activity monitor"); },
                                        [this] { log.effects.push_back("activate"); }};
};

using UserInfo = std::map<QString, QString>;
// An identifier with the prefix that gets the opened event; "Other.thing.1" is still routed by its
// userInfo but records no event.
const QString kOurs = "Zembo.speedTestComplete.6F1C";

TEST(NotificationResponseRoutingTest, RoutingTable) {
    struct Case {
        const char* name;
        QString identifier;
        QString action;
        UserInfo userInfo;
        std::optional<DefaultsValue> opensMonitor;
        std::vector<std::string> effects;  // after the completion, which always comes first
    };
    // A usage summary goes to the activity monitor unless the setting holds a stored bool false; a
    // text or a number still counts as on.
    const UserInfo summary{{"zembo.panelView", "usage"}, {"zembo.detail", "activityMonitorNetwork"}};
    // clang-format off
    const Case cases[] = {
        {"speed test result", kOurs, "default", {{"zembo.panelView", "speed"}, {"zembo.detail", "speedTestResult"}}, {},
         {"opened event", "request speed speedTestResult", "activate"}},
        {"usage summary, setting absent", kOurs, "default", summary, {}, {"opened event", "activity monitor"}},
        {"usage summary, setting true", kOurs, "default", summary, true, {"opened event", "activity monitor"}},
        {"usage summary, setting false", kOurs, "default", summary, false,
         {"opened event", "request usage activityMonitorNetwork", "activate"}},
        {"usage summary, setting a text", kOurs, "default", summary, QString("false"),
         {"opened event", "activity monitor"}},
        {"usage summary, setting a number", kOurs, "default", summary, qint64(0), {"opened event", "activity monitor"}},
        {"view in the wrong case", kOurs, "default", {{"zembo.panelView", "Speed"}}, {}, {"opened event"}},
        {"view missing", kOurs, "default", {{"zembo.detail", "speedTestResult"}}, {}, {"opened event"}},
        {"unknown detail", kOurs, "default", {{"zembo.panelView", "breakdown"}, {"zembo.detail", "chart"}}, {},
         {"opened event", "request breakdown none", "activate"}},
        {"another action", kOurs, "snooze", {{"zembo.panelView", "speed"}}, {}, {"request speed none", "activate"}},
        {"not one of ours", "Other.thing.1", "default", {{"zembo.panelView", "speed"}}, {},
         {"request speed none", "activate"}},
        {"prefix is case-sensitive", "zembo.speedTestComplete.1", "default", {}, {}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Click for each row keeps settings, scheduler tasks and the coordinator's last
        // request from carrying over between rows.
        Click click(c.opensMonitor);
        click.run({c.identifier, c.action, c.userInfo});
        // The completion runs inside the handler and so always precedes every posted effect.
        std::vector<std::string> expected{"completion"};
        expected.insert(expected.end(), c.effects.begin(), c.effects.end());
        EXPECT_EQ(click.log.effects, expected);
    }
}

TEST(NotificationResponseRoutingTest, CompletionRunsOnceBeforeAnyTask) {
    Click click;
    int completions = 0;
    handleNotificationResponse(
        {kOurs, "default", {{"zembo.panelView", "speed"}}}, [&] { ++completions; }, click.routing);
    EXPECT_EQ(completions, 1);
    // After the handler returns, the event, the request and the activation are all still waiting
    // in the scheduler.
    EXPECT_TRUE(click.log.effects.empty());
    EXPECT_FALSE(click.coordinator.request().has_value());
    click.scheduler.runPosted();
    // Draining the tasks must not run the completion a second time.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(click.log.effects, (std::vector<std::string>{"opened event", "request speed none", "activate"}));
}

// The effects use what their owner (the application) holds: those still
// queued when it is gone are dropped; the completion has run already.
TEST(NotificationResponseRoutingTest, EffectsStillQueuedWhenTheOwnerIsGoneAreDropped) {
    // The two details cover both the request path and the activity monitor path; both must be
    // dropped.
    for (const char* detail : {"speedTestResult", "activityMonitorNetwork"}) {
        SCOPED_TRACE(detail);
        Click click;
        auto owner = std::make_unique<QObject>();
        // Setting owner ties the posted effects to this QObject; destroying it before runPosted
        // leaves only the completion.
        click.routing.owner = owner.get();
        handleNotificationResponse(
            {kOurs, "default", {{"zembo.panelView", "speed"}, {"zembo.detail", detail}}},
            [&] { click.log.effects.push_back("completion"); }, click.routing);
        owner.reset();
        click.scheduler.runPosted();
        EXPECT_EQ(click.log.effects, std::vector<std::string>{"completion"});
        EXPECT_FALSE(click.coordinator.request().has_value());
    }
}

TEST(NotificationResponseRoutingTest, EveryClickIsANewRequestThatStaysForLaterSubscribers) {
    Click click;
    const NotificationResponse response{kOurs, "default", {{"zembo.panelView", "breakdown"}}};
    click.run(response);
    click.run(response);
    ASSERT_EQ(click.requests.size(), 2u);
    // Identical responses still get distinct ids, so the two requests compare unequal and a
    // subscriber can tell a repeated click from a replay.
    EXPECT_NE(click.requests[0].id, click.requests[1].id);
    EXPECT_NE(click.requests[0], click.requests[1]);

    // A panel built later learns the last request at once, then each new one.
    std::vector<ZemboNotificationRouteRequest> late;
    QObject panel;
    // Subscribing replays the current request at once, so late holds one entry before any new
    // click.
    click.coordinator.subscribe(&panel, [&](const ZemboNotificationRouteRequest& r) { late.push_back(r); });
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0], click.requests[1]);
    click.run({kOurs, "default", {{"zembo.panelView", "usage"}}});
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[1].panelView, ZemboPanelView::usage);
    EXPECT_EQ(click.coordinator.request(), late[1]);

    // A subscriber that is gone hears nothing more.
    QObject* gone = new QObject;
    int heard = 0;
    click.coordinator.subscribe(gone, [&](const ZemboNotificationRouteRequest&) { ++heard; });
    // Deleting the context object ends its subscription; heard stays at 1, from the replay at
    // subscribe time.
    delete gone;
    click.run(response);
    EXPECT_EQ(heard, 1);
}

TEST(NotificationResponseRoutingTest, NoSubscriberHearsAnythingBeforeTheFirstClick) {
    ZemboNotificationRouteCoordinator coordinator;
    int heard = 0;
    coordinator.subscribe(&coordinator, [&](const ZemboNotificationRouteRequest&) { ++heard; });
    EXPECT_EQ(heard, 0);
    // Setting no request clears it without calling subscribers, so they are never handed an empty
    // request.
    coordinator.setRequest(std::nullopt);
    EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace zembo
