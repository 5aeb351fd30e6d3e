#include "platform/user_defaults.h"

#include "platform/atomic_file_writer.h"
#include "platform/bounded_json.h"
#include "platform/local_file.h"
#include "platform/logging.h"
#include "platform/settings_keys.h"
#include "platform/unreadable_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace zembo {
namespace {

using json = nlohmann::json;

// On disk, values whose JSON form would be ambiguous carry a one-key wrapper:
// {"$date": seconds since 2001} and {"$data": base64}. Integers and doubles
// stay apart because the encoder always writes a fraction for doubles.
json toJson(const DefaultsValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return v;
            } else if constexpr (std::is_same_v<T, qint64>) {
                return static_cast<std::int64_t>(v);
            } else if constexpr (std::is_same_v<T, double>) {
                return v;
            } else if constexpr (std::is_same_v<T, QString>) {
                return v.toStdString();
            } else if constexpr (std::is_same_v<T, Date>) {
                return json{{"$date", v.secondsSinceReferenceDate}};
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                return json{{"$data", v.toBase64().toStdString()}};
            } else if constexpr (std::is_same_v<T, QStringList>) {
                json array = json::array();
                for (const QString& s : v) {
                    array.push_back(s.toStdString());
                }
                return array;
            } else {
                json array = json::array();
                for (const qint64 n : v) {
                    array.push_back(static_cast<std::int64_t>(n));
                }
                return array;
            }
        },
        value);
}

std::optional<DefaultsValue> fromJson(const json& j) {
    if (j.is_boolean()) {
        return DefaultsValue(j.get<bool>());
    }
    if (j.is_number_integer()) {
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return DefaultsValue(static_cast<qint64>(j.get<std::int64_t>()));
    }
    if (j.is_number_float()) {
        return DefaultsValue(j.get<double>());
    }
    if (j.is_string()) {
        return DefaultsValue(QString::fromStdString(j.get<std::string>()));
    }
    if (j.is_object() && j.size() == 1) {
        if (auto it = j.find("$date"); it != j.end() && it->is_number()) {
            return DefaultsValue(Date(it->get<double>()));
        }
        if (auto it = j.find("$data"); it != j.end() && it->is_string()) {
            return DefaultsValue(QByteArray::fromBase64(QByteArray::fromStdString(it->get<std::string>())));
        }
    }
    // An array of texts, or of whole numbers; an empty one reads as texts.
    // A mixed array is no value of ours.
    if (j.is_array() && !j.empty() && j.front().is_number_integer()) {
        IntegerList list;
        for (const auto& e : j) {
            if (!e.is_number_integer() ||
                (e.is_number_unsigned() && e.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))) {
                return std::nullopt;
            }
            list.append(static_cast<qint64>(e.get<std::int64_t>()));
        }
        return DefaultsValue(list);
    }
    if (j.is_array()) {
        QStringList list;
        for (const auto& e : j) {
            if (!e.is_string()) {
                return std::nullopt;
            }
            list.append(QString::fromStdString(e.get<std::string>()));
        }
        return DefaultsValue(list);
    }
    return std::nullopt;
}

// Accepts any well-formed JSON text, building nothing: the parser keeps
// its own state on the heap, so no depth of nesting can exhaust the stack.
class JsonChecker final : public nlohmann::json_sax<json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// One member of the file's top-level object: its key, the text of its
// value exactly as the file holds it, and how deeply that value nests.
struct FileMember {
    std::string key;
    std::string_view text;
    int depth = 0;
};

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Hands each member of a file's top-level object to `visit`, in file
// order; false when the text is not a well-formed JSON object (the members
// handed over until then count for nothing). The whole text is checked
// first, so the walk below only has to find where each value ends.
bool forEachTopLevelMember(std::string_view text, const std::function<void(const FileMember&)>& visit) {
    JsonChecker checker;
    if (!json::sax_parse(text.begin(), text.end(), &checker)) {
        return false;
    }
    const std::size_t size = text.size();
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < size && isJsonSpace(text[at])) {
            ++at;
        }
    };
    // From an opening quote to just past its closing one.
    const auto skipString = [&]() -> bool {
        for (++at; at < size; ++at) {
            if (text[at] == '\\') {
                ++at;
            } else if (text[at] == '"') {
                ++at;
                return true;
            }
        }
        return false;
    };
    // Past one value; containers are walked by their brackets alone.
    const auto skipValue = [&](int& depth) -> bool {
        depth = 0;
        if (at >= size) {
            return false;
        }
        if (text[at] == '"') {
            return skipString();
        }
        if (text[at] != '{' && text[at] != '[') {
            while (at < size && text[at] != ',' && text[at] != '}' && text[at] != ']' && !isJsonSpace(text[at])) {
                ++at;
            }
            return true;
        }
        int open = 0;
        while (at < size) {
            const char c = text[at];
            if (c == '"') {
                if (!skipString()) {
                    return false;
                }
                continue;
            }
            ++at;
            if (c == '{' || c == '[') {
                depth = std::max(depth, ++open);
            } else if ((c == '}' || c == ']') && --open == 0) {
                return true;
            }
        }
        return false;
    };

    skipSpace();
    if (at >= size || text[at] != '{') {
        return false;
    }
    ++at;
    skipSpace();
    if (at < size && text[at] == '}') {
        ++at;
    } else {
        FileMember member;
        for (;;) {
            const std::size_t keyStart = at;
            if (at >= size || text[at] != '"' || !skipString()) {
                return false;
            }
            member.key = json::parse(text.substr(keyStart, at - keyStart)).get<std::string>();
            skipSpace();
            if (at >= size || text[at] != ':') {
                return false;
            }
            ++at;
            skipSpace();
            const std::size_t valueStart = at;
            if (!skipValue(member.depth)) {
                return false;
            }
            member.text = text.substr(valueStart, at - valueStart);
            visit(member);
            skipSpace();
            if (at < size && text[at] == ',') {
                ++at;
                skipSpace();
                continue;
            }
            if (at < size && text[at] == '}') {
                ++at;
                break;
            }
            return false;
        }
    }
    // Nothing may follow, not even a NUL byte the parser took for the end.
    skipSpace();
    return at == size;
}

// A value's text one level in, as it stands in the file's object: the
// writer breaks lines only between tokens, never inside a text.
std::string indentedOneLevel(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out.push_back(c);
        if (c == '\n') {
            out += "  ";
        }
    }
    return out;
}

// The value of a kept member, when it is one of ours.
std::optional<DefaultsValue> valueOf(const JsonMemberTexts::Member& member) {
    if (!member.flag) {
        return std::nullopt;
    }
    return fromJson(json::parse(member.value.begin(), member.value.end(), nullptr, false));
}

// Appends a key as the library writes a JSON text: quoted, with quotes,
// backslashes and control characters escaped.
void appendJsonString(std::string& out, std::string_view text) {
    const bool plain = std::none_of(
        text.begin(), text.end(), [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
    if (!plain) {
        out += json(std::string(text)).dump();
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

}  // namespace

DefaultsValueType typeOf(const DefaultsValue& value) { return static_cast<DefaultsValueType>(value.index()); }

UserDefaults::UserDefaults(QString filePath, QObject* parent) : QObject(parent), filePath_(std::move(filePath)) {
    if (!filePath_.isEmpty()) {
        load();
    }
}

UserDefaults::UserDefaults(QString filePath, Scheduler& writeScheduler, QObject* parent)
    : UserDefaults(std::move(filePath), parent) {
    writeScheduler_ = &writeScheduler;
}

UserDefaults::~UserDefaults() { flush(); }

QString UserDefaults::standardFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Zembo/defaults.json";
}

void UserDefaults::announce(QStringList keys) {
    if (QThread::currentThread() == thread()) {
        for (const QString& key : keys) {
            emit changed(key);
        }
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, keys = std::move(keys)] {
            for (const QString& key : keys) {
                emit changed(key);
            }
        },
        Qt::QueuedConnection);
}

void UserDefaults::load() {
    const LocalFile file = readLocalFile(filePath_, kMaxFileBytes);
    if (file.status == LocalFileStatus::missing) {
        return;
    }
    // The values of declared keys, and the text of everything else. A later
    // member of the same key replaces an earlier one. A value nested past
    // any of ours is no setting at all: only it is dropped, never the
    // settings beside it.
    std::map<QString, DefaultsValue, KeyOrder> stored;
    JsonMemberTexts::Builder kept;
    const auto take = [&](const FileMember& member) {
        QString key = QString::fromStdString(member.key);
        const json value =
            member.depth > kMaxJsonDepth ? json(json::value_t::discarded) : parseBoundedJsonOrDiscarded(member.text);
        std::optional<DefaultsValue> known = fromJson(value);
        if (known && keys::isDeclaredKey(key)) {
            // A file the program wrote lists its keys in order, which for
            // keys of one length is the map's: the end is the place to try.
            stored.insert_or_assign(stored.end(), std::move(key), *std::move(known));
            kept.drop(member.key);
            return;
        }
        stored.erase(key);
        if (known) {
            kept.add(member.key, toJson(*known).dump(), true);
        } else if (!value.is_discarded() && member.text.size() <= static_cast<std::size_t>(kMaxKeptValueBytes)) {
            kept.add(member.key, member.text, false);
        } else {
            kept.drop(member.key);
        }
    };
    if (file.status != LocalFileStatus::read || !forEachTopLevelMember(textOf(file.bytes), take)) {
        const QString why = file.status == LocalFileStatus::tooLarge
                                ? QStringLiteral("larger than %1 MiB").arg(kMaxFileBytes / (1024 * 1024))
                            : file.status == LocalFileStatus::unreadable ? QStringLiteral("no regular file it can read")
                                                                         : QStringLiteral("not a JSON object");
        // Keep the unreadable file for the user instead of overwriting it;
        // while it cannot be moved, nothing is written over it.
        QString keptAs;
        unreadableFileInTheWay_ = !moveUnreadableFileAside(filePath_, &keptAs);
        if (unreadableFileInTheWay_) {
            writeFailureSaid_ = true;
            qCWarning(zemboLog).noquote() << QStringLiteral(
                                                 "The settings file cannot be read (%1) nor moved aside: %2; no "
                                                 "setting is saved while it is there")
                                                 .arg(why, filePath_);
        } else if (!keptAs.isEmpty()) {
            qCWarning(zemboLog).noquote()
                << QStringLiteral(
                       "The settings file cannot be read (%1); kept it as %2; the settings start from "
                       "their defaults")
                       .arg(why, keptAs);
        }
        return;
    }
    std::unique_lock lock(mutex_);
    stored_ = std::move(stored);
    kept_ = std::move(kept).finish();
}

std::string UserDefaults::fileText(bool compact) {
    // The caller holds writeMutex_: no other write can change the values
    // between this snapshot and the file it becomes.
    // The file is the JSON object of every key, in the order and the layout
    // of the library's own indented (or compact) form; a value the program
    // cannot represent goes back as the very text it was read as.
    std::shared_lock lock(mutex_);
    // Cleared with the snapshot taken: a change after it asks for a write of its own.
    pendingWrite_ = false;
    changeAwaitingWrite_ = false;
    std::vector<std::pair<std::string, std::string>> members;
    members.reserve(stored_.size());
    std::size_t length = 2;
    for (const auto& [key, value] : stored_) {
        members.emplace_back(key.toStdString(),
                             compact ? toJson(value).dump() : indentedOneLevel(toJson(value).dump(2)));
        length += members.back().first.size() + members.back().second.size() + 8;
    }
    std::sort(members.begin(), members.end());
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        const JsonMemberTexts::Member member = kept_.at(i);
        length += member.key.size() + member.value.size() + 8;
    }
    std::string text = "{";
    text.reserve(length);
    const auto append = [&](std::string_view key, std::string_view value) {
        if (compact) {
            text += text.size() == 1 ? "" : ",";
        } else {
            text += text.size() == 1 ? "\n  " : ",\n  ";
        }
        appendJsonString(text, key);
        text += compact ? ":" : ": ";
        text += value;
    };
    // Both in the order of the keys' bytes; no key is in both.
    std::size_t next = 0;
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        const JsonMemberTexts::Member member = kept_.at(i);
        for (; next < members.size() && members[next].first < member.key; ++next) {
            append(members[next].first, members[next].second);
        }
        // A value of ours in the indented layout, as the library lays it out.
        const bool laidOut =
            member.flag && !compact && (member.value.starts_with('{') || member.value.starts_with('['));
        if (laidOut) {
            append(member.key, indentedOneLevel(json::parse(member.value.begin(), member.value.end()).dump(2)));
        } else {
            append(member.key, member.value);
        }
    }
    for (; next < members.size(); ++next) {
        append(members[next].first, members[next].second);
    }
    text += compact || text.size() == 1 ? "}" : "\n}";
    return text;
}

qsizetype UserDefaults::forgetUnusedKeys(std::size_t excess) {
    struct Unused {
        QString key;
        bool ofAFamily = false;
        std::size_t bytes = 0;  // in the compact text, with its comma
        bool kept = false;      // kept as text
    };
    std::vector<Unused> unused;
    std::unique_lock lock(mutex_);
    const auto consider = [&](QString key, std::size_t valueBytes, bool kept) {
        if (!keys::isDeclaredKey(key)) {
            const std::size_t bytes = json(key.toStdString()).dump().size() + valueBytes + 2;
            const bool ofAFamily = keys::isKeyOfAFamily(key);
            unused.push_back({std::move(key), ofAFamily, bytes, kept});
        }
    };
    // A kept value's text is its compact layout.
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        const JsonMemberTexts::Member member = kept_.at(i);
        consider(QString::fromUtf8(member.key.data(), static_cast<qsizetype>(member.key.size())), member.value.size(),
                 true);
    }
    for (const auto& [key, value] : stored_) {
        consider(key, toJson(value).dump().size(), false);
    }
    // Unknown keys before the families' bookkeeping; the largest first, so
    // that as few as may be give way.
    std::sort(unused.begin(), unused.end(), [](const Unused& a, const Unused& b) {
        if (a.ofAFamily != b.ofAFamily) return !a.ofAFamily;
        if (a.bytes != b.bytes) return a.bytes > b.bytes;
        return a.key < b.key;
    });
    std::size_t freed = 0;
    qsizetype forgotten = 0;
    std::vector<std::string> keptKeys;
    for (const Unused& key : unused) {
        if (freed >= excess) {
            break;
        }
        if (key.kept) {
            keptKeys.push_back(key.key.toStdString());
        } else {
            stored_.erase(key.key);
        }
        freed += key.bytes;
        ++forgotten;
    }
    // All at once: one pass over the kept members, however many go.
    std::sort(keptKeys.begin(), keptKeys.end());
    kept_.eraseIf([&keptKeys](const JsonMemberTexts::Member& member) {
        return std::binary_search(keptKeys.begin(), keptKeys.end(), member.key);
    });
    return forgotten;
}

void UserDefaults::sayWriteFailure(const QString& why) {
    if (!std::exchange(writeFailureSaid_, true)) {
        qCWarning(zemboLog).noquote() << QStringLiteral("The settings file cannot be written: %1").arg(why);
    }
}

void UserDefaults::persist() {
    if (filePath_.isEmpty()) {
        return;
    }
    if (unreadableFileInTheWay_) {
        if (!moveUnreadableFileAside(filePath_)) {
            lastWriteSucceeded_ = false;
            sayWriteFailure(QStringLiteral("an unreadable file that cannot be moved aside is in its place"));
            return;
        }
        unreadableFileInTheWay_ = false;
    }
    // What the reader would refuse is never written: the compact layout
    // first, then without the keys the program does not use.
    constexpr auto kLimit = static_cast<std::size_t>(kMaxFileBytes);
    const QString limit = QStringLiteral("%1 MiB").arg(kMaxFileBytes / (1024 * 1024));
    std::string text = fileText(false);
    if (text.size() > kLimit) {
        text = fileText(true);
    }
    if (text.size() > kLimit) {
        const qsizetype forgotten = forgetUnusedKeys(text.size() - kLimit);
        qCWarning(zemboLog).noquote()
            << QStringLiteral("The settings file would grow past its limit of %1: left out %2 Zembo does not use")
                   .arg(limit, forgotten == 1 ? QStringLiteral("1 key") : QStringLiteral("%1 keys").arg(forgotten));
        text = fileText(true);
    }
    std::optional<QString> error;
    if (text.size() > kLimit) {
        error = QStringLiteral("its settings take more than %1").arg(limit);
    } else {
        QDir().mkpath(QFileInfo(filePath_).absolutePath());
        error = writeFileAtomically(filePath_, text);
    }
    lastWriteSucceeded_ = !error;
    if (error) {
        // Still owed: the next flush (at quit at the latest) tries again.
        pendingWrite_ = true;
        sayWriteFailure(*error);
    } else {
        writeFailureSaid_ = false;
    }
}

void UserDefaults::changedStoredValues() {
    if (filePath_.isEmpty()) {
        return;
    }
    if (!writeScheduler_) {
        // The caller holds writeMutex_: write through.
        pendingWrite_ = true;
        persist();
        return;
    }
    if (pendingWrite_.exchange(true)) {
        return;  // the write already on its way takes this change along
    }
    std::lock_guard lock(taskMutex_);
    writeTask_ = writeScheduler_->after(kWriteDelaySeconds, [self = QPointer(this)] {
        if (self) {
            self->flush();
        }
    });
}

void UserDefaults::flush() {
    {
        std::lock_guard lock(taskMutex_);
        if (writeTask_) {
            writeTask_->cancel();
            writeTask_.reset();
        }
    }
    std::lock_guard writing(writeMutex_);
    if (pendingWrite_ || changeAwaitingWrite_) {
        persist();
    }
}

void UserDefaults::flushAtApplicationQuit() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &UserDefaults::flush, Qt::DirectConnection);
    }
}

void UserDefaults::registerDefaults(const std::map<QString, DefaultsValue>& defaults) {
    std::unique_lock lock(mutex_);
    for (const auto& [key, value] : defaults) {
        registered_[key] = value;
    }
}

std::optional<DefaultsValue> UserDefaults::keptValue(const QString& key) const {
    if (kept_.empty()) {
        return std::nullopt;
    }
    const QByteArray utf8 = key.toUtf8();
    const std::optional<JsonMemberTexts::Member> member = kept_.find(textOf(utf8));
    return member ? valueOf(*member) : std::nullopt;
}

std::pair<DefaultsSource, std::optional<DefaultsValue>> UserDefaults::lookup(const QString& key) const {
    std::shared_lock lock(mutex_);
    if (auto it = stored_.find(key); it != stored_.end()) {
        return {DefaultsSource::Stored, it->second};
    }
    if (std::optional<DefaultsValue> kept = keptValue(key)) {
        return {DefaultsSource::Stored, std::move(kept)};
    }
    if (auto it = registered_.find(key); it != registered_.end()) {
        return {DefaultsSource::Registered, it->second};
    }
    return {DefaultsSource::Absent, std::nullopt};
}

std::optional<DefaultsValue> UserDefaults::object(const QString& key) const { return lookup(key).second; }

bool UserDefaults::contains(const QString& key) const { return object(key).has_value(); }

bool UserDefaults::hasStoredValue(const QString& key) const {
    std::shared_lock lock(mutex_);
    return stored_.count(key) > 0 || keptValue(key).has_value();
}

bool UserDefaults::boolOr(const QString& key, bool fallback) const {
    auto value = object(key);
    if (!value) {
        return fallback;
    }
    if (auto b = std::get_if<bool>(&*value)) return *b;
    if (auto i = std::get_if<qint64>(&*value)) return *i != 0;
    if (auto d = std::get_if<double>(&*value)) return *d != 0.0;
    if (auto s = std::get_if<QString>(&*value)) {
        const QString t = s->trimmed().toLower();
        if (t == "true" || t == "yes") return true;
        bool ok = false;
        const int n = t.toInt(&ok);
        return ok && n != 0;
    }
    return fallback;
}

qint64 UserDefaults::integerOr(const QString& key, qint64 fallback) const {
    auto value = object(key);
    if (!value) return fallback;
    if (auto i = std::get_if<qint64>(&*value)) return *i;
    if (auto d = std::get_if<double>(&*value)) {
        // A number no 64-bit integer holds (1e300, infinity, NaN) is not an
        // integer at all: read it as a value of the wrong type.
        constexpr double kLimit = 9223372036854775808.0;  // 2^63
        return *d >= -kLimit && *d < kLimit ? static_cast<qint64>(*d) : fallback;
    }
    if (auto b = std::get_if<bool>(&*value)) return *b ? 1 : 0;
    if (auto s = std::get_if<QString>(&*value)) {
        bool ok = false;
        const qint64 n = s->trimmed().toLongLong(&ok);
        return ok ? n : fallback;
    }
    return fallback;
}

double UserDefaults::doubleOr(const QString& key, double fallback) const {
    auto value = object(key);
    if (!value) return fallback;
    if (auto d = std::get_if<double>(&*value)) return *d;
    if (auto i = std::get_if<qint64>(&*value)) return static_cast<double>(*i);
    if (auto b = std::get_if<bool>(&*value)) return *b ? 1.0 : 0.0;
    if (auto s = std::get_if<QString>(&*value)) {
        bool ok = false;
        const double n = s->trimmed().toDouble(&ok);
        return ok ? n : fallback;
    }
    return fallback;
}

void UserDefaults::set(const QString& key, DefaultsValue value, WriteTiming timing) {
    {
        std::lock_guard writing(writeMutex_);
        {
            std::unique_lock lock(mutex_);
            // The program's value replaces the one kept as text, unless it is that one.
            if (!kept_.empty()) {
                const QByteArray utf8 = key.toUtf8();
                if (const std::optional<JsonMemberTexts::Member> kept = kept_.find(textOf(utf8))) {
                    if (valueOf(*kept) == value) {
                        return;  // nothing changes: no file write, no announcement
                    }
                    kept_.erase(textOf(utf8));
                }
            }
            const auto it = stored_.find(key);
            if (it != stored_.end() && it->second == value) {
                return;  // nothing changes: no file write, no announcement
            }
            if (it != stored_.end()) {
                it->second = std::move(value);
            } else {
                stored_.emplace(key, std::move(value));
            }
        }
        if (timing == WriteTiming::WithNextWrite && !filePath_.isEmpty()) {
            changeAwaitingWrite_ = true;
        } else {
            changedStoredValues();
        }
    }
    announce({key});
}

void UserDefaults::remove(const QString& key) {
    bool removed = false;
    {
        std::lock_guard writing(writeMutex_);
        {
            std::unique_lock lock(mutex_);
            const bool removedKept = !kept_.empty() && kept_.erase(textOf(key.toUtf8()));
            removed = stored_.erase(key) > 0 || removedKept;
        }
        if (removed) {
            changedStoredValues();
        }
    }
    if (removed) {
        announce({key});
    }
}

void UserDefaults::removeKeysWithPrefix(const QString& prefix) {
    QStringList removedKeys;
    std::unique_lock writing(writeMutex_);
    {
        std::unique_lock lock(mutex_);
        const auto removeFrom = [&](auto& values) {
            for (auto it = values.begin(); it != values.end();) {
                if (it->first.startsWith(prefix, Qt::CaseSensitive)) {
                    removedKeys.append(it->first);
                    it = values.erase(it);
                } else {
                    ++it;
                }
            }
        };
        removeFrom(stored_);
        for (const std::string& key : kept_.eraseWithPrefix(textOf(prefix.toUtf8()))) {
            removedKeys.append(QString::fromStdString(key));
        }
    }
    if (!removedKeys.isEmpty()) {
        std::sort(removedKeys.begin(), removedKeys.end());
        changedStoredValues();
        writing.unlock();
        announce(std::move(removedKeys));
    }
}

QStringList UserDefaults::storedKeys() const {
    std::shared_lock lock(mutex_);
    QStringList keys;
    for (const auto& [key, value] : stored_) {
        keys.append(key);
    }
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        const JsonMemberTexts::Member member = kept_.at(i);
        if (member.flag) {
            keys.append(QString::fromUtf8(member.key.data(), static_cast<qsizetype>(member.key.size())));
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace zembo

#include "moc_user_defaults.cpp"
