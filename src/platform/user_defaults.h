#pragma once

#include "platform/date.h"
#include "platform/json_member_texts.h"
#include "platform/scheduler.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <variant>

namespace zembo {

// A list of whole numbers (day keys and the like).
using IntegerList = QList<qint64>;

// One stored value. Values keep their type: a bool is never read back as an
// integer, an integer never as a double, a list of texts never as a list of
// numbers.
using DefaultsValue = std::variant<bool, qint64, double, QString, Date, QByteArray, QStringList, IntegerList>;

enum class DefaultsValueType { Bool, Integer, Double, String, Date, Data, Array, IntegerArray };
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
// writes are safe from any thread. A write of the value a key already holds
// does nothing. Every other write emits changed(key) on the thread this object
// lives in, also when the write came from
// another thread: a listener connected without a context object runs there
// too. When a file path is given the stored values are loaded from it;
// without a path the store lives in memory only (tests).
//
// The file is always replaced atomically and always ends with the last value
// of every key. Without a write scheduler each write replaces it before the
// next begins; with one (the program's), the writes of a short while are
// gathered into one file write kWriteDelaySeconds after the first of them,
// and flush() writes what is pending at once: at quit, at will-terminate and
// when the object is destroyed, so nothing is lost. A value written with
// WriteTiming::WithNextWrite (a time stamp refreshed every few seconds) is
// read and announced at once but asks for no file write of its own: it
// reaches the file with the next write or flush.
//
// A file the reader takes never becomes one it refuses: a text that would
// pass kMaxFileBytes in the indented layout is written compact, and when
// even that is too long, keys the program does not use give way (the
// largest first, the bookkeeping of key families after every unknown key),
// never a single key the program declares. A file that cannot be read is
// kept aside, and a write that fails keeps the old file; each is said once
// on the log.
enum class WriteTiming { Soon, WithNextWrite };

class UserDefaults : public QObject {
    Q_OBJECT
public:
    static constexpr double kWriteDelaySeconds = 2.0;
    // A file longer than this is not read, as it cannot be one the program
    // wrote (those hold a few kilobytes, and a write never passes it): it
    // is kept aside like an unreadable one.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
    // A value of the file that no DefaultsValue holds is kept only up to
    // this length: a setting of a later version, not a store of data.
    static constexpr qint64 kMaxKeptValueBytes = 64 * 1024;

    explicit UserDefaults(QString filePath = {}, QObject* parent = nullptr);
    // Gathers writes into one file write per kWriteDelaySeconds on the scheduler.
    UserDefaults(QString filePath, Scheduler& writeScheduler, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The default location: "Zembo/defaults.json" under the XDG config directory.
    static QString standardFilePath();

    void registerDefaults(const std::map<QString, DefaultsValue>& defaults);

    std::optional<DefaultsValue> object(const QString& key) const;
    bool contains(const QString& key) const;  // stored or registered
    bool hasStoredValue(const QString& key) const;

    template <typename T>
    DefaultsRead<T> read(const QString& key) const {
        DefaultsRead<T> result;
        auto [source, value] = lookup(key);
        result.source = source;
        if (value) {
            if (T* typed = std::get_if<T>(&*value)) {
                result.value = std::move(*typed);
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
    std::optional<IntegerList> integerListValue(const QString& key) const { return read<IntegerList>(key).value; }

    // Foundation-style reads: a number where one is expected; integers and
    // doubles convert into each other, bools read as 0/1; absent gives the fallback.
    bool boolOr(const QString& key, bool fallback) const;
    qint64 integerOr(const QString& key, qint64 fallback) const;
    double doubleOr(const QString& key, double fallback) const;

    void set(const QString& key, DefaultsValue value, WriteTiming timing = WriteTiming::Soon);
    void setBool(const QString& key, bool v) { set(key, DefaultsValue(v)); }
    void setInteger(const QString& key, qint64 v) { set(key, DefaultsValue(v)); }
    void setDouble(const QString& key, double v, WriteTiming timing = WriteTiming::Soon) {
        set(key, DefaultsValue(v), timing);
    }
    void setString(const QString& key, const QString& v) { set(key, DefaultsValue(v)); }
    void setDate(const QString& key, Date v) { set(key, DefaultsValue(v)); }
    void setData(const QString& key, const QByteArray& v) { set(key, DefaultsValue(v)); }
    void setStringList(const QString& key, const QStringList& v) { set(key, DefaultsValue(v)); }
    void setIntegerList(const QString& key, const IntegerList& v) { set(key, DefaultsValue(v)); }
    void remove(const QString& key);
    // Removes every stored key that starts with prefix (case-sensitive).
    void removeKeysWithPrefix(const QString& prefix);
    QStringList storedKeys() const;

    // Whether the last file write succeeded (always true in memory).
    bool lastWriteSucceeded() const { return lastWriteSucceeded_.load(); }

    // Writes pending changes to the file now. Safe at any time, from any thread.
    void flush();
    // A change waits for its file write (a scheduled one or the next flush).
    bool hasPendingWrite() const { return pendingWrite_.load() || changeAwaitingWrite_.load(); }
    // Flushes when the Qt application is about to quit.
    void flushAtApplicationQuit();

signals:
    void changed(const QString& key);

private:
    // The value a read finds for the key and where it found it.
    std::pair<DefaultsSource, std::optional<DefaultsValue>> lookup(const QString& key) const;
    // A kept member's value, when it is one the program can read; with mutex_ held.
    std::optional<DefaultsValue> keptValue(const QString& key) const;
    void load();
    // Called with writeMutex_ held.
    void persist();
    // The file's text, indented or compact; with writeMutex_ held.
    std::string fileText(bool compact);
    // Forgets keys the program does not use, in their order of giving way,
    // until the compact text is `excess` bytes shorter; how many went.
    qsizetype forgetUnusedKeys(std::size_t excess);
    // Says a failed write unless the failure before it was said already.
    void sayWriteFailure(const QString& why);
    // After a change in memory: writes the file now, or later when gathering.
    void changedStoredValues();
    // Emits changed() for each key on this object's thread.
    void announce(QStringList keys);

    QString filePath_;
    // Held by a writer from its change in memory until its file is written.
    std::mutex writeMutex_;
    // Guards the two maps; readers never wait for a file write.
    mutable std::shared_mutex mutex_;
    // Keys are looked up at every tick, and most share a long prefix
    // ("Zembo.settings."): ordered by length first, a lookup mostly
    // compares two numbers. Lists of keys are sorted by text where made.
    struct KeyOrder {
        bool operator()(const QString& a, const QString& b) const {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        }
    };
    std::map<QString, DefaultsValue, KeyOrder> stored_;
    // The members of the file the program does not declare, as text: a
    // file of many keys of another version or program costs little more
    // than its text, and a value is made only when it is read. Flagged: a
    // value of ours, in the compact layout the file is written in. Not
    // flagged: a value no DefaultsValue holds (an object where a flag is
    // expected, a whole number past the 64-bit range; of a declared key
    // too), as the text the file held: never read, but written back as it
    // was. Each stays until the program sets or removes its key. No key is
    // both here and in stored_.
    JsonMemberTexts kept_;
    std::map<QString, DefaultsValue, KeyOrder> registered_;
    std::atomic<bool> lastWriteSucceeded_{true};
    Scheduler* writeScheduler_ = nullptr;
    // A change waits for its file write; set under writeMutex_ or mutex_.
    std::atomic<bool> pendingWrite_{false};
    // A WithNextWrite change no write has been asked for yet; set under writeMutex_.
    std::atomic<bool> changeAwaitingWrite_{false};
    std::mutex taskMutex_;
    ScheduledTaskHandle writeTask_;
    // An unreadable file that could not be moved aside still holds the
    // path. Written under writeMutex_ (or while loading).
    bool unreadableFileInTheWay_ = false;
    // The last write failed and that was said; under writeMutex_.
    bool writeFailureSaid_ = false;
};

}  // namespace zembo
