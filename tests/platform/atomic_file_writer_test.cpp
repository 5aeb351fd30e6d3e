// Replacing a file whole or not at all: on a full disk, over links, and
// with the permissions a file had.
#include "platform/atomic_file_writer.h"

#include "file_content.h"
#include "file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <optional>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zembo {
namespace {

using testing::contentOf;

void writePlainly(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A small tmpfs, filled to the last byte, mounted in a folder of its own
// while it lives; it needs root.
class FullTmpfs {
public:
    explicit FullTmpfs(const QString& at) : path_(at) {
        if (::geteuid() != 0) {
            unavailable_ = QStringLiteral("mounting a full tmpfs needs root");
            return;
        }
        QDir().mkpath(at);
        if (::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, "size=64k") != 0) {
            unavailable_ = QStringLiteral("cannot mount a tmpfs here: %1").arg(qt_error_string(errno));
            return;
        }
        mounted_ = true;
    }
    ~FullTmpfs() {
        if (mounted_) {
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
        }
    }
    FullTmpfs(const FullTmpfs&) = delete;
    FullTmpfs& operator=(const FullTmpfs&) = delete;

    const QString& unavailableReason() const { return unavailable_; }
    // Fills what is left, as dd would.
    bool fill() const {
        const int fd = ::open(QFile::encodeName(path_ + "/fill").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const QByteArray block(4096, 'f');
        while (fd >= 0 && ::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    QString path_;
    QString unavailable_;
    bool mounted_ = false;
};

enum class FullDisk { sizeLimit, tmpfs };

class AtomicFileWriterOnAFullDisk : public ::testing::TestWithParam<FullDisk> {};

// The old file is kept whole, whether the disk fills at the first piece
// or at a later one, and no new file is left beside it; the reason is told.
TEST_P(AtomicFileWriterOnAFullDisk, KeepsTheOldFileWholeAndSaysWhy) {
    const bool tmpfs = GetParam() == FullDisk::tmpfs;
    const QByteArray old = "{\"history\": \"as saved before\"}";
    const QByteArray next(20000, 'n');
    for (const int pieces : {1, 40}) {
        SCOPED_TRACE(pieces);
        QTemporaryDir dir;
        const QString folder = dir.filePath("data");
        std::optional<FullTmpfs> full;
        if (tmpfs) {
            full.emplace(folder);
            if (!full->unavailableReason().isEmpty()) {
                GTEST_SKIP() << full->unavailableReason().toStdString();
            }
        } else {
            QDir().mkpath(folder);
        }
        const QString path = folder + "/telemetry-v1.json";
        writePlainly(path, old);

        bool written = false;
        QString error;
        {
            std::optional<testing::FileSizeLimit> limit;
            if (tmpfs) {
                ASSERT_TRUE(full->fill());
            } else {
                limit.emplace(1000);
                ASSERT_TRUE(limit->active());
            }
            AtomicFileWriter file(path);
            ASSERT_TRUE(file.open());
            written = true;
            const qsizetype piece = next.size() / pieces;
            for (qsizetype at = 0; at < next.size(); at += piece) {
                written = file.write(next.mid(at, piece)) && written;
            }
            written = file.commit() && written;
            error = file.errorString();
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(contentOf(path), old);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  tmpfs ? QStringList({"fill", "telemetry-v1.json"}) : QStringList({"telemetry-v1.json"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileWriterOnAFullDisk, ::testing::Values(FullDisk::sizeLimit, FullDisk::tmpfs),
                         [](const auto& info) {
                             return std::string(info.param == FullDisk::tmpfs ? "FullTmpfs" : "FileSizeLimit");
                         });

// A link in the file's place is replaced by the file; what it pointed to,
// a file or a device, is never written.
TEST(AtomicFileWriterTest, ALinkInThePlaceOfTheFileIsReplacedNotWrittenThrough) {
    QTemporaryDir dir;
    const QString target = dir.filePath("target");
    writePlainly(target, "the target's own text");
    struct Case {
        const char* name;
        QString pointsTo;
    };
    for (const Case& c : {Case{"to a file", target}, Case{"to a device", QStringLiteral("/dev/null")},
                          Case{"dangling", dir.filePath("missing")}}) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("app.zembo.Zembo.desktop");
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(c.pointsTo, path));

        EXPECT_EQ(writeFileAtomically(path, QByteArray("[Desktop Entry]\n")), std::nullopt);
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(contentOf(path), "[Desktop Entry]\n");
        EXPECT_EQ(contentOf(target), "the target's own text");
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    }
    struct stat device {};
    ASSERT_EQ(::stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
}

// A file that replaces another keeps who may read it; a new one gets what
// the umask allows, or the owner alone when asked; nothing replaces a folder.
TEST(AtomicFileWriterTest, PermissionsAreKeptOrAsAskedAndAFolderIsNotReplaced) {
    QTemporaryDir dir;
    const mode_t umask = ::umask(022);
    const auto modeOf = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    const QString kept = dir.filePath("kept");
    writePlainly(kept, "old");
    ::chmod(QFile::encodeName(kept).constData(), 0640);
    EXPECT_EQ(writeFileAtomically(kept, QByteArray("new")), std::nullopt);
    EXPECT_EQ(modeOf(kept), 0640u);
    EXPECT_EQ(writeFileAtomically(dir.filePath("fresh"), QByteArray("new")), std::nullopt);
    EXPECT_EQ(modeOf(dir.filePath("fresh")), 0644u);
    EXPECT_EQ(writeFileAtomically(kept, QByteArray("private"), NewFileAccess::ownerOnly), std::nullopt);
    EXPECT_EQ(modeOf(kept), 0600u);
    ::umask(umask);

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_TRUE(writeFileAtomically(dir.filePath("folder"), QByteArray("text")).has_value());
    EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"fresh", "kept"}));
}

}  // namespace
}  // namespace zembo
