/*
 * Exercises ZemboPostHogService through its lifecycle, event capture, the sharing setting and
 * failure reporting, first with a recording sink and then end to end against a loopback collector.
 * The PostHogService fixture builds each service from its own fields (configuration, application
 * versions, defaults and a manual scheduler). Its sink factory writes into one shared SinkLog, so
 * counts outlive the sinks. Work the service posts, such as reacting to a setting change or
 * delivering an authorization status, runs only when a test calls scheduler.runPosted(). The
 * end-to-end fixture uses the real client instead, with its on-disk queue under PostHogStorage, a
 * fake clock and real HTTP to the collector.
 */
#include "analytics/zembo_posthog_service.h"
#include "captured_log.h"
#include "fake_clock.h"
#include "file_size_limit.h"
#include "loopback_collector.h"
#include "manual_scheduler.h"
#include "net/http_client.h"
#include "platform/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace zembo {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using zembo::testing::LoopbackCollector;
using zembo::testing::spinFor;
using zembo::testing::waitUntil;

// The sharing toggle the service watches. A stored false turns collection off, and in the
// end-to-end runs it also empties the queue.
const QString kShareSetting = keys::settings::shareAnonymousAnalytics;

// What the service did with its sinks, kept beyond the life of each sink.
struct SinkLog {
    // Counts sinks made by the factory; a capture after re-enabling sharing is what raises it.
    int created = 0;
    int flushes = 0;
    int shutdowns = 0;
    // Event name and filtered properties, in the order capture was called.
    std::vector<std::pair<QString, PostHogProperties>> events;
    std::vector<QString> names() const {
        std::vector<QString> out;
        for (const auto& e : events) {
            out.push_back(e.first);
        }
        return out;
    }
};

// Writes every call into a SinkLog held by reference. The fixture owns the log and outlives every
// service a test makes, so the reference stays valid.
class RecordingSink final : public ZemboPostHogSink {
public:
    explicit RecordingSink(SinkLog& log) : log_(log) { ++log_.created; }
    void capture(const QString& event, const PostHogProperties& properties) override {
        log_.events.emplace_back(event, properties);
    }
    void flush() override { ++log_.flushes; }
    void shutdown() override { ++log_.shutdowns; }

private:
    SinkLog& log_;
};

class PostHogService : public ::testing::Test {
public:
    std::unique_ptr<ZemboPostHogService> makeService() {
        ZemboPostHogService::Options options;
        // Reads the fixture's configuration when called, so a test can reset it before making the
        // service.
        options.configuration = [this] { return configuration; };
        options.makeSink = [this](const ZemboPostHogConfiguration&) -> std::unique_ptr<ZemboPostHogSink> {
            return std::make_unique<RecordingSink>(log);
        };
        // Storage and history file sit in a fresh temporary directory, so each test starts with no
        // history file and no queue.
        options.storage = PostHogStorage{root.path() + "/storage"};
        options.historyFilePath = root.path() + "/Zembo/telemetry-v1.json";
        options.application = application;
        return std::make_unique<ZemboPostHogService>(defaults, scheduler, std::move(options));
    }

    QTemporaryDir root;
    UserDefaults defaults;
    testing::ManualScheduler scheduler;
    std::optional<ZemboPostHogConfiguration> configuration = ZemboPostHogConfiguration{"tok", "https://ph.example"};
    ApplicationInfo application{QString("2.4.1"), QString("311")};
    SinkLog log;
};

// Without a configuration the service still records that it has launched, but it never builds a
// sink, so no events are kept.
TEST_F(PostHogService, WithoutConfigurationNothingIsCollected) {
    configuration.reset();
    auto service = makeService();
    service->startLifecycle();
    service->capture(ZemboPostHogEvent::settingsOpened);
    service->endLifecycle();
    EXPECT_EQ(defaults.boolValue(keys::posthog::hasLaunched), true);
    EXPECT_EQ(log.created, 0);
    EXPECT_TRUE(log.events.empty());
}

// appFirstLaunch is sent only when nothing shows an earlier install. Any of these counts as such a
// sign: the tracked-first-launch flag set true, a client id of any type, a completed tutorial, the
// history file, or the launched flag set true. Flags stored false do not count.
TEST_F(PostHogService, FirstLaunchOnlyForANewInstallation) {
    using E = ZemboPostHogEvent;
    struct Case {
        const char* name;
        std::function<void(PostHogService&)> fact;
        std::vector<QString> expected;
    };
    const std::vector<QString> first{rawValue(E::appFirstLaunch), rawValue(E::appLaunched)};
    const std::vector<QString> later{rawValue(E::appLaunched)};
    // clang-format off
    const Case cases[] = {
        {"nothing stored", [](PostHogService&) {}, first},
        {"first launch tracked", [](PostHogService& t) { t.defaults.setBool(keys::analytics::hasTrackedFirstLaunch, true); }, later},
        {"client id of any type", [](PostHogService& t) { t.defaults.setInteger(keys::analytics::clientID, 0); }, later},
        {"tutorial completed", [](PostHogService& t) { t.defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true); }, later},
        {"history file", [](PostHogService& t) {
             QDir().mkpath(t.root.path() + "/Zembo");
             QFile file(t.root.path() + "/Zembo/telemetry-v1.json");
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }, later},
        {"launched before", [](PostHogService& t) { t.defaults.setBool(keys::posthog::hasLaunched, true); }, later},
        {"flags stored false", [](PostHogService& t) {
             t.defaults.setBool(keys::analytics::hasTrackedFirstLaunch, false);
             t.defaults.setBool(keys::posthog::hasLaunched, false);
         }, first},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Clears the "Zembo." defaults, the history file and the log before each case, so no case
        // sees another's state.
        defaults.removeKeysWithPrefix("Zembo.");
        QFile::remove(root.path() + "/Zembo/telemetry-v1.json");
        log = {};
        c.fact(*this);
        auto service = makeService();
        service->startLifecycle();
        EXPECT_EQ(log.names(), c.expected) << c.name;
        // The next run is never new.
        log = {};
        // The first run stored its launched flag, so a second service on the same defaults sends
        // only app_launched.
        auto nextRun = makeService();
        nextRun->startLifecycle();
        EXPECT_EQ(log.names(), later) << c.name;
    }
}

// endLifecycle before startLifecycle is ignored. A second start sends nothing more, so the two
// events are first launch and launched. A second end does not flush again.
TEST_F(PostHogService, LifecycleActsOncePerRunAndEndOnlyFlushes) {
    auto service = makeService();
    service->endLifecycle();  // before the start: nothing
    EXPECT_FALSE(service->lifecycleEnded());
    service->startLifecycle();
    service->startLifecycle();
    EXPECT_EQ(log.names().size(), 2u);
    service->endLifecycle();
    service->endLifecycle();
    EXPECT_EQ(log.flushes, 1);

    // A run whose sink was never made flushes nothing and makes no sink.
    log = {};
    // Sharing is off at start, so no sink is made. Turning it back on without runPosted leaves the
    // service still without a sink at the end, so nothing flushes.
    defaults.setBool(kShareSetting, false);
    auto quiet = makeService();
    quiet->startLifecycle();
    defaults.setBool(kShareSetting, true);
    quiet->endLifecycle();
    EXPECT_EQ(log.created, 0);
    EXPECT_EQ(log.flushes, 0);
}

// Capture overwrites a caller-given app_version with the service's own versions and sets
// build_channel to "release". It also drops keys the event does not allow, such as "path".
TEST_F(PostHogService, CaptureAddsTheApplicationVersionsAndFilters) {
    auto service = makeService();
    service->capture(ZemboPostHogEvent::appError,
                     {{"category", "usage_export"}, {"app_version", "9.9"}, {"path", "/home/user/x.csv"}});
    // With empty application info the versions fall back to "0.0.0" and "0", and the caller's
    // "debug" channel is still replaced by "release".
    application = {};
    auto bare = makeService();
    bare->capture(ZemboPostHogEvent::usageViewed, {{"build_channel", "debug"}});
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].first, "app_error");
    EXPECT_EQ(log.events[0].second, (PostHogProperties{{"category", "usage_export"},
                                                       {"app_version", "2.4.1"},
                                                       {"app_build", "311"},
                                                       {"build_channel", "release"},
                                                       {"$process_person_profile", false}}));
    EXPECT_EQ(log.events[1].second, (PostHogProperties{{"app_version", "0.0.0"},
                                                       {"app_build", "0"},
                                                       {"build_channel", "release"},
                                                       {"$process_person_profile", false}}));
}

// Only a stored boolean false disables analytics. Absent, the text "false" and integer zero all
// leave it enabled.
TEST_F(PostHogService, SharingTestReadsOnlyAStoredBoolean) {
    struct Case {
        const char* name;
        std::optional<DefaultsValue> stored;
        bool enabled;
    };
    const Case cases[] = {
        {"absent", std::nullopt, true},
        {"true", DefaultsValue(true), true},
        {"false", DefaultsValue(false), false},
        {"text false", DefaultsValue(QString("false")), true},
        {"integer zero", DefaultsValue(qint64(0)), true},
    };
    for (const auto& c : cases) {
        UserDefaults store;
        if (c.stored) {
            store.set(kShareSetting, *c.stored);
        }
        EXPECT_EQ(ZemboPostHogService::isAnalyticsEnabled(store), c.enabled) << c.name;
    }
}

// The sink survives the change notification itself and is shut down only when runPosted runs the
// refresh. Turning sharing on again makes no sink at once; the next captured event makes one,
// which raises created to 2.
TEST_F(PostHogService, SettingChangesRefreshInATaskOfTheirOwn) {
    auto service = makeService();
    service->capture(ZemboPostHogEvent::settingsOpened);
    ASSERT_NE(service->sink(), nullptr);
    defaults.setBool(kShareSetting, false);
    EXPECT_NE(service->sink(), nullptr);  // not within the change notification
    scheduler.runPosted();
    EXPECT_EQ(service->sink(), nullptr);
    EXPECT_EQ(log.shutdowns, 1);

    service->capture(ZemboPostHogEvent::settingsOpened);
    // While sharing is off the capture is dropped, so the log still holds only the first event.
    EXPECT_EQ(log.events.size(), 1u);
    defaults.setBool(kShareSetting, true);
    scheduler.runPosted();
    EXPECT_EQ(log.created, 1);  // a new sink waits for the next event
    service->capture(ZemboPostHogEvent::settingsOpened);
    EXPECT_EQ(log.created, 2);

    // A refresh still queued when the service goes away does nothing.
    defaults.setBool(kShareSetting, false);
    // The service is destroyed before its queued refresh runs, so the refresh does nothing and
    // shutdowns stays at 1.
    service.reset();
    scheduler.runPosted();
    EXPECT_EQ(log.shutdowns, 1);
}

// reportFailure sends only while that event is not already an active failure, and clearFailure
// ends the outage so the next report sends again. Clearing with nothing active is harmless, and a
// direct capture bypasses this bookkeeping. For example, four appError reports with one clear
// between them send two usage_persistence events, and two network reports with no clear send one.
TEST_F(PostHogService, FailuresAreReportedOncePerOutage) {
    auto service = makeService();
    const std::map<QString, QString> persistence{{"category", "usage_persistence"}};
    service->clearFailure(ZemboPostHogEvent::appError);
    EXPECT_TRUE(service->activeFailures().empty());

    service->reportFailure(ZemboPostHogEvent::appError, persistence);
    service->reportFailure(ZemboPostHogEvent::appError, persistence);
    service->capture(ZemboPostHogEvent::appError, {{"category", "usage_export"}});  // direct: always sent
    service->reportFailure(ZemboPostHogEvent::appError, persistence);
    service->reportFailure(ZemboPostHogEvent::networkDetectionFailed);
    service->clearFailure(ZemboPostHogEvent::appError);
    service->reportFailure(ZemboPostHogEvent::appError, persistence);
    service->reportFailure(ZemboPostHogEvent::networkDetectionFailed);

    std::vector<std::string> sent;
    // Builds "name category" strings so order and category are checked together.
    for (const auto& [name, properties] : log.events) {
        auto it = properties.find("category");
        sent.push_back(name.toStdString() + (it == properties.end() ? "" : " " + it->second.get<std::string>()));
    }
    EXPECT_THAT(sent, ElementsAre("app_error usage_persistence", "app_error usage_export", "network_detection_failed",
                                  "app_error usage_persistence"));
}

// The reply comes from another thread, yet the callback fires only when runPosted runs, on the
// scheduler's side. The enum's underlying value for provisional is pinned at 3.
TEST_F(PostHogService, AuthorizationStatusArrivesOnTheMainThread) {
    auto service = makeService();
    std::optional<NotificationAuthorizationStatus> status;
    std::thread answer;
    service->notificationAuthorizationStatus(
        [&](std::function<void(NotificationAuthorizationStatus)> reply) {
            answer = std::thread([reply] { reply(NotificationAuthorizationStatus::provisional); });
        },
        [&](NotificationAuthorizationStatus s) { status = s; });
    // Joining first ensures the reply has run before checking that the status is still unset.
    answer.join();
    EXPECT_FALSE(status);
    scheduler.runPosted();
    EXPECT_EQ(status, NotificationAuthorizationStatus::provisional);
    EXPECT_EQ(static_cast<int>(*status), 3);
}

// The real sink and client against a loopback collector.
class PostHogServiceEndToEnd : public ::testing::Test {
protected:
    std::unique_ptr<ZemboPostHogService> makeService() {
        ZemboPostHogService::Options options;
        // Points the client at the collector's base URL with the token "tok".
        options.configuration = [this] { return ZemboPostHogConfiguration{"tok", collector.baseURL()}; };
        options.storage = storage;
        // Hands the client the manual scheduler, fake clock, random source and network requests,
        // so its timers fire only when the test advances the scheduler.
        options.clientEnvironment = {&scheduler, &clock, &random, &network};
        options.historyFilePath = root.path() + "/Zembo/telemetry-v1.json";
        options.application = {QString("2.4.1"), QString("311")};
        return std::make_unique<ZemboPostHogService>(defaults, scheduler, std::move(options));
    }
    // Counts the files in the token's queue directory; each queued event adds one file.
    std::size_t queued() const { return QDir(storage.directory("tok") + "/queue").entryList(QDir::Files).size(); }
    // Flattens the "batch" array of every request the collector received into one list.
    json allSentEvents() const {
        json events = json::array();
        for (const auto& request : collector.requests()) {
            const json body = request.json();
            for (const auto& event : body["batch"]) {
                events.push_back(event);
            }
        }
        return events;
    }

    LoopbackCollector collector;
    QTemporaryDir root;
    PostHogStorage storage{root.path() + "/storage"};
    UserDefaults defaults;
    testing::FakeClock clock{Date(800000000.0)};
    testing::ManualScheduler scheduler{&clock};
    SystemRandom random;
    HttpClient client;
    QtScheduler mainLoop;
    ClientAnalyticsRequests network{client, mainLoop};
};

// The two identical failure reports produce one event, and the "ssid" property is dropped.
// endLifecycle's flush then sends all four events in a single request to "/batch/", without the
// transport header.
TEST_F(PostHogServiceEndToEnd, LaunchAndFailuresGoOutAsOneBatchOfAllowedProperties) {
    auto service = makeService();
    service->startLifecycle();
    service->reportFailure(ZemboPostHogEvent::networkDetectionFailed);
    service->reportFailure(ZemboPostHogEvent::networkDetectionFailed);
    service->capture(ZemboPostHogEvent::lineGraphViewed, {{"screen", "speed"}, {"ssid", "Home"}});
    service->endLifecycle();
    // Waits for exactly one request and an empty queue, meaning the sent files were removed.
    ASSERT_TRUE(waitUntil([&] { return collector.count() == 1 && queued() == 0; }));

    const auto request = collector.requests().front();
    EXPECT_EQ(request.path, "/batch/");
    EXPECT_FALSE(request.hasHeader(kZemboPostHogTransportHeader));
    const json events = allSentEvents();
    std::vector<std::string> names;
    for (const auto& event : events) {
        names.push_back(event["event"]);
        std::set<std::string> keys;
        for (auto it = event["properties"].begin(); it != event["properties"].end(); ++it) {
            keys.insert(it.key());
        }
        // Every event carries exactly the version keys, the channel and the marker; only
        // line_graph_viewed also carries screen.
        std::set<std::string> allowed{"app_version", "app_build", "build_channel", "$process_person_profile"};
        if (event["event"] == "line_graph_viewed") {
            allowed.insert("screen");
        }
        EXPECT_EQ(keys, allowed) << event.dump();
        EXPECT_EQ(event["properties"]["$process_person_profile"], false);
    }
    EXPECT_THAT(names,
                ElementsAre("app_first_launch", "app_launched", "network_detection_failed", "line_graph_viewed"));
}

// startLifecycle queues the two launch events and settingsOpened adds a third, giving three files.
// Opting out empties the queue and sets requiresQueuePurge, after which captures and the flush
// timer send nothing.
TEST_F(PostHogServiceEndToEnd, OptOutStopsEverythingAlsoAcrossARestart) {
    auto service = makeService();
    service->startLifecycle();
    service->capture(ZemboPostHogEvent::settingsOpened);
    ASSERT_EQ(queued(), 3u);

    defaults.setBool(kShareSetting, false);
    scheduler.runPosted();
    EXPECT_EQ(service->sink(), nullptr);
    EXPECT_EQ(defaults.boolValue(keys::posthog::requiresQueuePurge), true);
    EXPECT_EQ(queued(), 0u);
    service->capture(ZemboPostHogEvent::settingsOpened);
    service->endLifecycle();
    scheduler.advance(120);  // the client's timer would have flushed by now
    EXPECT_EQ(queued(), 0u);

    // The next run starts with sharing still off; a queue left on disk
    // (written by hand here) is deleted as the service is created.
    service.reset();
    QDir().mkpath(storage.directory("tok") + "/queue");
    QFile stale(storage.directory("tok") + "/queue/0000000000000001-00000001-x.json");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(R"({"event":"app_launched","distinct_id":"d","uuid":"u","timestamp":"t","properties":{}})");
    stale.close();
    // While sharing is still off, creating the service deletes the hand-written queue file before
    // startLifecycle is called.
    auto nextRun = makeService();
    EXPECT_EQ(queued(), 0u);
    nextRun->startLifecycle();
    nextRun->endLifecycle();
    spinFor(100);
    EXPECT_EQ(collector.count(), 0u);

    // Sharing on again: a fresh client that sends only what came after.
    defaults.setBool(kShareSetting, true);
    scheduler.runPosted();
    nextRun->capture(ZemboPostHogEvent::settingChanged, {{"setting", "shareAnonymousAnalytics"}});
    // The purge flag is cleared once a capture runs with sharing back on, and only the new
    // setting_changed event is queued.
    EXPECT_EQ(defaults.boolValue(keys::posthog::requiresQueuePurge), false);
    nextRun->sink()->flush();
    ASSERT_TRUE(waitUntil([&] { return collector.count() == 1 && queued() == 0; }));
    const json events = allSentEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "setting_changed");
    EXPECT_EQ(events[0]["properties"]["setting"], "shareAnonymousAnalytics");
}

// Events that find the disk full are not queued cut short, and the trouble
// is one line on the log until a write succeeds again.
TEST_F(PostHogServiceEndToEnd, AFullDiskQueuesNoBrokenEventAndIsSaidOnce) {
    // A small file size limit is in force while full is in scope. The two captures inside it fail
    // to write and leave the queue count unchanged rather than adding cut-short files, and both
    // failures together produce a single log line. Once the limit is lifted, the next capture
    // queues normally.
    auto service = makeService();
    service->capture(ZemboPostHogEvent::settingsOpened);
    const std::size_t before = queued();
    ASSERT_GT(before, 0u);
    testing::CapturedLog log;
    {
        const testing::FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        service->capture(ZemboPostHogEvent::settingsOpened);
        service->capture(ZemboPostHogEvent::lineGraphViewed);
    }
    EXPECT_EQ(queued(), before);
    const std::vector<QString> said = log.take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].startsWith("The analytics queue cannot be written: ")) << said[0].toStdString();
    service->capture(ZemboPostHogEvent::settingsOpened);
    EXPECT_EQ(queued(), before + 1);
}

// The collector holds the request open. Opting out while it is in flight deletes both the queue
// and the queue-sending directory. When the held response is released, nothing is re-queued and
// the queue directory stays gone.
TEST_F(PostHogServiceEndToEnd, OptOutDuringASendCancelsIt) {
    auto service = makeService();
    service->capture(ZemboPostHogEvent::settingsOpened);
    collector.hold();
    service->sink()->flush();
    ASSERT_TRUE(waitUntil([&] { return collector.count() == 1; }));
    defaults.setBool(kShareSetting, false);
    scheduler.runPosted();
    EXPECT_EQ(queued(), 0u);
    EXPECT_FALSE(QFileInfo::exists(storage.directory("tok") + "/queue-sending"));
    collector.release();
    spinFor(100);
    EXPECT_EQ(queued(), 0u);
    EXPECT_FALSE(QFileInfo::exists(storage.directory("tok") + "/queue"));
}

}  // namespace
}  // namespace zembo
