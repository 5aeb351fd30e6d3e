#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>

namespace zembo {

// Addresses of web services and pages, analytics ids and keys, read at run
// time. A value comes from the environment first, then from
// "Zembo/config.json" under the XDG config directory (a flat JSON object of
// key to text), then from the built-in default, which exists only for public
// addresses: no key, token or secret is built in, and a missing one disables
// what needs it. Callers whose rule for a blank environment variable differs
// read the two sources apart (environmentValue, fileValue).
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

    // A config file longer than this is not read: a flat object of a dozen
    // addresses and keys takes a few hundred bytes.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // Reads the standard config file; the environment is read when a value
    // is asked for. A file that cannot be read, is too long, or is not a
    // regular file gives no values; of a file that is read, only the text
    // values of the keys above are kept.
    AppConfig();
    // The built-in defaults under the values of the given config file.
    static AppConfig readingFile(const QString& path);
    // Exactly the given file values, nothing from the process or defaults (tests).
    explicit AppConfig(std::map<QString, QString> values);
    // The same with the given environment variables, by variable name (tests).
    static AppConfig withEnvironment(std::map<QString, QString> values, std::map<QString, QString> environment);

    static QString configFilePath();
    static QString environmentVariable(const QString& key);

    // The trimmed value, or nothing when missing or empty. A set environment
    // variable wins even when it is blank, which then hides the file's value.
    std::optional<QString> value(const QString& key) const;
    QString valueOr(const QString& key, const QString& fallback) const;
    // The key's environment variable exactly as set, even blank; nothing
    // when it is not set.
    std::optional<QString> environmentValue(const QString& key) const;
    // The config file's value (else the built-in default), trimmed; nothing
    // when missing or blank.
    std::optional<QString> fileValue(const QString& key) const;
    void set(const QString& key, const QString& value);

private:
    struct FromFile {};
    AppConfig(FromFile, const QString& path);

    std::map<QString, QString> values_;       // config file over built-in defaults
    std::map<QString, QString> environment_;  // tests only: the variables that are set, by name
    bool readsEnvironment_ = true;
};

}  // namespace zembo
