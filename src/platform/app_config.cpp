#include "platform/app_config.h"

#include "platform/bounded_json.h"
#include "platform/local_file.h"

#include <QStandardPaths>
#include <nlohmann/json.hpp>

namespace zembo {
namespace {

struct KnownKey {
    const char* key;
    const char* environment;
    const char* defaultValue;
};

// Public addresses may have defaults; keys and ids never do.
constexpr KnownKey kKnownKeys[] = {
    {AppConfig::kApplicationId, "ZEMBO_APPLICATION_ID", "app.zembo.Zembo"},
    {AppConfig::kIPAPIBaseURL, "ZEMBO_IPAPI_BASE_URL", "http://ip-api.com"},
    {AppConfig::kTessivoBaseURL, "ZEMBO_TESSIVO_BASE_URL", ""},
    {AppConfig::kTessivoAPIKey, "TESSIVO_API_KEY", ""},
    {AppConfig::kTessivoHomePageURL, "ZEMBO_TESSIVO_HOME_PAGE_URL", ""},
    {AppConfig::kSpeedTestBaseURL, "ZEMBO_SPEED_TEST_BASE_URL", "https://speed.cloudflare.com"},
    {AppConfig::kGoogleAnalyticsBaseURL, "ZEMBO_GA_BASE_URL", "https://www.google-analytics.com"},
    {AppConfig::kGoogleAnalyticsMeasurementId, "ZEMBO_GA_MEASUREMENT_ID", ""},
    {AppConfig::kGoogleAnalyticsAPISecret, "ZEMBO_GA_API_SECRET", ""},
    {AppConfig::kPostHogProjectToken, "ZEMBO_POSTHOG_PROJECT_TOKEN", ""},
    {AppConfig::kPostHogHost, "ZEMBO_POSTHOG_HOST", ""},
    {AppConfig::kSupportPageURL, "ZEMBO_SUPPORT_PAGE_URL", ""},
    {AppConfig::kFeedbackPageURL, "ZEMBO_FEEDBACK_PAGE_URL", ""},
};

std::optional<QString> nonBlank(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QString upperSnake(const QString& key) {
    QString out;
    for (int i = 0; i < key.size(); ++i) {
        const QChar c = key[i];
        if (c.isUpper() && i > 0 && !key[i - 1].isUpper()) {
            out += '_';
        }
        out += c.toUpper();
    }
    return out;
}

}  // namespace

QString AppConfig::environmentVariable(const QString& key) {
    for (const auto& known : kKnownKeys) {
        if (key == QLatin1String(known.key)) {
            return QString::fromLatin1(known.environment);
        }
    }
    return "ZEMBO_" + upperSnake(key);
}

QString AppConfig::configFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Zembo/config.json";
}

AppConfig::AppConfig() : AppConfig(FromFile{}, configFilePath()) {}

AppConfig AppConfig::readingFile(const QString& path) { return AppConfig(FromFile{}, path); }

AppConfig::AppConfig(FromFile, const QString& path) {
    for (const auto& known : kKnownKeys) {
        if (*known.defaultValue) {
            values_[QString::fromLatin1(known.key)] = QString::fromLatin1(known.defaultValue);
        }
    }
    const LocalFile file = readLocalFile(path, kMaxFileBytes);
    if (file.status != LocalFileStatus::read) {
        return;
    }
    const auto root = parseBoundedJsonOrDiscarded(file.bytes);
    if (root.is_object()) {
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (it->is_string()) {
                values_[QString::fromStdString(it.key())] = QString::fromStdString(it->get<std::string>());
            }
        }
    }
}

AppConfig::AppConfig(std::map<QString, QString> values) : values_(std::move(values)), readsEnvironment_(false) {}

AppConfig AppConfig::withEnvironment(std::map<QString, QString> values, std::map<QString, QString> environment) {
    AppConfig config(std::move(values));
    config.environment_ = std::move(environment);
    return config;
}

AppConfig& AppConfig::shared() {
    static AppConfig config;
    return config;
}

std::optional<QString> AppConfig::environmentValue(const QString& key) const {
    const QString variable = environmentVariable(key);
    if (!readsEnvironment_) {
        const auto it = environment_.find(variable);
        return it == environment_.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    const QByteArray env = qgetenv(variable.toLatin1().constData());
    return env.isNull() ? std::nullopt : std::optional<QString>(QString::fromUtf8(env));
}

std::optional<QString> AppConfig::fileValue(const QString& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::nullopt : nonBlank(it->second);
}

std::optional<QString> AppConfig::value(const QString& key) const {
    if (auto env = environmentValue(key)) {
        return nonBlank(*env);
    }
    return fileValue(key);
}

QString AppConfig::valueOr(const QString& key, const QString& fallback) const { return value(key).value_or(fallback); }

void AppConfig::set(const QString& key, const QString& value) { values_[key] = value; }

}  // namespace zembo
