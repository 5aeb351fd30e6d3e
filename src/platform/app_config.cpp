/*
 * Builds a key-to-text map for the program's known config keys: the constructor seeds built-in
 * defaults, then overlays text values read from a JSON file by a streaming SAX reader that keeps
 * only those keys. Lookups check the key's environment variable first, which wins even when blank,
 * and fall back to the file-or-default map. The value-map constructors stop reading the process
 * environment and use a supplied map instead, for tests.
 */
#include "platform/app_config.h"

#include "platform/bounded_json.h"
#include "platform/local_file.h"

#include <QStandardPaths>
#include <nlohmann/json.hpp>

namespace zembo {
namespace {

// Pairs a config-file key with its environment variable and default; an empty default means none
// is seeded.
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

// Trims, and maps an empty or all-whitespace text to no value.
std::optional<QString> nonBlank(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Takes from a JSON text the text values of the keys above, and nothing
// else: a file of a great many other keys costs no memory beyond its
// text. It goes as a parse into a document would: the last member of a
// key counts, a value that is not a text gives none, and a text that is no
// JSON object, or nests past kMaxJsonDepth, gives no values at all.
class KnownKeysReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    std::map<QString, QString> values;
    // Set only when an object starts at depth zero, so a top-level array or scalar gives no values
    // even if it parses.
    bool wasObject = false;

    bool null() override { return member(nullptr); }
    bool boolean(bool) override { return member(nullptr); }
    bool number_integer(number_integer_t) override { return member(nullptr); }
    bool number_unsigned(number_unsigned_t) override { return member(nullptr); }
    bool number_float(number_float_t, const string_t&) override { return member(nullptr); }
    bool string(string_t& text) override { return member(&text); }
    bool binary(binary_t&) override { return member(nullptr); }
    bool start_object(std::size_t) override {
        wasObject = wasObject || depth_ == 0;
        return open();
    }
    // Only top-level keys are matched; any other key clears key_ so its value is not kept.
    bool key(string_t& name) override {
        key_ = nullptr;
        if (depth_ == 1) {
            for (const KnownKey& known : kKnownKeys) {
                if (name == known.key) {
                    key_ = known.key;
                }
            }
        }
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // A value of the top-level object: kept when it is a known key's text.
    bool member(const string_t* text) {
        // A text replaces any earlier value of the key and any other value type erases it, so with
        // {"postHogHost":"a","postHogHost":1} the key ends up absent.
        if (depth_ == 1 && key_) {
            if (text) {
                values[QString::fromLatin1(key_)] = QString::fromStdString(*text);
            } else {
                values.erase(QString::fromLatin1(key_));
            }
        }
        key_ = nullptr;
        return true;
    }
    bool open() {
        // A nested object or array as a known key's value counts as a non-text value and erases
        // it.
        member(nullptr);
        // Returning false past kMaxJsonDepth stops the parse, so sax_parse fails and nothing is
        // merged.
        return ++depth_ <= kMaxJsonDepth;
    }
    bool close() {
        --depth_;
        return true;
    }

    int depth_ = 0;
    const char* key_ = nullptr;  // the known key whose value comes next
};

// Inserts an underscore before an upper-case letter that follows a non-upper one, so "fooBarURL"
// becomes "FOO_BAR_URL"; runs of capitals stay together.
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
        // Only entries with a non-empty default are seeded; keys and ids stay absent.
        if (*known.defaultValue) {
            values_[QString::fromLatin1(known.key)] = QString::fromLatin1(known.defaultValue);
        }
    }
    const LocalFile file = readLocalFile(path, kMaxFileBytes);
    if (file.status != LocalFileStatus::read) {
        return;
    }
    // Only the keys the program reads are kept; the others are never built.
    KnownKeysReader reader;
    const std::string_view text = textOf(file.bytes);
    // Values are merged only after a successful parse of a top-level object; a failed parse keeps
    // just the defaults.
    if (nlohmann::json::sax_parse(text.begin(), text.end(), &reader) && reader.wasObject) {
        for (auto& [key, value] : reader.values) {
            values_[key] = std::move(value);
        }
    }
}

AppConfig::AppConfig(std::map<QString, QString> values) : values_(std::move(values)), readsEnvironment_(false) {}

AppConfig AppConfig::withEnvironment(std::map<QString, QString> values, std::map<QString, QString> environment) {
    AppConfig config(std::move(values));
    config.environment_ = std::move(environment);
    return config;
}

std::optional<QString> AppConfig::environmentValue(const QString& key) const {
    const QString variable = environmentVariable(key);
    // Value-map constructors never read the process; they look only in environment_.
    if (!readsEnvironment_) {
        const auto it = environment_.find(variable);
        return it == environment_.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    const QByteArray env = qgetenv(variable.toLatin1().constData());
    // isNull tells an unset variable from one set to an empty text, which still counts as set.
    return env.isNull() ? std::nullopt : std::optional<QString>(QString::fromUtf8(env));
}

std::optional<QString> AppConfig::fileValue(const QString& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::nullopt : nonBlank(it->second);
}

std::optional<QString> AppConfig::value(const QString& key) const {
    // A set but blank variable returns no value here and hides the file's value. Example: "  "
    // trims to empty, so value is empty even if the file has one.
    if (auto env = environmentValue(key)) {
        return nonBlank(*env);
    }
    return fileValue(key);
}

QString AppConfig::valueOr(const QString& key, const QString& fallback) const { return value(key).value_or(fallback); }

// Overwrites the file-or-default entry; a set environment variable still wins in value.
void AppConfig::set(const QString& key, const QString& value) { values_[key] = value; }

}  // namespace zembo
