#include "platform/user_defaults.h"

#include "platform/unreadable_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace zembo {
namespace {

using json = nlohmann::json;

// On disk, values whose JSON form would be ambiguous carry a one-key wrapper:
// {"$date": seconds since 2001} and {"$data": base64}. Integers and doubles
// stay apart because the encoder always writes a fraction for doubles.
json toJson(const DefaultsValue& value) {
    return std::visit([](const auto& v) -> json {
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
    }, value);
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

}  // namespace

DefaultsValueType typeOf(const DefaultsValue& value) {
    return static_cast<DefaultsValueType>(value.index());
}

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

UserDefaults& UserDefaults::standard() {
    static UserDefaults* instance = [] {
        QCoreApplication* app = QCoreApplication::instance();
        // Never destroyed. Writes are gathered only where an event loop can run
        // the delayed write; what is pending is written at quit, at
        // will-terminate, and at exit() for a program that ends without a quit.
        auto* defaults = app ? new UserDefaults(standardFilePath(), QtScheduler::shared())
                             : new UserDefaults(standardFilePath());
        // Its changes are announced on the main thread, whichever thread used it first.
        if (app && defaults->thread() != app->thread()) {
            defaults->moveToThread(app->thread());
        }
        defaults->flushAtApplicationQuit();
        std::atexit([] { standard().flush(); });
        return defaults;
    }();
    return *instance;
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
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    // One byte past the limit tells a file that is too long.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    json root = bytes.size() > kMaxFileBytes ? json()
                                             : json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!root.is_object()) {
        // Keep the unreadable file for the user instead of overwriting it;
        // while it cannot be moved, nothing is written over it.
        file.close();
        unreadableFileInTheWay_ = !moveUnreadableFileAside(filePath_);
        return;
    }
    std::unique_lock lock(mutex_);
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        if (auto value = fromJson(it.value())) {
            stored_[key] = *value;
        } else {
            unrepresented_[key] = it.value().dump();
        }
    }
}

void UserDefaults::persist() {
    if (filePath_.isEmpty()) {
        return;
    }
    if (unreadableFileInTheWay_) {
        if (!moveUnreadableFileAside(filePath_)) {
            lastWriteSucceeded_ = false;
            return;
        }
        unreadableFileInTheWay_ = false;
    }
    // The caller holds writeMutex_: no other write can change the values
    // between this snapshot and the file it becomes.
    json root = json::object();
    {
        std::shared_lock lock(mutex_);
        // Cleared with the snapshot taken: a change after it asks for a write of its own.
        pendingWrite_ = false;
        changeAwaitingWrite_ = false;
        for (const auto& [key, text] : unrepresented_) {
            root[key.toStdString()] = json::parse(text);
        }
        for (const auto& [key, value] : stored_) {
            root[key.toStdString()] = toJson(value);
        }
    }
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    QSaveFile file(filePath_);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        const std::string text = root.dump(2);
        ok = file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
        ok = ok && file.commit();
    }
    lastWriteSucceeded_ = ok;
    if (!ok) {
        // Still owed: the next flush (at quit at the latest) tries again.
        pendingWrite_ = true;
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

std::optional<DefaultsValue> UserDefaults::object(const QString& key) const {
    std::shared_lock lock(mutex_);
    if (auto it = stored_.find(key); it != stored_.end()) {
        return it->second;
    }
    if (auto it = registered_.find(key); it != registered_.end()) {
        return it->second;
    }
    return std::nullopt;
}

bool UserDefaults::contains(const QString& key) const { return object(key).has_value(); }

bool UserDefaults::hasStoredValue(const QString& key) const {
    std::shared_lock lock(mutex_);
    return stored_.count(key) > 0;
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
            // The program's value replaces one it could not represent.
            unrepresented_.erase(key);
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
            const bool removedUnrepresented = unrepresented_.erase(key) > 0;
            removed = stored_.erase(key) > 0 || removedUnrepresented;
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
        removeFrom(unrepresented_);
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
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace zembo

#include "moc_user_defaults.cpp"
