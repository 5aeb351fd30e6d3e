/*
 * Tests the client that asks a remote enrichment service for a provider's logo: the description it
 * sends, the key it picks, the endpoints it accepts, how it decodes answers and what it prints.
 * The pure helpers (enrichmentDescription, enrichmentAPIKey, endpointFor,
 * TessivoEnrichResult::decode) are checked on their own. The service is then run against a
 * LoopbackHttpServer through a real HttpClient, with a ManualScheduler for completions and
 * OutputCapture recording every printed line. Completions are posted to the scheduler, so each
 * fetch has to pump scheduler.runPosted() while real socket events arrive. In every failure case
 * shown, the completion receives nullopt.
 */
#include "provider/tessivo_logo_service.h"

#include "platform/bounded_json.h"

#include "loopback_http_server.h"
#include "manual_scheduler.h"
#include "output_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace zembo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::LoopbackHttpServer;
using testing::ManualScheduler;
using testing::OutputCapture;
using testing::ScriptedResponse;

// Path that endpointFor appends to the base address; each scripted response and each request check
// uses it.
constexpr const char* kPath = "/enrichment-api/v1/enrich";

// enrichmentDescription trims both names, drops a blank one, and drops the full name when it
// equals the display name ignoring case ("Acme" and "ACME" give "Acme"). A full name that merely
// contains the display name is still appended, as the first case shows.
TEST(TessivoEnrichmentTest, DescriptionJoinsDistinctNames) {
    struct Case {
        QString displayName;
        QString fullName;
        QString expected;
    };
    const Case cases[] = {
        {"Relay / VPN", "Public IP path via Relay / VPN network", "Relay / VPN Public IP path via Relay / VPN network"},
        {"Acme", "ACME", "Acme"},
        {"  ", "Acme Broadband", "Acme Broadband"},
        {" Acme\n", " Acme Fibre ", "Acme Acme Fibre"},
        {" ", "\t", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullName.toStdString());
        ProviderDetails details;
        details.displayName = c.displayName;
        details.fullName = c.fullName;
        EXPECT_EQ(enrichmentDescription(details), c.expected);
    }
}

// An answer nested past what any answer needs is refused as it is read,
// before anything copies, prints or compares it; one within the bound is
// read, its unknown members ignored.
TEST(TessivoEnrichmentTest, AnAnswerNestedTooDeeplyIsRefusedWhole) {
    // Builds {"data": {"logo": ..., "extra": [[...]]}}. The two objects add two levels to the
    // depth arrays, so answer(kMaxJsonDepth - 2) nests exactly kMaxJsonDepth deep and
    // answer(kMaxJsonDepth - 1) nests one level past it.
    const auto answer = [](int depth) {
        return QByteArray(R"({"data": {"logo": "https://x.example/a.png", "extra": )") + QByteArray(depth, '[') +
               QByteArray(depth, ']') + "}}";
    };
    struct Case {
        const char* name;
        QByteArray body;
        bool decoded;
    };
    const Case cases[] = {
        {"within the bound", answer(kMaxJsonDepth - 2), true},
        {"one level past", answer(kMaxJsonDepth - 1), false},
        {"100,000 levels under data", answer(100000), false},
        {"100,000 levels as data", R"({"data": )" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto result = TessivoEnrichResult::decode(c.body, &error);
        EXPECT_EQ(result.has_value(), c.decoded) << error.toStdString();
        // A decoded answer must still expose its logo, which shows that the unknown "extra" member
        // was skipped rather than rejected.
        if (result && c.decoded) {
            EXPECT_EQ(result->data->logo, QString("https://x.example/a.png"));
        } else if (!result) {
            // A depth refusal is reported under the same dataCorrupted kind as malformed JSON.
            EXPECT_TRUE(error.startsWith("dataCorrupted:")) << error.toStdString();
        }
    }
}

// enrichmentAPIKey tries the sources in field order: application info, then environment, then
// configured. It trims each one and skips null or blank values, and gives nullopt when none is
// left.
TEST(TessivoEnrichmentTest, KeyComesFromTheFirstSourceThatIsNotBlank) {
    struct Case {
        const char* name;
        TessivoKeySources sources;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"application info before environment", {"info-key", "env-key", "configured-key"}, "info-key"},
        {"blank application info skipped", {"  ", "env-key", "configured-key"}, "env-key"},
        {"environment trimmed", {std::nullopt, " env-key ", "configured-key"}, "env-key"},
        {"configured last", {"", " \n", "configured-key"}, "configured-key"},
        {"none", {std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
        {"all blank", {" ", "", ""}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(enrichmentAPIKey(c.sources), c.expected);
    }
    // The configured key is AppConfig's, which holds no built-in value.
    EXPECT_EQ(TessivoKeySources::from(AppConfig(std::map<QString, QString>{})).configured, std::nullopt);
    EXPECT_EQ(
        TessivoKeySources::from(AppConfig(std::map<QString, QString>{{AppConfig::kTessivoAPIKey, "k1"}})).configured,
        "k1");
}

// The key in the config file, TESSIVO_API_KEY set in the process: a blank
// variable counts as absent, so the file's key still applies.
TEST(TessivoEnrichmentTest, BlankVariableLeavesTheConfigFileKey) {
    // HOME is pointed at a temporary directory so that AppConfig::configFilePath() resolves inside
    // it. Both variables are saved first and restored at the end.
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedKey = qgetenv("TESSIVO_API_KEY");
    qputenv("HOME", home.path().toUtf8());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(AppConfig::configFilePath()).path()));
    QFile file(AppConfig::configFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"tessivoAPIKey":"file-key"})");
    file.close();

    struct Case {
        const char* name;
        std::optional<QByteArray> variable;
        QString expected;
    };
    const Case cases[] = {
        {"not set", std::nullopt, "file-key"},
        {"empty", "", "file-key"},
        {"spaces", "   ", "file-key"},
        {"set", " env-key ", "env-key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.variable) {
            qputenv("TESSIVO_API_KEY", *c.variable);
        } else {
            qunsetenv("TESSIVO_API_KEY");
        }
        // The sources are rebuilt for each case, so the variable set just above is the one read.
        EXPECT_EQ(enrichmentAPIKey(TessivoKeySources::from(AppConfig())), c.expected);
    }
    qputenv("HOME", savedHome);
    // qgetenv returns a null array for an unset variable, so isNull tells unset apart from
    // set-to-empty and each is restored as it was.
    savedKey.isNull() ? qunsetenv("TESSIVO_API_KEY") : qputenv("TESSIVO_API_KEY", savedKey);
}

TEST(TessivoEnrichmentTest, EndpointNeedsHttpsUnlessLocal) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://api.example.com", "https://api.example.com/enrichment-api/v1/enrich"},
        {"https://api.example.com/base/", "https://api.example.com/base/enrichment-api/v1/enrich"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/enrichment-api/v1/enrich"},
        {"http://localhost:8080", "http://localhost:8080/enrichment-api/v1/enrich"},
        // The key would travel in the clear.
        {"http://api.example.com", ""},
        {"file:///tmp/x", ""},
        {"", ""},
    };
    for (const auto& [base, expected] : cases) {
        SCOPED_TRACE(base);
        EXPECT_EQ(TessivoLogoService::endpointFor(base).toString(), expected);
    }
}

class TessivoLogoServiceTest : public ::testing::Test {
protected:
    // By default only the configured key is set, so the service falls through to the last source;
    // the endpoint always points at the loopback server.
    TessivoLogoService makeService(TessivoKeySources keys = {std::nullopt, std::nullopt, "secret-key"}) {
        return TessivoLogoService(TessivoLogoService::endpointFor(server.baseURL()), std::move(keys), client,
                                  scheduler);
    }

    // Runs one fetch to its end; the completion must not run inside the call.
    std::optional<QUrl> fetch(const TessivoLogoService& service, const QString& description) {
        bool done = false;
        std::optional<QUrl> logo;
        service.fetchProviderLogoURL(description, [&](std::optional<QUrl> result) {
            logo = std::move(result);
            done = true;
        });
        EXPECT_FALSE(done);
        // Completions arrive through the scheduler, so it is pumped on every poll while Qt
        // delivers socket events; qWaitFor gives up after 5000 ms.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                scheduler.runPosted();
                return done;
            },
            5000));
        return logo;
    }

    LoopbackHttpServer server;
    HttpClient client;
    ManualScheduler scheduler;
};

TEST_F(TessivoLogoServiceTest, PostsTheDescriptionWithTheBearerKey) {
    // The logo carries surrounding spaces to show that the service trims it before reading it as a
    // URL.
    server.setResponse(kPath, {.body = R"({"matched":true,"data":{"logo":"  https://cdn.example.com/acme.png  "}})"});
    const TessivoLogoService service = makeService();

    OutputCapture output;
    // The description is trimmed before sending, and its quotes have to be escaped inside the JSON
    // body.
    const auto logo = fetch(service, "  Relay / VPN Acme \"Fibre\"  ");
    const auto lines = output.lines();

    EXPECT_EQ(logo, QUrl("https://cdn.example.com/acme.png"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, kPath);
    EXPECT_EQ(requests[0].query, "");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer secret-key");
    // A compact object with the trimmed description as its only member.
    EXPECT_EQ(nlohmann::json::parse(requests[0].body),
              nlohmann::json({{"raw_description", "Relay / VPN Acme \"Fibre\""}}));
    // The first space or newline in the body is the one after "Relay" (5 characters into the
    // name), so the serialiser adds no whitespace of its own.
    EXPECT_EQ(requests[0].body.find_first_of(" \n"), requests[0].body.find("Relay / VPN") + 5);
    // The output is the raw body as an optional string, then the parsed logo. The loop below
    // checks that no line contains the key.
    EXPECT_THAT(
        lines,
        ElementsAre(
            R"("string" Optional("{\"matched\":true,\"data\":{\"logo\":\"  https://cdn.example.com/acme.png  \"}}"))",
            "Optional(https://cdn.example.com/acme.png)"));
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("secret-key"), std::string::npos);
    }
}

// A non-success status prints nothing, so its body is never decoded. A blank logo or null data
// prints only the body. A logo refused as an address prints nil after the body, and a decode
// failure prints its kind and message instead.
TEST_F(TessivoLogoServiceTest, AnswersWithoutALogo) {
    using ::testing::Eq;
    using ::testing::StartsWith;
    struct Case {
        const char* name;
        ScriptedResponse response;
        std::vector<::testing::Matcher<std::string>> printed;
    };
    // clang-format off
    const Case cases[] = {
        {"unauthorised", {.status = 401, .body = R"({"error":"bad key"})"}, {}},
        {"server error", {.status = 500, .body = R"({"data":{"logo":"https://x.example/a.png"}})"}, {}},
        {"blank logo", {.body = R"({"data":{"logo":"   "}})"}, {Eq(R"("string" Optional("{\"data\":{\"logo\":\"   \"}}"))")}},
        {"no data", {.body = R"({"matched":false,"data":null})"},
         {Eq(R"("string" Optional("{\"matched\":false,\"data\":null}"))")}},
        {"confidence as text",
         {.body = R"({"confidence":"0.9","data":{"logo":"https://x.example/a.png"}})"},
         {Eq(R"("string" Optional("{\"confidence\":\"0.9\",\"data\":{\"logo\":\"https://x.example/a.png\"}}"))"),
          Eq(R"(typeMismatch: "confidence" must be a number, found string)")}},
        {"file address refused",
         {.body = R"({"data":{"logo":"file:///etc/passwd"}})"},
         {Eq(R"("string" Optional("{\"data\":{\"logo\":\"file:///etc/passwd\"}}"))"), Eq("nil")}},
        {"no valid address", {.body = R"({"data":{"logo":"not an address"}})"},
         {Eq(R"("string" Optional("{\"data\":{\"logo\":\"not an address\"}}"))"), Eq("nil")}},
        // clang-format on
        // Control characters in the printed body are escaped, never sent to the terminal.
        {"control characters",
         {.body = "\x1b[2J{}\r\n"},
         {Eq(R"("string" Optional("\x1b[2J{}\r\n"))"), StartsWith("dataCorrupted:")}},
        {"not UTF-8", {.body = "\xff{}"}, {Eq(R"("string" nil)"), StartsWith("dataCorrupted:")}},
        {"number too large",
         {.body = R"({"confidence":1e400,"data":{"logo":"https://x.example/a.png"}})"},
         {Eq(R"("string" Optional("{\"confidence\":1e400,\"data\":{\"logo\":\"https://x.example/a.png\"}}"))"),
          StartsWith("dataCorrupted:")}},
    };
    // One service handles every case; only the scripted response changes, and each case gets its
    // own OutputCapture.
    const TessivoLogoService service = makeService();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setResponse(kPath, c.response);
        OutputCapture output;
        EXPECT_EQ(fetch(service, "Acme"), std::nullopt);
        EXPECT_THAT(output.lines(), ::testing::ElementsAreArray(c.printed));
    }
}

// Each case stops before any network work: no non-blank key, a blank description, no base address
// in the config, or a plain http base on a remote host. The completion still runs, posted, with
// nullopt, and nothing is printed.
TEST_F(TessivoLogoServiceTest, NoRequestWithoutKeyDescriptionOrEndpoint) {
    struct Case {
        const char* name;
        TessivoLogoService service;
        QString description;
    };
    // clang-format off
    const Case cases[] = {
        {"no key", makeService({std::nullopt, "  ", std::nullopt}), "Acme"},
        {"blank description", makeService(), " \n "},
        {"no endpoint", TessivoLogoService(AppConfig(std::map<QString, QString>{{AppConfig::kTessivoAPIKey, "k"}}), client, scheduler), "Acme"},
        {"plain http elsewhere",
         TessivoLogoService(AppConfig(std::map<QString, QString>{{AppConfig::kTessivoAPIKey, "k"}, {AppConfig::kTessivoBaseURL, "http://example.com"}}),
                            client, scheduler),
         "Acme"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputCapture output;
        EXPECT_EQ(fetch(c.service, c.description), std::nullopt);
        EXPECT_THAT(output.lines(), IsEmpty());
    }
    // Checked after all the cases: none of them reached the server.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(TessivoLogoServiceTest, StalledAnswerTimesOutAfterSevenSeconds) {
    // stall keeps the request open with no answer, so only the service's own timeout can end it.
    server.setResponse(kPath, {.stall = true});
    const TessivoLogoService service = makeService();
    bool done = false;
    std::optional<QUrl> logo = QUrl("https://placeholder.example");
    OutputCapture output;
    service.fetchProviderLogoURL("Acme", [&](std::optional<QUrl> result) {
        logo = result;
        done = true;
    });
    // Waits in real time until the server holds the request, so fake time only starts moving once
    // the request is under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    // Fake time moves in small steps while real events (the upload's progress
    // restarts the wait) are delivered in between.
    while (!done && scheduler.elapsed() < 20.0) {
        scheduler.advance(0.25);
        QTest::qWait(2);
        scheduler.runPosted();
    }
    ASSERT_TRUE(done);
    // The timeout is measured in scheduler time, at least seven seconds; the loop's 20-second cap
    // only stops a hung test.
    EXPECT_GE(scheduler.elapsed(), 7.0);
    EXPECT_EQ(logo, std::nullopt);
    EXPECT_THAT(output.lines(), ElementsAre("timedOut: the request timed out"));
}

}  // namespace
}  // namespace zembo
