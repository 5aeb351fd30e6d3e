/*
 * Runs the analytics service against a loopback collector, with a fake clock, scripted random ids
 * and an in-memory secret store. Every service is built by the fixture's makeService from the
 * fixture's fields at that moment, so a test changes those fields first. The tests cover launch
 * bookkeeping, the sharing switch, the shape of the request, which failures get logged, no
 * resending, client-id resolution and machine facts. The last tests run the secret-service vault
 * with no bus to reach.
 */
#include "analytics/zembo_analytics_service.h"
#include "captured_log.h"
#include "fake_clock.h"
#include "loopback_collector.h"
#include "raw_http_server.h"
#include "scripted_random.h"
#include "platform/settings_keys.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <gmock/gmock.h>
#include <mutex>

namespace zembo {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using zembo::testing::LoopbackCollector;
using zembo::testing::waitUntil;

// The fixture registers this setting as true, so sharing is on unless a test stores false.
const QString kShare = keys::settings::shareAnonymousAnalytics;

// The secret store in memory; it can be told to fail.
class MemoryVault final : public ClientIDVault {
public:
    // Reads are counted even while failing, and a failing store returns nothing whatever data
    // holds. A test can therefore tell "no store" apart from "an empty store".
    std::optional<QByteArray> read() override {
        std::lock_guard lock(mutex);
        ++reads;
        return failing ? std::nullopt : data;
    }
    // A failed write is still counted and leaves the earlier data untouched.
    bool write(const QByteArray& bytes) override {
        std::lock_guard lock(mutex);
        ++writes;
        if (failing) {
            return false;
        }
        data = bytes;
        return true;
    }
    // The mutex keeps the data and both counters consistent between the test thread and any thread
    // the service calls from.
    std::mutex mutex;
    std::optional<QByteArray> data;
    bool failing = false;
    int reads = 0;
    int writes = 0;
};

// Waits up to 10 s while running the event loop. It returns the future either way, so a timeout
// shows up as a failed expectation here rather than as a hang.
template <typename F>
auto finished(F future) {
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }, 10000));
    return future;
}

// A loopback port with nothing listening.
QString closedPortURL() {
    // Binds a free loopback port and closes it again, so connecting to that address is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

class GoogleAnalytics : public ::testing::Test {
public:
    GoogleAnalytics() { defaults.registerDefaults({{kShare, true}}); }
    std::vector<QString> loggedLines() const { return log.snapshot(); }

    // Copies the fields as they are when called. base replaces the collector's address for tests
    // that need a refused, held or raw server.
    std::unique_ptr<ZemboAnalyticsService> makeService(std::optional<QString> base = std::nullopt) {
        ZemboAnalyticsService::Options options;
        options.defaults = defaultsInUse;
        options.clock = &clock;
        options.random = &random;
        options.vault = vault;
        options.measurementID = "G-TEST12345";
        options.apiSecret = "s3cr3t&x=1";
        options.collectionBaseURL = base.value_or(collector->baseURL());
        options.application = application;
        options.system = system;
        options.timeZone = QTimeZone("Europe/Berlin");
        options.requestTimeoutSeconds = timeoutSeconds;
        return std::make_unique<ZemboAnalyticsService>(std::move(options));
    }
    // Takes the first event's name from each recorded request, in the order the requests arrived;
    // each request here carries one event.
    std::vector<std::string> sentNames() const {
        std::vector<std::string> names;
        for (const auto& request : collector->requests()) {
            names.push_back(request.json()["events"][0]["name"]);
        }
        return names;
    }
    std::vector<json> sentBodies() const {
        std::vector<json> bodies;
        for (const auto& request : collector->requests()) {
            bodies.push_back(request.json());
        }
        return bodies;
    }

    // Held by pointer so a case can swap in a fresh collector. Destroying the old one stops its
    // server and frees its held answers.
    std::unique_ptr<LoopbackCollector> collector = std::make_unique<LoopbackCollector>();
    UserDefaults defaults;
    // Lets a test point a new service at another settings store without touching the fixture's
    // own.
    UserDefaults* defaultsInUse = &defaults;
    // 2026-03-10 11:00 UTC, a Tuesday.
    testing::FakeClock clock{Date::fromUnixSeconds(1773140400.0)};
    testing::ScriptedRandom random;
    std::shared_ptr<MemoryVault> vault = std::make_shared<MemoryVault>();
    ApplicationInfo application{QString("1.4.0"), QString("42")};
    SystemFacts system{"12", "x86_64"};
    double timeoutSeconds = 60.0;
    testing::CapturedLog log;
};

TEST_F(GoogleAnalytics, LaunchSendsItsEventsInOrderByBookkeeping) {
    struct Case {
        const char* name;
        std::optional<QString> storedBuild;
        std::optional<QString> storedDay;
        bool firstLaunchTracked;
        std::vector<std::string> events;
    };
    // A missing first-launch flag adds app_first_launch, a stored build other than "42" adds
    // app_updated, and a stored day before the clock's day adds daily_active. With no stored build
    // there is nothing to call an update.
    const Case cases[] = {
        {"first launch ever", std::nullopt, std::nullopt, false, {"app_first_launch", "app_launched", "daily_active"}},
        {"same build, first of the day", "42", "2026-03-09", true, {"app_launched", "daily_active"}},
        {"same build, same day", "42", "2026-03-10", true, {"app_launched"}},
        {"new build, first of the day", "41", "2026-03-09", true, {"app_updated", "app_launched", "daily_active"}},
        {"no stored build is no update", std::nullopt, "2026-03-10", true, {"app_launched"}},
    };
    for (const auto& c : cases) {
        // Each case starts with no stored "Zembo." settings and a fresh collector, so only its own
        // events are compared.
        defaults.removeKeysWithPrefix("Zembo.");
        collector = std::make_unique<LoopbackCollector>();
        if (c.storedBuild) {
            defaults.setString(keys::analytics::lastSeenBuild, *c.storedBuild);
        }
        if (c.storedDay) {
            defaults.setString(keys::analytics::lastDailyActiveDate, *c.storedDay);
        }
        defaults.setBool(keys::analytics::hasTrackedFirstLaunch, c.firstLaunchTracked);
        auto service = makeService();
        finished(service->trackLaunch());
        EXPECT_EQ(sentNames(), c.events) << c.name;
        // Whatever was sent, a launch leaves the flag set, the current build and the clock's day
        // stored.
        EXPECT_EQ(defaults.boolValue(keys::analytics::hasTrackedFirstLaunch), true) << c.name;
        EXPECT_EQ(defaults.stringValue(keys::analytics::lastSeenBuild), "42") << c.name;
        EXPECT_EQ(defaults.stringValue(keys::analytics::lastDailyActiveDate), "2026-03-10") << c.name;
    }
}

TEST_F(GoogleAnalytics, SharingOffSendsAndStoresNothing) {
    defaults.setString(keys::analytics::lastSeenBuild, "41");
    defaults.setBool(kShare, false);
    auto service = makeService();
    finished(service->trackLaunch());
    finished(service->track("settings_opened"));
    finished(service->trackDailyActive(clock.now()));
    EXPECT_EQ(collector->count(), 0u);
    // Only the two keys the test stored itself remain, and the secret store is never touched.
    EXPECT_EQ(defaults.storedKeys(), (QStringList{keys::analytics::lastSeenBuild, kShare}));
    EXPECT_EQ(vault->reads + vault->writes, 0);

    // A setting that is neither stored nor registered also reads as off here.
    UserDefaults unregistered;
    // A store without the registered default reads sharing as off, and the service writes nothing
    // into it.
    defaultsInUse = &unregistered;
    finished(makeService()->trackLaunch());
    EXPECT_EQ(collector->count(), 0u);
    EXPECT_TRUE(unregistered.storedKeys().isEmpty());
    defaultsInUse = &defaults;

    // Turned on later: what was missed while off is sent now.
    defaults.setBool(kShare, true);
    // Nothing was stored while sharing was off, so the same service now sees a first launch, the
    // update from "41" and a new day.
    finished(service->trackLaunch());
    EXPECT_EQ(sentNames(),
              (std::vector<std::string>{"app_first_launch", "app_updated", "app_launched", "daily_active"}));
}

// The parameters are checked in one go. A value of only blanks is dropped, a value with leading
// blanks is kept unchanged, and the caller's session_id replaces the common one. The padded region
// goes out as stored, while the blank country name is left out.
TEST_F(GoogleAnalytics, RequestCarriesTheIdsCommonAndCallerParameters) {
    defaults.setString(keys::analytics::countryRegion, " DE ");
    defaults.setString(keys::analytics::countryName, "   ");
    defaults.setString(keys::settings::notificationFrequency, "often");
    auto service = makeService();
    finished(
        service->track("speed_test_completed",
                       {{"speed_test_status", "success"}, {"blank", " \n"}, {"lead", " x"}, {"session_id", "mine"}}));
    ASSERT_EQ(collector->count(), 1u);
    const auto request = collector->requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/mp/collect");
    // The API secret is percent-encoded, so its "&" and "=" stay inside the one parameter.
    EXPECT_EQ(request.query, "measurement_id=G-TEST12345&api_secret=s3cr3t%26x%3D1");
    EXPECT_THAT(request.headers.find("Content-Type")->second, HasSubstr("application/json"));
    const json body = request.json();
    // The body is compared with its compact re-serialisation, so it carries no whitespace.
    EXPECT_EQ(request.body, body.dump());  // compact
    // The first id the scripted random hands out becomes the client id, since the store and the
    // mirror are empty.
    EXPECT_EQ(body["client_id"], "uuid-1");
    EXPECT_EQ(body["non_personalized_ads"], true);
    ASSERT_EQ(body["events"].size(), 1u);
    EXPECT_EQ(body["events"][0]["name"], "speed_test_completed");
    EXPECT_EQ(body["events"][0]["params"], (json{
                                               {"app_version", "1.4.0"},
                                               {"app_build", "42"},
                                               {"build_channel", "release"},
                                               {"macos_version", "12.0.0"},
                                               {"chip_arch", "intel"},
                                               {"notification_frequency", "often"},
                                               {"engagement_time_msec", 1},
                                               {"session_id", "mine"},
                                               {"country_region", " DE "},
                                               {"speed_test_status", "success"},
                                               {"lead", " x"},
                                           }));

    // Without a stored country neither country parameter goes out; the
    // session id is the whole seconds of the moment the service was made.
    defaults.removeKeysWithPrefix("Zembo.analytics.country");
    const json common = finished(service->commonParameters()).result();
    EXPECT_FALSE(common.contains("country_region"));
    EXPECT_FALSE(common.contains("country_name"));
    // The fake clock never moves, so the session id equals the clock's start in whole seconds.
    EXPECT_EQ(common["session_id"], 1773140400);
    EXPECT_EQ(common["notification_frequency"], "often");
    defaults.remove(keys::settings::notificationFrequency);
    // With the setting removed, the frequency reads as "normal".
    EXPECT_EQ(finished(service->commonParameters()).result()["notification_frequency"], "normal");
}

TEST_F(GoogleAnalytics, OnlyFailedTransfersAreLoggedAndNeverWithTheAddress) {
    struct Case {
        const char* name;
        std::function<QString(GoogleAnalytics&)> setUp;  // gives the collection address
        std::vector<QString> log;
    };
    // clang-format off
    const Case cases[] = {
        {"answered 400",
         [](GoogleAnalytics& t) {
             // A 400 answer is a finished transfer, so nothing is logged for it.
             t.collector->status = 400;
             return t.collector->baseURL();
         },
         {}},
        {"connection refused", [](GoogleAnalytics&) { return closedPortURL(); },
         {"Zembo analytics failed for app_launched: cannotConnectToHost: the connection was refused"}},
        {"timed out",
         [](GoogleAnalytics& t) {
             // The collector holds its answer past 0.3 s, so the request times out. It is released
             // after the wait so the server thread can finish before the collector is replaced.
             t.timeoutSeconds = 0.3;
             t.collector->hold();
             return t.collector->baseURL();
         },
         {"Zembo analytics failed for app_launched: timedOut: the request timed out"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        log.clear();
        collector = std::make_unique<LoopbackCollector>();
        // Reset before each setUp, because the timeout case lowers it.
        timeoutSeconds = 60;
        auto service = makeService(c.setUp(*this));
        finished(service->track("app_launched"));
        collector->release();
        EXPECT_EQ(loggedLines(), c.log) << c.name;
        for (const auto& line : loggedLines()) {
            // Every log line is checked for the API secret, which sits in the query of the
            // address.
            EXPECT_THAT(line.toStdString(), Not(HasSubstr("s3cr3t"))) << c.name;
        }
    }
}

// The collector closes a kept connection once it has read the next event,
// before any byte of an answer: the event is not sent again (the collector
// may have counted it); it is logged as failed and dropped.
TEST_F(GoogleAnalytics, AnEventTheCollectorMayHaveReadIsNeverSentTwice) {
    // Answers the first request on a connection and closes it once the next has been read.
    testing::RawHttpServer collecting(testing::answerOnceThenCloseAtTheNext("HTTP/1.1 204 No Content\r\n\r\n"));
    auto service = makeService(collecting.baseURL());
    finished(service->track("app_launched"));
    finished(service->track("settings_opened"));
    // Two requests in all: the second event went out once and was not retried.
    EXPECT_EQ(collecting.requestCount(), 2);
    EXPECT_EQ(loggedLines(), std::vector<QString>{"Zembo analytics failed for settings_opened: networkConnectionLost: "
                                                  "the connection ended before the answer was whole"});
}

TEST_F(GoogleAnalytics, FailedFirstLaunchStillCountsAsSent) {
    auto service = makeService(closedPortURL());
    finished(service->trackLaunch());
    EXPECT_EQ(defaults.boolValue(keys::analytics::hasTrackedFirstLaunch), true);
    // All three launch events fail against the closed port and each one is logged. The flag, the
    // build and the day are stored anyway, so the next service sends only app_launched.
    EXPECT_EQ(loggedLines().size(), 3u);
    auto next = makeService();
    finished(next->trackLaunch());
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"app_launched"}));
}

TEST_F(GoogleAnalytics, ClientIDPrefersTheSecretStoreAndRefreshesBoth) {
    struct Case {
        const char* name;
        std::optional<QString> mirror;
        std::optional<QByteArray> vaultData;
        QString expected;
    };
    const Case cases[] = {
        {"mirror with blanks, empty store", " abc ", std::nullopt, "abc"},
        {"store wins over mirror", "m1", QByteArray("k1"), "k1"},
        {"store trimmed", std::nullopt, QByteArray(" k2 \n"), "k2"},
        {"undecodable store", "m1", QByteArray("\xff\xfe"), "m1"},
        {"blank mirror, empty store", "  ", std::nullopt, "uuid-1"},
    };
    for (const auto& c : cases) {
        defaults.removeKeysWithPrefix("Zembo.");
        // Resets the scripted ids so that a fresh id is "uuid-1" in every case.
        random.uuidCount = 0;
        vault->data = c.vaultData;
        if (c.mirror) {
            defaults.setString(keys::analytics::clientID, *c.mirror);
        }
        auto service = makeService();
        EXPECT_EQ(finished(service->resolveClientID()).result(), c.expected) << c.name;
        EXPECT_EQ(defaults.stringValue(keys::analytics::clientID), c.expected) << c.name;
        // Usable store bytes are left as they were (" k2 \n" stays untrimmed); otherwise the store
        // receives the resolved id as UTF-8. An undecodable store falls back to the mirror, and
        // blanks in both lead to a new id.
        EXPECT_EQ(vault->data, c.expected == "k2" ? QByteArray(" k2 \n") : c.expected.toUtf8()) << c.name;
    }
}

TEST_F(GoogleAnalytics, UnusableSecretStoreStillKeepsOneID) {
    // With the store failing, the id made for the first event is kept in memory and reused.
    vault->failing = true;
    auto service = makeService();
    finished(service->track("settings_opened"));
    finished(service->track("tutorial_completed"));
    const auto bodies = sentBodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]["client_id"], "uuid-1");
    EXPECT_EQ(bodies[1]["client_id"], "uuid-1");
}

TEST_F(GoogleAnalytics, ClearedSettingsKeepTheStoredClientID) {
    auto service = makeService();
    finished(service->trackLaunch());
    defaults.removeKeysWithPrefix("Zembo.");
    finished(service->trackLaunch());
    const auto bodies = sentBodies();
    // Six bodies, three for each launch. Clearing the settings makes the second launch a first
    // launch again, but the client id still comes from the store.
    ASSERT_EQ(bodies.size(), 6u);
    EXPECT_EQ(bodies[3]["events"][0]["name"], "app_first_launch");
    EXPECT_EQ(bodies[3]["client_id"], bodies[0]["client_id"]);
}

TEST_F(GoogleAnalytics, MachineFacts) {
    struct Version {
        QString id;
        QString triple;
    };
    // Missing parts become 0 and parts past the third are dropped. Leading zeros go ("04" becomes
    // 4), and a part stops at its first non-digit ("9.x" becomes 9.0.0). Empty, non-numeric or
    // negative input gives 0.0.0.
    const Version versions[] = {{"12", "12.0.0"},     {"22.04", "22.4.0"}, {"11.2.3.4", "11.2.3"}, {"", "0.0.0"},
                                {"unknown", "0.0.0"}, {"9.x", "9.0.0"},    {"-1", "0.0.0"}};
    for (const auto& v : versions) {
        EXPECT_EQ(ZemboAnalyticsService::osVersionTriple(v.id), v.triple) << v.id.toStdString();
    }
    struct Arch {
        QString machine;
        std::string chip;
    };
    // Only "aarch64" and "arm64" count as apple_silicon; every other machine, armv7l included,
    // reports intel.
    for (const auto& a : {Arch{"x86_64", "intel"}, Arch{"aarch64", "apple_silicon"}, Arch{"arm64", "apple_silicon"},
                          Arch{"armv7l", "intel"}}) {
        system.machine = a.machine;
        auto service = makeService();
        EXPECT_EQ(finished(service->commonParameters()).result()["chip_arch"], a.chip) << a.machine.toStdString();
    }
    // The day is the local one: late evening UTC is already tomorrow in Berlin.
    EXPECT_EQ(ZemboAnalyticsService::dayText(Date::fromUnixSeconds(1774823400.0), QTimeZone("Europe/Berlin")),
              "2026-03-30");
}

TEST(SecretServiceVaultTest, WithoutASecretServiceReadsNothingAndWritesFail) {
    // Points the session bus at a path that does not exist, so no secret service can answer. Both
    // calls must fail within the 5000 given to the vault rather than wait it out.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zembo-test-bus");
    SecretServiceVault vault("app.zembo.Zembo.test.analytics", 5000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(vault.read(), std::nullopt);
    EXPECT_FALSE(vault.write("id"));
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(SecretServiceVaultTest, AVaultNeverAskedEndsCleanly) {
    // Its thread starts only at the first call.
    { SecretServiceVault vault("app.zembo.Zembo.test.analytics", 5000); }
    SUCCEED();
}

}  // namespace
}  // namespace zembo
