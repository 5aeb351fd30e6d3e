/*
 * Tests the PostHog sink over a temporary storage root. Each test builds a sink through the
 * fixture's create, which passes it the shared defaults, the storage, fakes for scheduling, time
 * and randomness, and the real HTTP client on the main loop. Creation reads the stored last token
 * and the purge flag from the defaults to decide which queue folders to delete before the client
 * starts. The tests cover that decision, how shutdown closes the transport gate and the client,
 * how cleanup treats links and undeletable files, and what the configuration and the before-send
 * filter let through to a collector.
 */
#include "analytics/zembo_posthog_sdk_sink.h"
#include "captured_log.h"
#include "fake_clock.h"
#include "loopback_collector.h"
#include "manual_scheduler.h"
#include "net/http_client.h"
#include "platform/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace zembo {
namespace {

using nlohmann::json;
using zembo::testing::LoopbackCollector;
using zembo::testing::waitUntil;

// Creates the parent folders first, so a path deep under a token's folder can be written in one
// call; on an open failure the ASSERT returns from this helper only, and the test goes on with the
// failure recorded.
void touch(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class PostHogSink : public ::testing::Test {
protected:
    // The scheduler, clock, random source and network are passed by pointer, so they must outlive
    // every sink made here, as the fixture members do.
    ZemboPostHogSDKSink::Options options() { return {storage, {&scheduler, &clock, &random, &network}}; }
    std::unique_ptr<ZemboPostHogSDKSink> create(const QString& token, const QString& host = "https://ph.example") {
        return ZemboPostHogSDKSink::create(token, host, defaults, nullptr, options());
    }
    // Fills a token's folder with every queue entry and the client's own state.
    void fillStorage(const QString& token) {
        // Every check goes through storage.directory, so the tests and the sink agree on where a
        // token's folder is.
        const QString dir = storage.directory(token);
        touch(dir + "/queue/1.json");
        touch(dir + "/queue-sending/2.json");
        touch(dir + "/logs-queue/3.json");
        // The stored distinct id and opted-out flag let the first test show that creation keeps
        // the id but opts the client in again.
        touch(dir + "/state.json", R"({"distinctId":"keep-me","optedOut":true})");
    }
    // True while any one of the three queue folders remains, so it is false only once all three
    // are gone; state.json plays no part.
    bool hasQueue(const QString& token) const {
        const QString dir = storage.directory(token);
        return QFileInfo::exists(dir + "/queue") || QFileInfo::exists(dir + "/queue-sending") ||
               QFileInfo::exists(dir + "/logs-queue");
    }
    // An unset flag counts as no purge pending.
    bool purgePending() const { return defaults.boolValue(keys::posthog::requiresQueuePurge).value_or(false); }

    QTemporaryDir root;
    PostHogStorage storage{root.path() + "/app.zembo.Zembo"};
    UserDefaults defaults;
    // The first event in the flush test is captured before the clock moves, so its expected
    // timestamp comes from this start.
    testing::FakeClock clock{Date(800000000.0)};
    // The scheduler reads the fake clock, so delayed tasks such as the flush timer run only when a
    // test runs them.
    testing::ManualScheduler scheduler{&clock};
    SystemRandom random;
    // The network as the program has it: the HTTP client on the main loop.
    HttpClient client;
    QtScheduler mainLoop;
    // Requests go through a real HTTP client, so the flush test reaches a loopback collector over
    // a socket and waits with waitUntil rather than the manual scheduler.
    ClientAnalyticsRequests network{client, mainLoop};
    testing::CapturedLog log;
};

TEST_F(PostHogSink, FirstCreationStoresTheTokenAndOptsIn) {
    fillStorage("tok");  // an earlier client for this storage had opted out
    auto sink = create("tok");
    ASSERT_TRUE(sink);
    EXPECT_EQ(defaults.stringValue(keys::posthog::lastProjectToken), "tok");
    // With no flag set beforehand, creation stores none.
    EXPECT_FALSE(defaults.hasStoredValue(keys::posthog::requiresQueuePurge));
    EXPECT_FALSE(sink->client().isOptedOut());
    EXPECT_EQ(sink->client().distinctId(), "keep-me");
    EXPECT_TRUE(hasQueue("tok"));  // nothing pending: the queue is left as it was
    EXPECT_EQ(sink->storageURL(), storage.directory("tok"));
}

TEST_F(PostHogSink, PendingPurgeDeletesQueuesBeforeTheClientStarts) {
    struct Case {
        const char* name;
        bool pending;
        QString lastToken;
        bool created;
        bool oldQueueLeft;
        bool newQueueLeft;
    };
    // After the name, each row gives whether a purge is pending, the stored last token, and
    // whether a sink is made and the old and new queues are left. A purge deletes both the stored
    // token's queue and the new token's queue. A stored token that cannot name a folder makes
    // creation fail and nothing is deleted.
    const Case cases[] = {
        {"no purge pending, token changed", false, "old", true, true, true},
        {"purge pending, token changed", true, "old", true, false, false},
        {"purge pending, same token", true, "new", true, true, false},
        {"purge pending, stored token unusable", true, "../old", false, true, true},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty root, with the Zembo.-prefixed defaults removed, so the
        // flag or token from the previous case is cleared.
        QDir(root.path()).removeRecursively();
        QDir().mkpath(root.path());
        defaults.removeKeysWithPrefix("Zembo.");
        fillStorage("old");
        fillStorage("new");
        defaults.setString(keys::posthog::lastProjectToken, c.lastToken);
        if (c.pending) {
            defaults.setBool(keys::posthog::requiresQueuePurge, true);
        }
        auto sink = create("new");
        EXPECT_EQ(sink != nullptr, c.created) << c.name;
        EXPECT_EQ(hasQueue("old"), c.oldQueueLeft) << c.name;
        EXPECT_EQ(hasQueue("new"), c.newQueueLeft) << c.name;
        // The client's own state is never part of the queue.
        EXPECT_TRUE(QFileInfo::exists(storage.directory("new") + "/state.json")) << c.name;
        // A sink that is made clears the flag and records the new token. A failed creation leaves
        // both as they were, so the purge is tried again on the next create.
        if (c.created) {
            EXPECT_FALSE(purgePending()) << c.name;
            EXPECT_EQ(defaults.stringValue(keys::posthog::lastProjectToken), "new") << c.name;
        } else {
            EXPECT_TRUE(purgePending()) << c.name;
            EXPECT_EQ(defaults.stringValue(keys::posthog::lastProjectToken), c.lastToken) << c.name;
        }
    }
}

TEST_F(PostHogSink, ShutdownClosesTheGateStopsTheClientAndDeletesTheQueue) {
    auto sink = create("tok");
    ASSERT_TRUE(sink);
    sink->capture("app_launched", {});
    // The identifier is read before shutdown, so the probe below carries the exact header value
    // the gate handed out.
    const QString identifier = sink->transportGate()->identifier();
    sink->shutdown();

    // The gate refuses even a request that names it.
    HttpRequest probe;
    probe.url = QUrl("https://ph.example/batch/");
    probe.headers = {{kZemboPostHogTransportHeader, identifier.toUtf8()}};
    std::optional<HttpFailure> refused;
    sink->transportGate()->send(probe, analyticsRequestLimits(30),
                                [&](HttpResult result) { refused = result.failure; });
    // The refusal is delivered through the scheduler, not inside send, so it is seen only after
    // runPosted.
    scheduler.runPosted();
    EXPECT_EQ(refused, HttpFailure::cancelled);
    EXPECT_FALSE(sink->transportGate()->isAllowed());
    // Shutdown leaves the purge flag set as well as deleting the queue.
    EXPECT_TRUE(purgePending());
    EXPECT_TRUE(sink->client().isOptedOut());
    EXPECT_TRUE(sink->client().isClosed());
    EXPECT_FALSE(hasQueue("tok"));
    EXPECT_EQ(scheduler.pendingDelayed(), 0u);  // the flush timer is gone
    // A closed client takes nothing more.
    sink->capture("app_launched", {});
    EXPECT_FALSE(hasQueue("tok"));

    // The next sink starts clean, with a new gate.
    fillStorage("tok");
    auto next = create("tok");
    ASSERT_TRUE(next);
    // Each sink gets its own gate, so an identifier from a sink that was shut down opens nothing.
    EXPECT_NE(next->transportGate()->identifier(), identifier);
    EXPECT_FALSE(hasQueue("tok"));
    EXPECT_FALSE(purgePending());
}

// purgePendingQueue acts only on a stored last token that can name a folder: it sets the flag and
// deletes that token's queue.
TEST_F(PostHogSink, PurgePendingQueueMarksAndDeletesTheLastTokensQueue) {
    // No token was ever used: nothing to do.
    ZemboPostHogSDKSink::purgePendingQueue(defaults, storage);
    EXPECT_FALSE(defaults.hasStoredValue(keys::posthog::requiresQueuePurge));

    // A token that could never name a folder is left alone.
    defaults.setString(keys::posthog::lastProjectToken, "a/b");
    ZemboPostHogSDKSink::purgePendingQueue(defaults, storage);
    EXPECT_FALSE(defaults.hasStoredValue(keys::posthog::requiresQueuePurge));

    fillStorage("tok");
    defaults.setString(keys::posthog::lastProjectToken, "tok");
    ZemboPostHogSDKSink::purgePendingQueue(defaults, storage);
    EXPECT_TRUE(purgePending());
    EXPECT_FALSE(hasQueue("tok"));
}

TEST_F(PostHogSink, CleanupRemovesLinksWithoutFollowingThem) {
    const QString dir = storage.directory("tok");
    const QString outside = root.path() + "/outside";
    touch(outside + "/precious.txt");
    QDir().mkpath(dir);
    // The queue folder itself is a link to a folder outside the storage. Cleanup must remove the
    // link and leave the files it points at.
    ASSERT_TRUE(QFile::link(outside, dir + "/queue"));
    touch(dir + "/queue-sending/inner.json");
    ASSERT_TRUE(QFile::link(outside, dir + "/queue-sending/nested-link"));
    ASSERT_TRUE(QFile::link(root.path() + "/missing", dir + "/logs-queue"));  // dangling

    // Removing a linked folder, a real folder holding a link, and a dangling link all count as
    // success, and nothing is logged.
    EXPECT_TRUE(ZemboPostHogSDKSink::cleanupQueue(dir));
    // Only the link is checked to be gone; a plain folder in its place would still pass.
    EXPECT_FALSE(QFileInfo(dir + "/queue").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dir + "/queue-sending"));
    EXPECT_FALSE(QFileInfo(dir + "/logs-queue").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + "/precious.txt"));
    EXPECT_TRUE(log.snapshot().empty());
}

TEST_F(PostHogSink, UndeletableQueueKeepsCollectionOffUntilItCanBeDeleted) {
    // Root ignores permissions; an immutable file cannot be deleted even by root.
    const QString locked = storage.directory("tok") + "/queue-sending/locked.json";
    touch(locked);
    // chattr +i makes the file immutable. Where it cannot be set, no deletion can be made to fail,
    // and the test is skipped.
    if (QProcess::execute("chattr", {"+i", locked}) != 0) {
        GTEST_SKIP() << "chattr +i is not available here, so no deletion can be made to fail";
    }
    // Clears the attribute on every way out of the test, including a failed assertion, so the
    // temporary root can be deleted.
    struct Unlock {
        QString path;
        ~Unlock() { QProcess::execute("chattr", {"-i", path}); }
    } unlock{locked};
    defaults.setString(keys::posthog::lastProjectToken, "tok");
    defaults.setBool(keys::posthog::requiresQueuePurge, true);

    // Both creations fail while the file is locked, and each one logs the cleanup failure line,
    // which gives the count of two below.
    EXPECT_EQ(create("tok"), nullptr);
    EXPECT_EQ(create("tok"), nullptr);
    const QString line = ZemboPostHogSDKSink::kCleanupFailedLog;
    const std::vector<QString> lines = log.snapshot();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 2);
    EXPECT_TRUE(purgePending());

    // With the attribute cleared, the pending purge succeeds, the sink is made and the flag is
    // cleared.
    QProcess::execute("chattr", {"-i", locked});
    EXPECT_NE(create("tok"), nullptr);
    EXPECT_FALSE(purgePending());
}

TEST_F(PostHogSink, ConfigurationTurnsEveryAutomaticFeatureOff) {
    // A gate built directly, to check that the configuration keeps exactly this object as its
    // requests.
    const auto gate = std::make_shared<ZemboPostHogTransport>(network, scheduler, random);
    const PostHogConfig config = ZemboPostHogSDKSink::makePostHogConfig("tok", "https://ph.example/p", gate);
    EXPECT_EQ(config.apiKey, "tok");
    EXPECT_EQ(config.host, "https://ph.example/p");
    EXPECT_FALSE(config.captureApplicationLifecycleEvents);
    EXPECT_EQ(config.personProfiles, PostHogPersonProfiles::never);
    EXPECT_FALSE(config.setDefaultPersonProperties);
    EXPECT_EQ(config.requests, gate);
    // One before-send hook; its filtering is tested through beforeSendHook below.
    EXPECT_EQ(config.beforeSend.size(), 1u);
    ASSERT_EQ(config.logsBeforeSend.size(), 1u);
    // The single logs hook drops the log it is given, so no log is queued.
    EXPECT_EQ(config.logsBeforeSend.front()({"info", "hello"}), std::nullopt);
    // The bare configuration carries no headers. The sink's client configuration, checked next,
    // carries the gate's identifier header.
    EXPECT_TRUE(config.requestHeaders.empty());

    auto sink = create("tok");
    ASSERT_TRUE(sink);
    EXPECT_EQ(sink->client().config().requestHeaders,
              (HttpHeaders{{kZemboPostHogTransportHeader, sink->transportGate()->identifier().toUtf8()}}));
    EXPECT_EQ(sink->client().config().requests, sink->transportGate());
    sink->client().captureLog({"error", "something"});
    // Because logs are dropped before they are queued, an error log creates no logs-queue folder.
    EXPECT_FALSE(QFileInfo::exists(sink->storageURL() + "/logs-queue"));
}

TEST_F(PostHogSink, BeforeSendKeepsOnlyCatalogueEventsWithAllowedProperties) {
    const auto event = [](const QString& name, PostHogProperties properties) {
        return PostHogEvent{name, "id", "uuid", "2026-01-01T00:00:00.000Z", std::move(properties)};
    };
    // Lifecycle events, $-prefixed events and a name differing from a catalogue event only in case
    // are all dropped.
    EXPECT_EQ(ZemboPostHogSDKSink::beforeSendHook(event("Application Opened", {})), std::nullopt);
    EXPECT_EQ(ZemboPostHogSDKSink::beforeSendHook(event("$feature_flag_called", {})), std::nullopt);
    EXPECT_EQ(ZemboPostHogSDKSink::beforeSendHook(event("App_launched", {})), std::nullopt);
    const auto kept = ZemboPostHogSDKSink::beforeSendHook(
        event("line_graph_viewed", {{"screen", "usage"}, {"$lib", "x"}, {"$set", json{{"$os", "Linux"}}}}));
    ASSERT_TRUE(kept);
    // The catalogue property stays, $lib and $set are removed, and $process_person_profile is
    // added as false.
    EXPECT_EQ(kept->properties, (PostHogProperties{{"screen", "usage"}, {"$process_person_profile", false}}));
}

TEST_F(PostHogSink, FlushSendsOneBatchOfFilteredEventsThroughTheGate) {
    LoopbackCollector collector;
    // The batch request below arrives at /ingest/batch/, so a path on the host is kept.
    auto sink = create("tok", collector.baseURL() + "/ingest");
    ASSERT_TRUE(sink);
    sink->capture("usage_history_viewed",
                  {{"period", "Last 30 Days"}, {"network", "Home Wi-Fi"}, {"app_version", "1.2"}});
    sink->capture("Application Opened", {});
    clock.advance(1);
    sink->capture("app_launched", {});
    // Two, not three: Application Opened is filtered out before it is queued.
    EXPECT_EQ(sink->client().queuedEventCount(), 2u);

    collector.status = 503;  // refused: kept for the next flush
    sink->flush();
    // waitUntil runs the event loop until the collector has the request and the client has
    // finished flushing; only then is the queue count settled.
    ASSERT_TRUE(waitUntil([&] { return collector.count() == 1 && !sink->client().isFlushing(); }));
    EXPECT_EQ(sink->client().queuedEventCount(), 2u);

    collector.status = 200;
    sink->flush();
    ASSERT_TRUE(waitUntil([&] { return collector.count() == 2 && !sink->client().isFlushing(); }));
    EXPECT_EQ(sink->client().queuedEventCount(), 0u);

    const auto request = collector.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/ingest/batch/");
    // The gate strips its identifier header before sending, so the collector never sees it.
    EXPECT_FALSE(request.hasHeader(kZemboPostHogTransportHeader));
    const json body = request.json();
    EXPECT_EQ(body["api_key"], "tok");
    ASSERT_EQ(body["batch"].size(), 2u);
    const json first = body["batch"][0];
    EXPECT_EQ(first["event"], "usage_history_viewed");
    EXPECT_EQ(first["properties"],
              (json{{"period", "Last 30 Days"}, {"app_version", "1.2"}, {"$process_person_profile", false}}));
    EXPECT_EQ(first["distinct_id"], sink->client().distinctId().toStdString());
    EXPECT_EQ(first["timestamp"], "2026-05-09T06:13:20.000Z");
    // 36 is the length of a UUID in its hyphenated text form.
    EXPECT_EQ(first["uuid"].get<std::string>().size(), 36u);
    EXPECT_EQ(body["batch"][1]["event"], "app_launched");
    EXPECT_NE(first["uuid"], body["batch"][1]["uuid"]);
}

}  // namespace
}  // namespace zembo
