/*
 * Tests for configuration lookup, which lets a set environment variable take precedence over a
 * JSON file, and for escaping control characters in log text. Each key maps to an environment
 * variable name, values are trimmed, and a blank value counts as absent. File reading is bounded:
 * only a regular file of at most kMaxFileBytes is read, and only keys the program knows are kept.
 * A file that is not a suitable object gives no value, so defaults remain.
 */
#include "platform/app_config.h"
#include "platform/logging.h"

#include "fifo_in_place.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zembo {
namespace {

TEST(AppConfigTest, EnvironmentNamesAndMissingValues) {
    // Known keys have fixed names, the Tessivo key without the ZEMBO_ prefix. An unknown key is
    // turned from camel case into upper snake case with that prefix, so "someNewKey" becomes
    // "ZEMBO_SOME_NEW_KEY".
    EXPECT_EQ(AppConfig::environmentVariable(AppConfig::kTessivoAPIKey), "TESSIVO_API_KEY");
    EXPECT_EQ(AppConfig::environmentVariable(AppConfig::kPostHogHost), "ZEMBO_POSTHOG_HOST");
    EXPECT_EQ(AppConfig::environmentVariable("someNewKey"), "ZEMBO_SOME_NEW_KEY");

    // Values given directly are trimmed, and one that trims to nothing reads as missing, just like
    // a key never given.
    AppConfig config({{"blank", "  "}, {"set", " value "}});
    EXPECT_FALSE(config.value("blank").has_value());
    EXPECT_FALSE(config.value("missing").has_value());
    EXPECT_EQ(config.value("set"), QString("value"));
}

// A variable that is set, even blank, is told apart from one that is not;
// value() lets a set variable win, each caller may apply its own rule.
TEST(AppConfigTest, EnvironmentSetButBlankIsToldFromNotSet) {
    struct Case {
        const char* name;
        std::map<QString, QString> environment;
        std::optional<QString> environmentValue;
        std::optional<QString> value;
    };
    const Case cases[] = {
        {"not set", {}, std::nullopt, "file-key"},
        {"empty", {{"TESSIVO_API_KEY", ""}}, "", std::nullopt},
        {"spaces", {{"TESSIVO_API_KEY", "  "}}, "  ", std::nullopt},
        {"set", {{"TESSIVO_API_KEY", " env-key "}}, " env-key ", "env-key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file value " file-key " is trimmed to "file-key". environmentValue returns the raw
        // text, while value trims it and lets any set variable win, so an empty or spaces-only
        // variable yields nothing instead of falling back to the file.
        const auto config = AppConfig::withEnvironment({{AppConfig::kTessivoAPIKey, " file-key "}}, c.environment);
        EXPECT_EQ(config.environmentValue(AppConfig::kTessivoAPIKey), c.environmentValue);
        EXPECT_EQ(config.fileValue(AppConfig::kTessivoAPIKey), QString("file-key"));
        EXPECT_EQ(config.value(AppConfig::kTessivoAPIKey), c.value);
    }
}

TEST(AppConfigTest, NoSecretIsBuiltIn) {
    // Clears the variables so the checks see only what the program supplies by itself.
    qunsetenv("TESSIVO_API_KEY");
    qunsetenv("ZEMBO_GA_API_SECRET");
    qunsetenv("ZEMBO_GA_MEASUREMENT_ID");
    qunsetenv("ZEMBO_POSTHOG_PROJECT_TOKEN");
    AppConfig config;
    EXPECT_FALSE(config.value(AppConfig::kTessivoAPIKey));
    EXPECT_FALSE(config.value(AppConfig::kGoogleAnalyticsAPISecret));
    EXPECT_FALSE(config.value(AppConfig::kGoogleAnalyticsMeasurementId));
    EXPECT_FALSE(config.value(AppConfig::kPostHogProjectToken));
    // Setting the variable is enough for a default-built config to read it; it is removed
    // afterwards so later tests do not see it.
    qputenv("ZEMBO_POSTHOG_HOST", "http://127.0.0.1:1");
    EXPECT_EQ(AppConfig().value(AppConfig::kPostHogHost), QString("http://127.0.0.1:1"));
    qunsetenv("ZEMBO_POSTHOG_HOST");
}

// The file is read only when it is a regular file within the limit: a
// FIFO is never waited on, and a huge file (or a link to an endless
// device) is never taken in.
TEST(AppConfigTest, OnlyARegularFileWithinTheLimitIsRead) {
    QTemporaryDir dir;
    // Clears the host variable so the value compared comes from the file, since a set variable
    // would take precedence.
    qunsetenv("ZEMBO_POSTHOG_HOST");
    const QString path = dir.filePath("config.json");
    const QByteArray object = R"({"postHogHost": "http://127.0.0.1:1"})";
    // Pads the JSON object with trailing spaces to exactly size bytes, which puts the first two
    // cases on either side of kMaxFileBytes.
    const auto write = [&](qint64 size) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(object + QByteArray(size - object.size(), ' '));
    };
    struct Case {
        const char* name;
        std::function<void()> place;
        bool read;
    };
    const Case cases[] = {
        {"at the limit", [&] { write(AppConfig::kMaxFileBytes); }, true},
        {"over the limit", [&] { write(AppConfig::kMaxFileBytes + 1); }, false},
        {"a FIFO", [&] { ASSERT_TRUE(testing::makeFifo(path)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        c.place();
        std::optional<QString> host;
        // returnsWithoutAWriter checks that the read finishes even though nothing ever writes to
        // the path; a plain blocking open of a FIFO for reading would wait for a writer.
        EXPECT_TRUE(testing::returnsWithoutAWriter(
            path, [&] { host = AppConfig::readingFile(path).value(AppConfig::kPostHogHost); }));
        EXPECT_EQ(host, c.read ? std::optional<QString>("http://127.0.0.1:1") : std::nullopt);
    }
}

// Of the file's keys only those the program reads are kept: a file of a
// great many other keys still gives its own values, and nothing more.
TEST(AppConfigTest, OnlyTheKeysTheProgramReadsAreTakenFromTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.json");
    QByteArray many;
    // Builds twenty thousand unrelated pairs, each followed by a comma so that the host pair can
    // follow and the object stays valid.
    for (int i = 0; i < 20000; ++i) {
        many += QStringLiteral("\"k%1\":\"v\",").arg(i).toLatin1();
    }
    struct Case {
        const char* name;
        QByteArray text;
        std::optional<QString> host;
    };
    const Case cases[] = {
        {"among many others", "{" + many + R"("postHogHost":"http://127.0.0.1:1","laterKey":"x"})",
         "http://127.0.0.1:1"},
        {"the last of two", R"({"postHogHost":"http://a","postHogHost":"http://b"})", "http://b"},
        {"not a text", R"({"postHogHost":["http://a"],"k":{"postHogHost":"http://nested"}})", std::nullopt},
        {"nested too deeply",
         "{\"postHogHost\":\"http://a\",\"deep\":" + QByteArray(100, '[') + QByteArray(100, ']') + "}", std::nullopt},
        {"no object", R"(["postHogHost","http://a"])", std::nullopt},
    };
    // A duplicate key keeps its last value and a non-string or nested host is ignored. Nesting 100
    // levels deep drops even the valid top-level host, and a top-level array gives nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.text);
        }
        const AppConfig config = AppConfig::readingFile(path);
        EXPECT_EQ(config.fileValue(AppConfig::kPostHogHost), c.host);
        EXPECT_EQ(config.fileValue(AppConfig::kIPAPIBaseURL), QString("http://ip-api.com"));  // the default stays
        // Keys the program does not read are never kept, whatever their position or depth in the
        // file.
        for (const char* other : {"laterKey", "k0", "k19999", "deep"}) {
            EXPECT_EQ(config.fileValue(other), std::nullopt) << other;
        }
    }
}

TEST(LoggingTest, ControlCharactersAreEscaped) {
    // Newline, tab, escape and delete are written out as escapes, while the non-ASCII "é" passes
    // through unchanged.
    EXPECT_EQ(escapeControlCharacters(QString::fromUtf8("Caf\xc3\xa9\n\x1b[2J\t\x7f")),
              QString::fromUtf8("Caf\xc3\xa9\\n\\x1b[2J\\t\\x7f"));
}

}  // namespace
}  // namespace zembo
