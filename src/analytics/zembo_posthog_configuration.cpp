/*
 * Resolves the analytics token and host from two maps, where an environment entry wins over an
 * information entry, and accepts the pair only when both validate. configurationValue picks one
 * trimmed text per setting, and resolve checks the token with isValidPostHogToken and the host
 * with isValidHost. fromAppConfig builds both maps from the program configuration and hands them
 * to resolve.
 */
#include "analytics/zembo_posthog_configuration.h"

#include "analytics/zembo_posthog_sdk_sink.h"
#include "platform/app_config.h"

#include <QUrl>

namespace zembo {

QString ZemboPostHogConfiguration::configurationValue(const QString& variable, const QString& infoKey,
                                                      const std::map<QString, QString>& environment,
                                                      const std::map<QString, QVariant>& info) {
    QString text;
    if (auto it = environment.find(variable); it != environment.end()) {
        text = it->second;
    } else if (auto iit = info.find(infoKey); iit != info.end() && iit->second.typeId() == QMetaType::QString) {
        text = iit->second.toString();
    }
    // Trimming happens after the choice, so a variable of only spaces still hides the information
    // key and resolves to empty.
    return text.trimmed();
}

bool ZemboPostHogConfiguration::isValidHost(const QString& host) {
    // QUrl lower-cases the scheme, so its spelling is checked on the raw text.
    if (!host.startsWith(QLatin1String("https:"))) {
        return false;
    }
    // StrictMode makes QUrl treat characters it would otherwise tolerate as errors, so isValid
    // fails instead of the text being corrected.
    const QUrl url(host, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
           url.userName().isEmpty() && url.password().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

std::optional<ZemboPostHogConfiguration> ZemboPostHogConfiguration::resolve(
    const std::map<QString, QString>& environment, const std::map<QString, QVariant>& info) {
    const QString token =
        configurationValue(QString::fromLatin1(kTokenVariable), QString::fromLatin1(kTokenInfoKey), environment, info);
    const QString host =
        configurationValue(QString::fromLatin1(kHostVariable), QString::fromLatin1(kHostInfoKey), environment, info);
    // Either failure discards both values, so a good token never survives with a bad host.
    if (!isValidPostHogToken(token) || !isValidHost(host)) {
        return std::nullopt;
    }
    return ZemboPostHogConfiguration{token, host};
}

std::optional<ZemboPostHogConfiguration> ZemboPostHogConfiguration::fromAppConfig(const AppConfig& config) {
    std::map<QString, QString> environment;
    std::map<QString, QVariant> info;
    const std::pair<const char*, const char*> settings[] = {
        {AppConfig::kPostHogProjectToken, kTokenInfoKey},
        {AppConfig::kPostHogHost, kHostInfoKey},
    };
    for (const auto& [key, infoKey] : settings) {
        if (auto set = config.environmentValue(QString::fromLatin1(key))) {
            // Environment values are keyed by AppConfig's variable name, so resolve finds them
            // only when that name equals kTokenVariable or kHostVariable.
            environment[AppConfig::environmentVariable(QString::fromLatin1(key))] = *set;
        }
        if (auto file = config.fileValue(QString::fromLatin1(key))) {
            // File values are keyed by the information keys, and configurationValue uses them only
            // when the stored QVariant holds a QString.
            info[QString::fromLatin1(infoKey)] = *file;
        }
    }
    return resolve(environment, info);
}

}  // namespace zembo
