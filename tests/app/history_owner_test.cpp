#include "app/history_owner.h"

#include "analytics/zembo_posthog_sdk_sink.h"
#include "app/app_core.h"
#include "file_content.h"
#include "platform/app_config.h"
#include "platform/linux/file_owner_lock.h"
#include "platform/atomic_file_writer.h"
#include "platform/user_defaults.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zembo {
namespace {

using testing::contentOf;

// Points the standard folders of the history, the settings and the
// analytics files (in the tests' mode, below the home folder) into a
// folder of its own while it lives.
class TemporaryHome {
public:
    TemporaryHome() {
        saved_.emplace_back("HOME", qgetenv("HOME"));
        qputenv("HOME", QFile::encodeName(dir_.path()));
    }
    ~TemporaryHome() {
        for (const auto& [name, value] : saved_) {
            if (value.isNull()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

// The new files of saves of the file that were never renamed over it.
QStringList leftoversOf(const QString& path) {
    const QFileInfo file(path);
    QStringList found;
    for (const QString& name :
         QDir(file.absolutePath())
             .entryList({file.fileName() + QStringLiteral(".saving-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        found << file.absoluteDir().filePath(name);
    }
    return found;
}

// A name a new file of a save of the file may have: one a killed save of
// it could leave.
QString savingName(const QString& path) {
    const QFileInfo file(path);
    return file.absoluteDir().filePath(newFileNameFor(file.fileName()));
}

// Kills (SIGKILL) a program in the middle of a save of the file, the way
// a logout that waits no longer or the out-of-memory killer ends one: the
// new file the save left.
QString killInASave(const QString& path) {
    // A kill between two saves leaves nothing; the next one is in a save.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QProcess saver;
        saver.start(QStringLiteral(ZEMBO_SAVE_IN_A_LOOP), {path, QString::number(4'000'000)});
        if (!saver.waitForStarted()) {
            ADD_FAILURE() << "save_in_a_loop did not start";
            return {};
        }
        // Only a bound for a writer that never writes: a save takes milliseconds.
        const QDeadlineTimer bound(60'000);
        while (leftoversOf(path).isEmpty() && !bound.hasExpired()) {
        }
        saver.kill();
        saver.waitForFinished();
        if (const QStringList found = leftoversOf(path); !found.isEmpty()) {
            return found.constFirst();
        }
    }
    return {};
}

void writeFile(const QString& path, const QByteArray& bytes = "kept") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

bool isThere(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

// A save killed mid-way leaves its new file beside the file it was to
// replace, as large as the history, for good. The next start, once it holds
// the history, removes those of the history, the settings and the analytics
// files, and nothing else.
TEST(HistoryOwnerTest, AStartRemovesWhatKilledSavesLeftAndNothingElse) {
    const TemporaryHome home;
    const std::optional<QString> historyPath = AppCore::standardHistoryFilePath();
    ASSERT_TRUE(historyPath);
    const QString history = *historyPath;
    const QString settings = UserDefaults::standardFilePath();
    const AppConfig config;
    const QString analytics = PostHogStorage::inDataFolder(config).directory(QStringLiteral("phc_Project1"));
    for (const QString& path : {history, settings, analytics}) {
        ASSERT_TRUE(path.startsWith(home.path({}))) << path.toStdString();
    }
    const QStringList saved{
        history,
        settings,
        analytics + QStringLiteral("/state.json"),
        analytics + QStringLiteral("/queue/0001772723220000-00000001-7c1e4d2a-0b5f-4c3e-9a61-2f0d8e5b7a14.json"),
        analytics + QStringLiteral("/logs-queue/000000000002.json"),
    };
    QStringList leftovers;
    for (const QString& path : saved) {
        writeFile(path, "the file before");
        const QString leftover = killInASave(path);
        ASSERT_FALSE(leftover.isEmpty()) << "no save of " << path.toStdString() << " was cut short";
        leftovers << leftover;
    }

    // What is not a new file of those saves stays, whatever its name.
    const QString zembo = QFileInfo(history).absolutePath();
    const QString elsewhere = home.path(QStringLiteral("elsewhere.json"));
    writeFile(elsewhere, "the link's target");
    // Names a person may give a copy, even in the form of a save's new file,
    // and a save's new file of a file not written there.
    const QString settingsFolder = QFileInfo(settings).absolutePath();
    QStringList others;
    for (const QString& path :
         {zembo + QStringLiteral("/telemetry-v1.json.unreadable"), zembo + QStringLiteral("/telemetry-v1.json.backup"),
          zembo + QStringLiteral("/telemetry-v1.json.saving-Backup7"),
          zembo + QStringLiteral("/telemetry-v1.json.saving-ab-cde"),
          zembo + QStringLiteral("/telemetry-v1.json.saving-0123456789abcdef"),
          settingsFolder + QStringLiteral("/defaults.json.backup"),
          settingsFolder + QStringLiteral("/defaults.json.saving-backup"), savingName(zembo + "/notes.json")}) {
        writeFile(path);
        others << path;
    }
    others << savingName(history);
    ASSERT_TRUE(QFile::link(elsewhere, others.constLast()));
    others << savingName(settings);
    ASSERT_TRUE(QDir().mkpath(others.constLast()));
    // The client never writes in these: the batch being sent, a folder no
    // token names, a linked token folder.
    const QString root = PostHogStorage::inDataFolder(config).root;
    for (const QString& path : {savingName(root + QStringLiteral("/phc_Project1/queue-sending/000001.json")),
                                savingName(root + QStringLiteral("/not a token/state.json")),
                                savingName(home.path(QStringLiteral("linked/state.json")))}) {
        writeFile(path);
        others << path;
    }
    ASSERT_TRUE(QFile::link(home.path(QStringLiteral("linked")), root + QStringLiteral("/phc_Linked")));
    // A file of another user is none of the program's.
    const QString foreign = savingName(history);
    writeFile(foreign);
    if (::geteuid() == 0 && ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0) {
        others << foreign;
    } else {
        QFile::remove(foreign);
    }

    {
        // While another process holds the history, a start removes nothing.
        FileOwnerLock running(FileOwnerLock::lockFilePathFor(history));
        ASSERT_EQ(running.tryLock(), FileOwnerLock::State::owned);
        HistoryOwner second(AppCore::standardHistoryFilePath(), config);
        EXPECT_FALSE(second.claim());
        for (const QString& leftover : leftovers) {
            EXPECT_TRUE(isThere(leftover)) << leftover.toStdString();
        }
    }

    HistoryOwner owner(AppCore::standardHistoryFilePath(), config);
    ASSERT_TRUE(owner.claim());
    for (const QString& leftover : leftovers) {
        EXPECT_FALSE(isThere(leftover)) << leftover.toStdString();
    }
    for (const QString& path : others) {
        EXPECT_TRUE(isThere(path)) << path.toStdString();
    }
    EXPECT_EQ(contentOf(elsewhere), "the link's target");
    // Each file is whole: as it was, or as the last save that ended wrote it.
    for (const QString& path : saved) {
        const QByteArray content = contentOf(path);
        EXPECT_TRUE(content == "the file before" || content == QByteArray(4'000'000, 'x')) << path.toStdString();
    }
}

}  // namespace
}  // namespace zembo
