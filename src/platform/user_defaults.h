#pragma once

#include "platform/date.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <variant>

namespace zembo {

// One stored value. Values keep their type: a bool is never read back as an
// integer, an integer never as a double.
using DefaultsValue = std::variant<bool, qint64, double, QString, Date, QByteArray, QStringList>;

enum class DefaultsValueType { Bool, Integer, Double, String, Date, Data, Array };
DefaultsValueType typeOf(const DefaultsValue& value);

// Where a read found its value.
enum class DefaultsSource {
    Absent,      // neither stored nor registered
    Stored,      // written by the program
    Registered,  // from the registration domain
};

template <typename T>
struct DefaultsRead {
    DefaultsSource source = DefaultsSource::Absent;
    bool wrongType = false;  // a value exists but is not a T
    std::optional<T> value;  // set only when a value of type T exists

    bool isAbsent() const { return source == DefaultsSource::Absent; }
};

// A typed key-value store standing in for the platform's user defaults.
//
// Reads look at the stored values first, then at the registered defaults,
// which live in a separate domain that is never written to disk. Reads and
// writes are safe from any thread. Writes are applied one at a time, and each
// one replaces the file (atomically) before the next begins, so the file always
// ends with the last value of every key. Every write emits changed(key) on the
// thread this object lives in (the main thread for standard()), also when the
// write came from another thread: a listener connected without a context
// object runs there too. When a file path is given the stored values are
// loaded from it; without a path the store lives in memory only (tests).
class UserDefaults : public QObject {
    Q_OBJECT
public:
    explicit UserDefaults(QString filePath = {}, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The default location: "Zembo/defaults.json" under the XDG config directory.
    static QString standardFilePath();
    // The process-wide instance on the standard file; created on first use.
    static UserDefaults& standard();

    void registerDefaults(const std::map<QString, DefaultsValue>& defaults);

    std::optional<DefaultsValue> object(const QString& key) const;
    bool contains(const QString& key) const;  // stored or registered
    bool hasStoredValue(const QString& key) const;

    template <typename T>
    DefaultsRead<T> read(const QString& key) const {
        DefaultsRead<T> result;
        std::optional<DefaultsValue> value;
        {
            std::shared_lock lock(mutex_);
            if (auto it = stored_.find(key); it != stored_.end()) {
                value = it->second;
                result.source = DefaultsSource::Stored;
            } else if (auto rit = registered_.find(key); rit != registered_.end()) {
                value = rit->second;
                result.source = DefaultsSource::Registered;
            }
        }
        if (value) {
            if (const T* typed = std::get_if<T>(&*value)) {
                result.value = *typed;
            } else {
                result.wrongType = true;
            }
        }
        return result;
    }

    // Convenience reads: the typed value, or nothing when absent or of another type.
    std::optional<bool> boolValue(const QString& key) const { return read<bool>(key).value; }
    std::optional<qint64> integerValue(const QString& key) const { return read<qint64>(key).value; }
    std::optional<double> doubleValue(const QString& key) const { return read<double>(key).value; }
    std::optional<QString> stringValue(const QString& key) const { return read<QString>(key).value; }
    std::optional<Date> dateValue(const QString& key) const { return read<Date>(key).value; }
    std::optional<QByteArray> dataValue(const QString& key) const { return read<QByteArray>(key).value; }
    std::optional<QStringList> stringListValue(const QString& key) const { return read<QStringList>(key).value; }

    // Foundation-style reads: a number where one is expected; integers and
    // doubles convert into each other, bools read as 0/1; absent gives the fallback.
    bool boolOr(const QString& key, bool fallback) const;
    qint64 integerOr(const QString& key, qint64 fallback) const;
    double doubleOr(const QString& key, double fallback) const;

    void set(const QString& key, DefaultsValue value);
    void setBool(const QString& key, bool v) { set(key, DefaultsValue(v)); }
    void setInteger(const QString& key, qint64 v) { set(key, DefaultsValue(v)); }
    void setDouble(const QString& key, double v) { set(key, DefaultsValue(v)); }
    void setString(const QString& key, const QString& v) { set(key, DefaultsValue(v)); }
    void setDate(const QString& key, Date v) { set(key, DefaultsValue(v)); }
    void setData(const QString& key, const QByteArray& v) { set(key, DefaultsValue(v)); }
    void setStringList(const QString& key, const QStringList& v) { set(key, DefaultsValue(v)); }
    void remove(const QString& key);
    // Removes every stored key that starts with prefix (case-sensitive).
    void removeKeysWithPrefix(const QString& prefix);
    QStringList storedKeys() const;

    // Whether the last write reached the file (always true in memory).
    bool lastWriteSucceeded() const { return lastWriteSucceeded_.load(); }

signals:
    void changed(const QString& key);

private:
    void load();
    // Called with writeMutex_ held.
    void persist();
    // Emits changed() for each key on this object's thread.
    void announce(QStringList keys);

    QString filePath_;
    // Held by a writer from its change in memory until its file is written.
    std::mutex writeMutex_;
    // Guards the two maps; readers never wait for a file write.
    mutable std::shared_mutex mutex_;
    std::map<QString, DefaultsValue> stored_;
    std::map<QString, DefaultsValue> registered_;
    std::atomic<bool> lastWriteSucceeded_{true};
};

}  // namespace zembo
