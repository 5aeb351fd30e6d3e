#include "platform/app_config.h"
#include "platform/logging.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

TEST(AppConfigTest, EnvironmentNamesAndMissingValues) {
    EXPECT_EQ(AppConfig::environmentVariable(AppConfig::kTessivoAPIKey), "TESSIVO_API_KEY");
    EXPECT_EQ(AppConfig::environmentVariable(AppConfig::kPostHogHost), "ZEMBO_POSTHOG_HOST");
    EXPECT_EQ(AppConfig::environmentVariable("someNewKey"), "ZEMBO_SOME_NEW_KEY");

    AppConfig config({{"blank", "  "}, {"set", " value "}});
    EXPECT_FALSE(config.value("blank").has_value());
    EXPECT_FALSE(config.value("missing").has_value());
    EXPECT_EQ(config.value("set"), QString("value"));
}

TEST(AppConfigTest, NoSecretIsBuiltIn) {
    qunsetenv("TESSIVO_API_KEY");
    qunsetenv("ZEMBO_GA_API_SECRET");
    qunsetenv("ZEMBO_GA_MEASUREMENT_ID");
    qunsetenv("ZEMBO_POSTHOG_PROJECT_TOKEN");
    AppConfig config;
    EXPECT_FALSE(config.value(AppConfig::kTessivoAPIKey));
    EXPECT_FALSE(config.value(AppConfig::kGoogleAnalyticsAPISecret));
    EXPECT_FALSE(config.value(AppConfig::kGoogleAnalyticsMeasurementId));
    EXPECT_FALSE(config.value(AppConfig::kPostHogProjectToken));
    qputenv("ZEMBO_POSTHOG_HOST", "http://127.0.0.1:1");
    EXPECT_EQ(AppConfig().value(AppConfig::kPostHogHost), QString("http://127.0.0.1:1"));
    qunsetenv("ZEMBO_POSTHOG_HOST");
}

TEST(LoggingTest, ControlCharactersAreEscaped) {
    EXPECT_EQ(escapeControlCharacters(QString::fromUtf8("Caf\xc3\xa9\n\x1b[2J\t\x7f")),
              QString::fromUtf8("Caf\xc3\xa9\\n\\x1b[2J\\t\\x7f"));
}

}  // namespace
}  // namespace zembo
