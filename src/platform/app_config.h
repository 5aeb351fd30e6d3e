#pragma once

#include <QString>
#include <map>
#include <optional>

namespace zembo {

// Addresses of web services and pages, analytics ids and keys, read at run
// time. A value comes from the environment first, then from
// "Zembo/config.json" under the XDG config directory (a flat JSON object of
// key to text), then from the built-in default, which exists only for public
// addresses: no key, token or secret is built in, and a missing one disables
// what needs it.
class AppConfig {
public:
    // Keys (the config file's names). The environment variable of a key is
    // listed in the table in app_config.cpp; keys not listed there use
    // "ZEMBO_" followed by the key in upper snake case.
    static constexpr const char* kApplicationId = "applicationId";
    static constexpr const char* kIPAPIBaseURL = "ipApiBaseURL";
    static constexpr const char* kTessivoBaseURL = "tessivoBaseURL";
    static constexpr const char* kTessivoAPIKey = "tessivoAPIKey";
    static constexpr const char* kTessivoHomePageURL = "tessivoHomePageURL";
    static constexpr const char* kSpeedTestBaseURL = "speedTestBaseURL";
    static constexpr const char* kGoogleAnalyticsBaseURL = "googleAnalyticsBaseURL";
    static constexpr const char* kGoogleAnalyticsMeasurementId = "googleAnalyticsMeasurementId";
    static constexpr const char* kGoogleAnalyticsAPISecret = "googleAnalyticsAPISecret";
    static constexpr const char* kPostHogProjectToken = "postHogProjectToken";
    static constexpr const char* kPostHogHost = "postHogHost";
    static constexpr const char* kSupportPageURL = "supportPageURL";
    static constexpr const char* kFeedbackPageURL = "feedbackPageURL";

    // Reads the environment and the standard config file.
    AppConfig();
    // Exactly the given values, nothing from the environment or defaults (tests).
    explicit AppConfig(std::map<QString, QString> values);

    static AppConfig& shared();
    static QString configFilePath();
    static QString environmentVariable(const QString& key);

    // The trimmed value, or nothing when missing or empty.
    std::optional<QString> value(const QString& key) const;
    QString valueOr(const QString& key, const QString& fallback) const;
    void set(const QString& key, const QString& value);

private:
    std::map<QString, QString> values_;
    bool readsEnvironment_ = true;
};

}  // namespace zembo
