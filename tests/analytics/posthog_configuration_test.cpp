/*
 * Checks how the analytics configuration is resolved from environment variables and application
 * information, and from the program's AppConfig. resolve takes an environment map and an
 * information map. A variable that is present, even empty or blank, replaces the matching
 * information value. The result is nullopt unless the trimmed token and the trimmed host both pass
 * their rules. fromAppConfig applies the same rules to an AppConfig, where environment values
 * again win over file values.
 */
#include "analytics/zembo_posthog_configuration.h"
#include "platform/app_config.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using Env = std::map<QString, QString>;
using Info = std::map<QString, QVariant>;

// The first two constants are the environment variable names and the last two are the
// application-information keys that resolve reads.
const QString kToken = "ZEMBO_POSTHOG_PROJECT_TOKEN";
const QString kHost = "ZEMBO_POSTHOG_HOST";
const QString kTokenKey = "ZemboPostHogProjectToken";
const QString kHostKey = "ZemboPostHogHost";

// After trimming, a token needs at least one character. Letters, digits, underscores and hyphens
// pass, while a space, dot, slash, accented letter or inner newline rejects it.
TEST(PostHogConfiguration, TokenRules) {
    struct Case {
        QString token;
        bool valid;
    };
    // clang-format off
    const Case cases[] = {
        {"phc_abcDEF123-x", true}, {"a", true},          {"  phc_1 \n", true}, {"", false},
        {"   ", false},            {"phc 1", false},     {"phc.1", false},     {"phc/1", false},
        {"phcé", false},           {"phc_1\nx", false},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto config = ZemboPostHogConfiguration::resolve({{kToken, c.token}, {kHost, "https://ph.example"}}, {});
        EXPECT_EQ(config.has_value(), c.valid) << c.token.toStdString();
        if (config) {
            // The token is stored trimmed, so "  phc_1 \n" is kept as "phc_1".
            EXPECT_EQ(config->token, c.token.trimmed());
        }
    }
}

TEST(PostHogConfiguration, HostRules) {
    struct Case {
        QString host;
        bool valid;
    };
    const Case cases[] = {
        {"https://eu.posthog.example", true},
        {"https://ph.example:8443/ingest/", true},
        {" https://ph.example \t", true},
        {"http://ph.example", false},
        {"HTTPS://ph.example", false},
        {"Https://ph.example", false},
        {"https://user@ph.example", false},
        {"https://user:pw@ph.example", false},
        {"https://ph.example?x=1", false},
        {"https://ph.example/#frag", false},
        {"https:///path-only", false},
        {"https:", false},
        {"ph.example", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const auto config = ZemboPostHogConfiguration::resolve({{kToken, "tok"}, {kHost, c.host}}, {});
        EXPECT_EQ(config.has_value(), c.valid) << c.host.toStdString();
        if (config) {
            // Kept as written apart from the trimming, never normalised.
            EXPECT_EQ(config->host, c.host.trimmed());
        }
    }
}

// Whether a variable is present decides, not what it holds. An empty token or blank host variable
// hides the information value and then fails validation, while a missing variable falls back to
// the information map.
TEST(PostHogConfiguration, EnvironmentWinsEvenWhenEmpty) {
    const Info info{{kTokenKey, "infoToken"}, {kHostKey, "https://info.example"}};
    struct Case {
        const char* name;
        Env environment;
        std::optional<ZemboPostHogConfiguration> expected;
    };
    // clang-format off
    const Case cases[] = {
        {"info only", {}, ZemboPostHogConfiguration{"infoToken", "https://info.example"}},
        {"environment overrides", {{kToken, "envToken"}}, ZemboPostHogConfiguration{"envToken", "https://info.example"}},
        {"empty variable hides info", {{kToken, ""}}, std::nullopt},
        {"blank variable hides info", {{kHost, "  "}}, std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Values are taken key by key. In "environment overrides" the token comes from the
        // environment and the host from the information map.
        EXPECT_EQ(ZemboPostHogConfiguration::resolve(c.environment, info), c.expected) << c.name;
    }
    // An information value that is not a text counts as absent.
    EXPECT_EQ(ZemboPostHogConfiguration::resolve({}, {{kTokenKey, 42}, {kHostKey, "https://info.example"}}),
              std::nullopt);
}

// An empty AppConfig resolves to nothing, and an http host is rejected here just as it is through
// resolve.
TEST(PostHogConfiguration, ReadsTheProgramConfiguration) {
    EXPECT_EQ(ZemboPostHogConfiguration::fromAppConfig(AppConfig(std::map<QString, QString>{})), std::nullopt);
    EXPECT_EQ(ZemboPostHogConfiguration::fromAppConfig(AppConfig(
                  {{AppConfig::kPostHogProjectToken, "tok"}, {AppConfig::kPostHogHost, "https://ph.example/x"}})),
              (ZemboPostHogConfiguration{"tok", "https://ph.example/x"}));
    EXPECT_EQ(ZemboPostHogConfiguration::fromAppConfig(AppConfig(
                  {{AppConfig::kPostHogProjectToken, "tok"}, {AppConfig::kPostHogHost, "http://ph.example"}})),
              std::nullopt);
    // The variables win over the file, an empty one included.
    const std::map<QString, QString> file{{AppConfig::kPostHogProjectToken, "tok"},
                                          {AppConfig::kPostHogHost, "https://ph.example"}};
    EXPECT_EQ(ZemboPostHogConfiguration::fromAppConfig(AppConfig::withEnvironment(file, {{kToken, ""}})), std::nullopt);
    EXPECT_EQ(
        ZemboPostHogConfiguration::fromAppConfig(AppConfig::withEnvironment(file, {{kHost, " https://env.example "}})),
        (ZemboPostHogConfiguration{"tok", "https://env.example"}));
}

}  // namespace
}  // namespace zembo
