#pragma once

#include <QString>
#include <QVariant>
#include <map>
#include <optional>

namespace zembo {

class AppConfig;

// The PostHog project token and host. Both come from outside; nothing is built in.
struct ZemboPostHogConfiguration {
    QString token;
    QString host;  // an absolute https address, kept as written

    bool operator==(const ZemboPostHogConfiguration&) const = default;

    static constexpr const char* kTokenVariable = "ZEMBO_POSTHOG_PROJECT_TOKEN";
    static constexpr const char* kHostVariable = "ZEMBO_POSTHOG_HOST";
    static constexpr const char* kTokenInfoKey = "ZemboPostHogProjectToken";
    static constexpr const char* kHostInfoKey = "ZemboPostHogHost";

    // The variable's value when the environment holds it, even empty; else the
    // information key's value when it is a text; else empty. Trimmed.
    static QString configurationValue(const QString& variable, const QString& infoKey,
                                      const std::map<QString, QString>& environment,
                                      const std::map<QString, QVariant>& info);
    // A configuration only for a valid token and an https host.
    static std::optional<ZemboPostHogConfiguration> resolve(const std::map<QString, QString>& environment,
                                                            const std::map<QString, QVariant>& info);
    // From the program's configuration: its environment variables, and the
    // configuration file's "postHogProjectToken" and "postHogHost" as the
    // stand-ins for the information keys.
    static std::optional<ZemboPostHogConfiguration> fromAppConfig(const AppConfig& config);

    static bool isValidHost(const QString& host);
};

}  // namespace zembo
