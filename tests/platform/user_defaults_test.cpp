#include "platform/user_defaults.h"

#include "captured_log.h"
#include "fake_clock.h"
#include "file_content.h"
#include "file_size_limit.h"
#include "fifo_in_place.h"
#include "manual_scheduler.h"
#include "platform/bounded_json.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <limits>
#include <malloc.h>
#include <thread>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zembo {
namespace {

using testing::contentOf;

TEST(UserDefaultsTest, TypedValuesSurviveReopen) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/defaults.json");
    {
        UserDefaults defaults(path);
        defaults.setBool("b", true);
        defaults.setInteger("i", -42);
        defaults.setDouble("d", 3.0);
        defaults.setString("s", "Kim’s \"Wi-Fi\"");
        defaults.setDate("t", Date(123456.789));
        defaults.setData("x", QByteArray("\x00\xff\x10", 3));
        defaults.setStringList("l", {"a", "", "c"});
        defaults.setIntegerList("n", {20260314, -1, 0});
        EXPECT_TRUE(defaults.lastWriteSucceeded());
    }
    UserDefaults reopened(path);
    EXPECT_EQ(reopened.boolValue("b"), true);
    EXPECT_EQ(reopened.integerValue("i"), -42);
    // A whole-number double stays a double.
    EXPECT_EQ(reopened.doubleValue("d"), 3.0);
    EXPECT_FALSE(reopened.integerValue("d").has_value());
    EXPECT_EQ(reopened.stringValue("s"), QString("Kim’s \"Wi-Fi\""));
    EXPECT_EQ(reopened.dateValue("t"), Date(123456.789));
    EXPECT_EQ(reopened.dataValue("x"), QByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(reopened.stringListValue("l"), QStringList({"a", "", "c"}));
    // A list of numbers is not a list of texts, nor the other way round.
    EXPECT_EQ(reopened.integerListValue("n"), IntegerList({20260314, -1, 0}));
    EXPECT_TRUE(reopened.read<QStringList>("n").wrongType);
    EXPECT_TRUE(reopened.read<IntegerList>("l").wrongType);
}

TEST(UserDefaultsTest, ReadTellsAbsentRegisteredStoredAndWrongTypeApart) {
    UserDefaults defaults;
    defaults.registerDefaults({{"reg", DefaultsValue(true)}, {"both", DefaultsValue(qint64(1))}});
    defaults.setString("str", "text");
    defaults.setInteger("both", 7);

    auto absent = defaults.read<bool>("missing");
    EXPECT_TRUE(absent.isAbsent());
    EXPECT_FALSE(absent.wrongType);

    auto reg = defaults.read<bool>("reg");
    EXPECT_EQ(reg.source, DefaultsSource::Registered);
    EXPECT_EQ(reg.value, true);

    auto stored = defaults.read<qint64>("both");
    EXPECT_EQ(stored.source, DefaultsSource::Stored);
    EXPECT_EQ(stored.value, 7);

    // A wrong-typed value is reported as such, never replaced by the default.
    auto wrong = defaults.read<bool>("str");
    EXPECT_EQ(wrong.source, DefaultsSource::Stored);
    EXPECT_TRUE(wrong.wrongType);
    EXPECT_FALSE(wrong.value.has_value());
}

// Numbers read as whole numbers where one is expected; a number no 64-bit
// integer holds is a value of the wrong type, so the caller's default applies.
TEST(UserDefaultsTest, IntegerReadsOfNumbersOutOfRangeGiveTheFallback) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"key": 7.7e300, "low": -7.7e300, "twoTo63": 9223372036854775808.0,)"
                R"( "fraction": -7.7, "largest": 9223372036854774784.0})");
    }
    UserDefaults defaults(path);
    defaults.setDouble("infinity", std::numeric_limits<double>::infinity());
    defaults.setDouble("nan", std::numeric_limits<double>::quiet_NaN());
    // clang-format off
    const std::vector<std::pair<QString, qint64>> cases = {
        {"key", 42},      {"low", 42},       {"twoTo63", 42},
        {"infinity", 42}, {"nan", 42},       {"fraction", -7},
        {"largest", 9223372036854774784LL},
    };
    // clang-format on
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(defaults.integerOr(key, 42), expected) << key.toStdString();
    }
}

TEST(UserDefaultsTest, RegisteredDefaultsAreNeverWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    {
        UserDefaults defaults(path);
        defaults.registerDefaults({{"Zembo.settings.reg", DefaultsValue(true)}});
        defaults.setInteger("Zembo.settings.other", 1);
    }
    UserDefaults reopened(path);
    EXPECT_FALSE(reopened.contains("Zembo.settings.reg"));
    EXPECT_FALSE(reopened.hasStoredValue("Zembo.settings.reg"));
    EXPECT_EQ(reopened.storedKeys(), QStringList({"Zembo.settings.other"}));
}

TEST(UserDefaultsTest, RemovingAPrefixIsCaseSensitiveAndLiteral) {
    UserDefaults defaults;
    for (const char* key : {"Zembo.a", "Zembo.settings.b", "zembo.a", "ZemboX.y", "Other.k"}) {
        defaults.setBool(key, true);
    }
    QSignalSpy spy(&defaults, &UserDefaults::changed);
    defaults.removeKeysWithPrefix("Zembo.");
    EXPECT_EQ(defaults.storedKeys(), QStringList({"Other.k", "ZemboX.y", "zembo.a"}));
    EXPECT_EQ(spy.count(), 2);
}

TEST(UserDefaultsTest, EveryWriteSignalsItsKey) {
    UserDefaults defaults;
    QSignalSpy spy(&defaults, &UserDefaults::changed);
    defaults.setBool("k1", true);
    defaults.setString("k2", "v");
    defaults.remove("k1");
    defaults.remove("never-set");  // nothing changed, nothing signalled
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toString(), "k1");
    EXPECT_EQ(spy.at(1).at(0).toString(), "k2");
    EXPECT_EQ(spy.at(2).at(0).toString(), "k1");
}

TEST(UserDefaultsTest, AFailedWriteLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    {
        UserDefaults defaults(path);
        defaults.setString("kept", "yes");
    }
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A path whose parent is a regular file cannot be written, even as root.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UserDefaults broken(dir.filePath("blocker/defaults.json"));
    broken.setString("k", "v");
    EXPECT_FALSE(broken.lastWriteSucceeded());
    // The earlier file is untouched, and no temporary file is left beside it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A write that runs out of room replaces nothing: the file keeps the
// settings it had, the value stays owed, and the trouble is said once.
TEST(UserDefaultsTest, AFullDiskKeepsTheOldFileAndIsSaidOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    {
        UserDefaults defaults(path);
        defaults.setString("Zembo.settings.appearance", "dark");
    }
    const QByteArray before = contentOf(path);
    testing::CapturedLog log;
    {
        const testing::FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        UserDefaults defaults(path);
        defaults.setString("Zembo.settings.appearance", "light");
        defaults.setBool("Zembo.settings.showInDock", true);
        EXPECT_FALSE(defaults.lastWriteSucceeded());
        EXPECT_TRUE(defaults.hasPendingWrite());
    }
    EXPECT_EQ(contentOf(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"defaults.json"}));
    const std::vector<QString> said = log.take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].startsWith("The settings file cannot be written: ")) << said[0].toStdString();
}

// Each kind of trouble with the file is one line on the log, however often
// it recurs: a file set aside unread, and a folder that cannot hold it.
TEST(UserDefaultsTest, TroubleWithTheFileIsSaidOnce) {
    const QByteArray oversize = "{\"pad\": \"" + QByteArray(UserDefaults::kMaxFileBytes, 'x') + "\"}";
    struct Case {
        const char* name;
        QByteArray text;  // the file as found; none: the folder is a regular file
        const char* said;
    };
    const Case cases[] = {
        {"not JSON", "{\"half\": tr", "The settings file cannot be read (not a JSON object); kept it as "},
        {"too large", oversize, "The settings file cannot be read (larger than 4 MiB); kept it as "},
        {"folder is a file", {}, "The settings file cannot be written: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QString path = dir.filePath("defaults.json");
        if (c.text.isNull()) {
            QFile blocker(dir.filePath("Zembo"));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            path = dir.filePath("Zembo/defaults.json");
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.text);
        }
        testing::CapturedLog log;
        {
            UserDefaults defaults(path);
            defaults.setBool("k", true);
            defaults.setBool("k", false);
        }
        const std::vector<QString> said = log.take();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE(said[0].startsWith(c.said)) << said[0].toStdString();
        if (!c.text.isNull()) {
            EXPECT_TRUE(said[0].endsWith(path + ".unreadable; the settings start from their defaults"))
                << said[0].toStdString();
        }
    }
}

TEST(UserDefaultsTest, AnUnreadableFileIsMovedAsideNotLost) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"half\": tr");
    }
    UserDefaults defaults(path);
    EXPECT_TRUE(defaults.storedKeys().isEmpty());
    defaults.setBool("k", true);
    QFile aside(path + ".unreadable");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{\"half\": tr"));
}

// A file longer than any the program writes is not read at all, however
// valid: it is kept aside like an unreadable one.
TEST(UserDefaultsTest, AFileOverTheSizeLimitIsKeptAsideUnread) {
    for (const qint64 size : {UserDefaults::kMaxFileBytes, UserDefaults::kMaxFileBytes + 1}) {
        SCOPED_TRACE(size);
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        const QByteArray head = R"({"k": true, "pad": ")";
        const QByteArray text = head + QByteArray(size - head.size() - 2, 'x') + R"("})";
        ASSERT_EQ(text.size(), size);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        UserDefaults defaults(path);
        const bool read = size <= UserDefaults::kMaxFileBytes;
        EXPECT_EQ(defaults.boolValue("k"), read ? std::optional<bool>(true) : std::nullopt);
        defaults.setBool("other", true);
        EXPECT_EQ(QFile::exists(path + ".unreadable"), !read);
        if (!read) {
            QFile aside(path + ".unreadable");
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
            EXPECT_EQ(aside.readAll(), text);
        }
    }
}

// A file the reader takes is never written back past the reader's limit,
// however many keys it holds: the program's keys all survive a save and
// two more starts. Kept whole while it fits; when the program's own values
// grow it past the limit, keys the program does not use give way.
TEST(UserDefaultsTest, AFileWithinTheLimitStaysWithinItThroughSavesAndStarts) {
    const QStringList networks = [] {
        QStringList list;
        for (int i = 0; i < 2000; ++i) list.append(QStringLiteral("wifi|network number %1").arg(i));
        return list;
    }();
    struct Case {
        const char* name;
        qint64 fileBytes;     // the file as found, in its compact form
        bool programGrowsIt;  // the program then stores a long list
        bool everyKeyKept;
    };
    for (const Case c : {Case{"3.8 MB of short keys", 3'800'000, false, true},
                         Case{"at the limit, then a long list", UserDefaults::kMaxFileBytes, true, false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        QByteArray text = R"({"Zembo.settings.appearance":"dark","Zembo.supportPrompt.openCount":12,)"
                          R"("Zembo.notifications.lastPostedAt.summary":{"$date":1000.5})";
        int unknownKeys = 0;
        for (; text.size() + 16 <= c.fileBytes; ++unknownKeys) {
            text += QStringLiteral(",\"k%1\":1").arg(unknownKeys, 8, 10, QLatin1Char('0')).toLatin1();
        }
        text += '}';
        ASSERT_LE(text.size(), UserDefaults::kMaxFileBytes);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        for (int start = 0; start < 3; ++start) {
            SCOPED_TRACE(start);
            UserDefaults defaults(path);
            EXPECT_EQ(defaults.stringValue("Zembo.settings.appearance"), QString("dark"));
            EXPECT_EQ(defaults.integerValue("Zembo.supportPrompt.openCount"), 12 + start);
            EXPECT_EQ(defaults.dateValue("Zembo.notifications.lastPostedAt.summary"), Date(1000.5));
            EXPECT_EQ(defaults.stringListValue("Zembo.notifications.knownNetworks"),
                      start > 0 && c.programGrowsIt ? std::optional<QStringList>(networks) : std::nullopt);
            if (c.everyKeyKept) {
                EXPECT_EQ(defaults.storedKeys().size(), unknownKeys + 3);
            }
            defaults.setInteger("Zembo.supportPrompt.openCount", 13 + start);
            if (c.programGrowsIt) {
                defaults.setStringList("Zembo.notifications.knownNetworks", networks);
            }
            EXPECT_TRUE(defaults.lastWriteSucceeded());
            EXPECT_LE(QFileInfo(path).size(), UserDefaults::kMaxFileBytes);
        }
        EXPECT_FALSE(QFileInfo::exists(path + ".unreadable"));
    }
}

// The bytes the heap holds in use, mapped blocks included; none where the
// allocator does not say (a sanitizer's).
std::size_t heapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Keys the program does not declare (the settings of another version or
// another program) are kept as their text, not as values: a file of a
// quarter of a million of them holds little more memory than its text,
// where values took ten times as much. They still read, change and go
// as any key does.
TEST(UserDefaultsTest, KeysItDoesNotDeclareCostLittleMoreThanTheirText) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    QByteArray text = R"({"Zembo.settings.appearance":"dark","later.date":{"$date":1000.5},"later.list":["a","b"])";
    int unknownKeys = 0;
    for (; text.size() < 3'800'000; ++unknownKeys) {
        text += QStringLiteral(",\"k%1\":1").arg(unknownKeys, 8, 10, QLatin1Char('0')).toLatin1();
    }
    text += '}';
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const std::size_t before = heapInUse();
    UserDefaults defaults(path);
    const std::size_t held = heapInUse() - before;
    if (before > 0) {
        EXPECT_LT(held, 3 * static_cast<std::size_t>(text.size())) << held << " bytes for " << text.size();
    }

    EXPECT_EQ(defaults.stringValue("Zembo.settings.appearance"), QString("dark"));
    EXPECT_EQ(defaults.integerValue("k00000007"), 1);
    EXPECT_TRUE(defaults.read<QString>("k00000007").wrongType);
    EXPECT_EQ(defaults.dateValue("later.date"), Date(1000.5));
    EXPECT_EQ(defaults.stringListValue("later.list"), QStringList({"a", "b"}));
    EXPECT_TRUE(defaults.hasStoredValue("k00000009"));
    EXPECT_EQ(defaults.storedKeys().size(), unknownKeys + 3);

    QSignalSpy spy(&defaults, &UserDefaults::changed);
    defaults.setInteger("k00000001", 1);
    defaults.setDate("later.date", Date(1000.5));
    EXPECT_EQ(spy.count(), 0) << "the value a key holds, written again, changes nothing";
    defaults.setInteger("k00000001", 2);
    defaults.remove("k00000002");
    defaults.removeKeysWithPrefix("later.");
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(defaults.integerValue("k00000001"), 2);
    EXPECT_FALSE(defaults.object("k00000002").has_value());
    EXPECT_FALSE(defaults.contains("later.list"));

    UserDefaults reopened(path);
    EXPECT_EQ(reopened.integerValue("k00000001"), 2);
    EXPECT_EQ(reopened.integerValue("k00000003"), 1);
    EXPECT_FALSE(reopened.hasStoredValue("k00000002"));
    EXPECT_EQ(reopened.storedKeys().size(), unknownKeys);
}

// A file may name a key twice, and out of order: the later member counts,
// for keys the program declares and for those it keeps as text alike.
TEST(UserDefaultsTest, ALaterMemberOfAKeyTakesThePlaceOfAnEarlierOne) {
    const QByteArray deep = QByteArray(kMaxJsonDepth + 1, '[') + QByteArray(kMaxJsonDepth + 1, ']');
    struct Case {
        const char* key;
        QByteArray first, second;
        std::optional<QString> read;  // as a text
        const char* written;          // the value in the file written; none: the key is gone
    };
    const Case cases[] = {
        {"z.later", "1", R"("x")", QString("x"), R"("x")"},
        {"a.later", R"({"odd":1})", R"("y")", QString("y"), R"("y")"},
        {"m.later", R"("y")", R"({"odd":1})", std::nullopt, R"({"odd":1})"},
        {"b.later", R"("y")", deep, std::nullopt, nullptr},
        {"Zembo.settings.appearance", R"({"odd":1})", R"("dark")", QString("dark"), R"("dark")"},
        {"Zembo.settings.startOfWeek", R"("sunday")", R"({"odd":1})", std::nullopt, R"({"odd":1})"},
        {"Zembo.settings.usageUnits", R"("bytes")", deep, std::nullopt, nullptr},
    };
    QByteArray firsts, seconds;
    for (const Case& c : cases) {
        firsts += QByteArray("\"") + c.key + "\":" + c.first + ",";
        seconds += QByteArray(",\"") + c.key + "\":" + c.second;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{" + firsts + "\"between\":0" + seconds + "}");
    }
    UserDefaults defaults(path);
    defaults.setBool("new", true);
    const QByteArray written = contentOf(path);
    const nlohmann::json file = nlohmann::json::parse(written.constBegin(), written.constEnd());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(defaults.stringValue(c.key), c.read);
        EXPECT_EQ(written.count(QByteArray("\"") + c.key + "\""), c.written ? 1 : 0);
        if (c.written) {
            EXPECT_EQ(file.value(c.key, nlohmann::json()), nlohmann::json::parse(c.written));
        }
    }
}

// Values no type of ours holds stay unread, but a write keeps them exactly
// as they were until the program sets or removes their key.
TEST(UserDefaultsTest, ValuesItCannotRepresentAreWrittenBackAsTheyWere) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    const nlohmann::json original = nlohmann::json::parse(R"({
        "Zembo.settings.flag": {"on": [1, 2.5, "x", null], "deep": {"a": {}}},
        "Zembo.settings.huge": 18446744073709551615,
        "Other.mixed": [1, "a", true],
        "Other.nothing": null,
        "Zembo.settings.replaced": {"b": 2},
        "Zembo.settings.removed": {"c": 3},
        "Zembo.settings.known": true
    })");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(original.dump()));
    }
    const auto written = [&] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        return nlohmann::json::parse(text.constBegin(), text.constEnd());
    };

    UserDefaults defaults(path);
    EXPECT_TRUE(defaults.read<bool>("Zembo.settings.flag").isAbsent());
    defaults.setBool("Zembo.settings.replaced", false);
    defaults.remove("Zembo.settings.removed");
    defaults.setInteger("New.key", 1);
    nlohmann::json expected = original;
    expected["Zembo.settings.replaced"] = false;
    expected.erase("Zembo.settings.removed");
    expected["New.key"] = 1;
    const nlohmann::json kept = written();
    EXPECT_EQ(kept, expected) << kept.dump();
    EXPECT_TRUE(kept.contains("Zembo.settings.huge") && kept.at("Zembo.settings.huge").is_number_unsigned());

    defaults.removeKeysWithPrefix("Zembo.settings.");
    EXPECT_EQ(written(),
              nlohmann::json({{"Other.mixed", original["Other.mixed"]}, {"Other.nothing", nullptr}, {"New.key", 1}}));
}

// An unknown value goes back as the very text it was read as, never
// re-indented (which grows with the square of its depth); one nested past
// any setting of ours is dropped alone, and a deep one costs neither the
// stack nor the other settings.
TEST(UserDefaultsTest, AnUnknownValueKeepsItsTextAndADeepOneCostsOnlyItself) {
    const QByteArray kept = R"({"later" : [1,  2.50, {"b":null}],
      "x": "]\"["})";
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    struct Case {
        int depth;
        bool keptDeepValue;
    };
    for (const Case c :
         {Case{kMaxJsonDepth, true}, Case{kMaxJsonDepth + 1, false}, Case{1500, false}, Case{60000, false}}) {
        SCOPED_TRACE(c.depth);
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        const QByteArray deep = nested(c.depth);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(R"({"Zembo.settings.appearance": "dark", "Zembo.future.deep": )" + deep +
                    R"(, "Zembo.future.kept":)" + kept + R"(, "Zembo.settings.startOfWeek": "sunday"})");
        }
        {
            UserDefaults defaults(path);
            EXPECT_EQ(defaults.stringValue("Zembo.settings.appearance"), QString("dark"));
            EXPECT_EQ(defaults.stringValue("Zembo.settings.startOfWeek"), QString("sunday"));
            defaults.setBool("Zembo.settings.new", true);
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        EXPECT_LT(written.size(), 1024 + (c.keptDeepValue ? deep.size() : 0));
        EXPECT_TRUE(written.contains("\"Zembo.future.kept\": " + kept)) << written.left(2000).toStdString();
        EXPECT_EQ(written.contains("\"Zembo.future.deep\": " + deep), c.keptDeepValue);
        UserDefaults reopened(path);
        EXPECT_EQ(reopened.storedKeys(),
                  QStringList({"Zembo.settings.appearance", "Zembo.settings.new", "Zembo.settings.startOfWeek"}));
        EXPECT_FALSE(QFile::exists(path + ".unreadable"));
    }
}

// A FIFO in the file's place would hold the start until something writes
// to it: it is no settings file, and is set aside unread.
TEST(UserDefaultsTest, AFifoInPlaceOfTheFileIsSetAsideWithoutWaiting) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    ASSERT_TRUE(testing::makeFifo(path));
    bool wrote = false;
    EXPECT_TRUE(testing::returnsWithoutAWriter(path, [&] {
        UserDefaults defaults(path);
        defaults.setBool("k", true);
        wrote = defaults.lastWriteSucceeded();
    }));
    EXPECT_TRUE(wrote);
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(UserDefaults(path).boolValue("k"), true);
    EXPECT_FALSE(QFileInfo(path + ".unreadable").isFile()) << "the FIFO itself is kept aside";
    EXPECT_TRUE(QFileInfo::exists(path + ".unreadable"));
}

// A kept file is never deleted: a second unreadable file takes the next
// free name, as the history's do.
TEST(UserDefaultsTest, AnEarlierUnreadableCopyIsKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    const auto write = [](const QString& file, const QByteArray& text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    const auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    write(path + ".unreadable", "older");
    write(path, "newer");
    UserDefaults defaults(path);
    defaults.setBool("k", true);
    EXPECT_EQ(read(path + ".unreadable"), "older");
    EXPECT_EQ(read(path + ".unreadable.2"), "newer");
    EXPECT_TRUE(defaults.lastWriteSucceeded());
}

// When the unreadable file cannot be moved, no write replaces it. Here its
// kept name would be longer than a file name may be (255 bytes), while the
// atomic write's own temporary name (7 bytes more) still fits.
TEST(UserDefaultsTest, AnUnreadableFileThatCannotBeMovedIsNotOverwritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString(243, QLatin1Char('d')) + ".json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"half\": tr");
    }
    UserDefaults defaults(path);
    defaults.setBool("k", true);
    EXPECT_FALSE(defaults.lastWriteSucceeded());
    EXPECT_EQ(defaults.boolValue("k"), true) << "the value is kept in memory";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{\"half\": tr"));
}

TEST(UserDefaultsTest, ConcurrentReadsDuringWrites) {
    UserDefaults defaults;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) {
            auto v = defaults.integerValue("n");
            if (v) {
                EXPECT_GE(*v, 0);
            }
        }
    });
    for (int i = 0; i < 2000; ++i) {
        defaults.setInteger("n", i);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(defaults.integerValue("n"), 1999);
}

// Another thread (the analytics sender) writes while the main thread does:
// the file must end with the last value of both, and every change must be
// announced on the main thread, even to a listener without a context object.
TEST(UserDefaultsTest, WritesFromTwoThreadsKeepEveryLastValueAndAnnounceOnTheMainThread) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    constexpr int kWrites = 40;
    UserDefaults defaults(path);
    QThread* const mainThread = QThread::currentThread();
    int announced = 0;
    int announcedElsewhere = 0;
    QObject::connect(&defaults, &UserDefaults::changed, [&](const QString&) {
        ++announced;
        if (QThread::currentThread() != mainThread) ++announcedElsewhere;
    });
    std::thread worker([&] {
        for (int i = 0; i < kWrites; ++i) defaults.setInteger("worker", i);
    });
    for (int i = 0; i < kWrites; ++i) defaults.setInteger("main", i);
    worker.join();

    QElapsedTimer waited;
    waited.start();
    while (announced < 2 * kWrites && waited.elapsed() < 30'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(announced, 2 * kWrites);
    EXPECT_EQ(announcedElsewhere, 0);

    UserDefaults reopened(path);
    EXPECT_EQ(reopened.integerValue("main"), kWrites - 1);
    EXPECT_EQ(reopened.integerValue("worker"), kWrites - 1);
}

// The program's defaults gather their file writes on its scheduler.
struct GatheredDefaultsTest : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath("defaults.json");
    testing::FakeClock clock;
    testing::ManualScheduler scheduler{&clock};
};

TEST_F(GatheredDefaultsTest, WritesCloseTogetherBecomeOneFileWrite) {
    UserDefaults defaults(path, scheduler);
    defaults.setInteger("a", 1);
    defaults.setString("b", "x");
    defaults.remove("a");
    defaults.setBool("c", true);
    EXPECT_EQ(defaults.stringValue("b"), QString("x"));  // reads see each write at once
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(scheduler.pendingDueTimes(), std::vector<double>{UserDefaults::kWriteDelaySeconds});

    scheduler.advance(UserDefaults::kWriteDelaySeconds);
    EXPECT_FALSE(defaults.hasPendingWrite());
    EXPECT_EQ(UserDefaults(path).storedKeys(), QStringList({"b", "c"}));

    // A later change asks for a write of its own.
    defaults.setInteger("d", 4);
    EXPECT_EQ(scheduler.pendingDelayed(), 1u);
    scheduler.advance(UserDefaults::kWriteDelaySeconds);
    EXPECT_EQ(UserDefaults(path).integerValue("d"), 4);
}

TEST_F(GatheredDefaultsTest, AWriteOfTheValueAKeyHoldsDoesNothing) {
    const std::vector<std::pair<const char*, DefaultsValue>> values = {
        {"bool", DefaultsValue(true)},
        {"integer", DefaultsValue(qint64(7))},
        {"double", DefaultsValue(2.5)},
        {"string", DefaultsValue(QString("Café"))},
        {"date", DefaultsValue(Date(1234.5))},
        {"data", DefaultsValue(QByteArray("\x00\x01", 2))},
        {"array", DefaultsValue(QStringList({"a", "b"}))},
    };
    UserDefaults defaults(path, scheduler);
    for (const auto& [key, value] : values) defaults.set(key, value);
    defaults.flush();
    QSignalSpy spy(&defaults, &UserDefaults::changed);
    for (const auto& [key, value] : values) {
        defaults.set(key, value);
        EXPECT_FALSE(defaults.hasPendingWrite()) << key;
    }
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(scheduler.pendingDelayed(), 0u);

    // The same number as another type is a change: values keep their type.
    defaults.setDouble("integer", 7.0);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(defaults.hasPendingWrite());
}

TEST_F(GatheredDefaultsTest, AFailedGatheredWriteIsStillOwedToTheNextFlush) {
    // A path whose parent is a regular file cannot be written, even as root.
    const QString folder = dir.filePath("later");
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blockedPath = folder + "/defaults.json";
    UserDefaults defaults(blockedPath, scheduler);
    defaults.setString("k", "v");
    scheduler.advance(UserDefaults::kWriteDelaySeconds);
    EXPECT_FALSE(defaults.lastWriteSucceeded());
    EXPECT_TRUE(defaults.hasPendingWrite());

    ASSERT_TRUE(QFile::remove(folder));
    defaults.flush();
    EXPECT_TRUE(defaults.lastWriteSucceeded());
    EXPECT_EQ(UserDefaults(blockedPath).stringValue("k"), QString("v"));
}

TEST_F(GatheredDefaultsTest, AValueForTheNextWriteWaitsForOneButIsNeverLost) {
    UserDefaults defaults(path, scheduler);
    QSignalSpy spy(&defaults, &UserDefaults::changed);
    defaults.setDouble("stamp", 1.5, WriteTiming::WithNextWrite);
    EXPECT_EQ(defaults.doubleValue("stamp"), 1.5);  // read and announced at once
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(scheduler.pendingDelayed(), 0u);  // but no file write of its own
    EXPECT_TRUE(defaults.hasPendingWrite());

    // It goes along with the next write that is asked for.
    defaults.setString("name", "a");
    scheduler.advance(UserDefaults::kWriteDelaySeconds);
    EXPECT_EQ(UserDefaults(path).doubleValue("stamp"), 1.5);
    EXPECT_FALSE(defaults.hasPendingWrite());

    // Alone, it reaches the file at the flush of quit or will-terminate.
    defaults.setDouble("stamp", 2.5, WriteTiming::WithNextWrite);
    scheduler.advance(10 * UserDefaults::kWriteDelaySeconds);
    EXPECT_EQ(UserDefaults(path).doubleValue("stamp"), 1.5);
    defaults.flush();
    EXPECT_EQ(UserDefaults(path).doubleValue("stamp"), 2.5);
    EXPECT_FALSE(defaults.hasPendingWrite());

    // And when the object goes.
    {
        UserDefaults later(path, scheduler);
        later.setDouble("stamp", 3.5, WriteTiming::WithNextWrite);
    }
    EXPECT_EQ(UserDefaults(path).doubleValue("stamp"), 3.5);
}

// Whatever way the program ends without a crash, a pending write reaches the file.
TEST_F(GatheredDefaultsTest, PendingWritesReachTheFileWhenTheProgramEnds) {
    {
        UserDefaults defaults(path, scheduler);
        defaults.setString("destroyed", "kept");
    }
    EXPECT_EQ(UserDefaults(path).stringValue("destroyed"), QString("kept"));

    UserDefaults defaults(path, scheduler);
    defaults.flushAtApplicationQuit();
    defaults.setString("quit", "kept");
    ASSERT_TRUE(defaults.hasPendingWrite());
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_FALSE(defaults.hasPendingWrite());
    EXPECT_EQ(scheduler.pendingDelayed(), 0u);  // the flush took the delayed write's place
    EXPECT_EQ(UserDefaults(path).stringValue("quit"), QString("kept"));
}

}  // namespace
}  // namespace zembo
