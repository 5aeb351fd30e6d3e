#include "platform/atomic_file_writer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zembo {
namespace {

// A new file is named after the file it replaces: its name, this mark,
// random digits and the digits that check them. The mark keeps it apart
// from most files of the user's own beside it ("defaults.json.backup"),
// the check from the rest ("defaults.json.saving-backup").
constexpr char kNewFileMark[] = ".saving-";
constexpr qsizetype kNewFileMarkLength = sizeof kNewFileMark - 1;
constexpr qsizetype kRandomDigits = 8;
constexpr qsizetype kCheckDigits = 8;

// The digits that check a new file's random digits for the file it replaces.
QByteArray checkDigits(const QByteArray& replaced, const QByteArray& random) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(replaced);
    hash.addData(kNewFileMark);
    hash.addData(random);
    return hash.result().left(kCheckDigits / 2).toHex();
}

QByteArray newFileName(const QByteArray& replaced) {
    const QByteArray random =
        QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(kRandomDigits, '0');
    return replaced + kNewFileMark + random + checkDigits(replaced, random);
}

bool isLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The name of the file a new file of this name would replace; empty when
// the name is none the writer gives.
QByteArray replacedName(const QByteArray& name) {
    const qsizetype mark = name.size() - kRandomDigits - kCheckDigits - kNewFileMarkLength;
    if (mark < 1 || name.mid(mark, kNewFileMarkLength) != kNewFileMark) {
        return {};
    }
    const QByteArray digits = name.mid(mark + kNewFileMarkLength);
    if (!std::all_of(digits.begin(), digits.end(), isLowerHexDigit)) {
        return {};
    }
    const QByteArray replaced = name.left(mark);
    return checkDigits(replaced, digits.left(kRandomDigits)) == digits.mid(kRandomDigits) ? replaced : QByteArray();
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(QString path, NewFileAccess access) : path_(std::move(path)), access_(access) {}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

bool AtomicFileWriter::fail(int error) {
    failed_ = true;
    error_ = qt_error_string(error);
    return false;
}

void AtomicFileWriter::discard() {
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
    if (!temporaryPath_.isEmpty()) {
        ::unlink(temporaryPath_.constData());
        temporaryPath_.clear();
    }
}

bool AtomicFileWriter::open() {
    discard();
    failed_ = false;
    error_.clear();
    const QByteArray path = QFile::encodeName(path_);
    // lstat: a link is no file of ours; the rename replaces the link itself.
    struct stat existing {};
    const bool exists = ::lstat(path.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        return fail(EISDIR);
    }
    const bool replacesFile = exists && S_ISREG(existing.st_mode);
    if (replacesFile && ::access(path.constData(), W_OK) != 0) {
        return fail(errno);
    }
    // Owner-only until its permissions are settled: the text is nobody
    // else's business before it takes the old file's place.
    const bool settlesLater = replacesFile && access_ == NewFileAccess::asUmaskAllows;
    const mode_t mode = access_ == NewFileAccess::ownerOnly || settlesLater ? 0600 : 0666;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = path.left(slash + 1);
    const QByteArray fileName = path.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = folder + newFileName(fileName);
        const int fd =
            ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, mode);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            return fail(errno);
        }
        fd_ = fd;
        temporaryPath_ = std::move(candidate);
        if (settlesLater) {
            // As QSaveFile does; a file left owner-only is the safe side of a failure.
            [[maybe_unused]] const int changed = ::fchmod(fd_, existing.st_mode & 07777);
        }
        return true;
    }
    return fail(EEXIST);
}

bool AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0 || failed_) {
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return fail(written < 0 ? errno : ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (fd_ < 0) {
        if (!failed_) {
            fail(EBADF);
        }
        return false;
    }
    // A file system that fails only when the text is synced (one that
    // allocates late) or closed (a network one) fails here.
    if (!failed_ && ::fsync(fd_) != 0 && errno != EINVAL) {
        fail(errno);
    }
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR && !failed_) {
        fail(errno);
    }
    if (!failed_ && ::rename(temporaryPath_.constData(), QFile::encodeName(path_).constData()) != 0) {
        fail(errno);
    }
    if (failed_) {
        discard();
        return false;
    }
    temporaryPath_.clear();
    return true;
}

void AtomicFileWriter::cancel() { discard(); }

int removeLeftoverNewFiles(const QString& folder, const std::function<bool(const QString& fileName)>& isWrittenThere) {
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        return 0;
    }
    DIR* listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return 0;
    }
    // Named first, removed after: the listing is not changed under its walk.
    std::vector<QByteArray> leftovers;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        const QByteArray replaced = replacedName(name);
        if (!replaced.isEmpty() && isWrittenThere(QFile::decodeName(replaced))) {
            leftovers.push_back(name);
        }
    }
    int removed = 0;
    const uid_t self = ::geteuid();
    for (const QByteArray& name : leftovers) {
        struct stat found {};
        // A link in the way is removed by neither call: the first does not
        // follow it, and the second, should one take the file's place
        // between them, removes that link alone.
        if (::fstatat(folderFd, name.constData(), &found, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(found.st_mode) &&
            found.st_uid == self && ::unlinkat(folderFd, name.constData(), 0) == 0) {
            ++removed;
        }
    }
    ::closedir(listing);
    return removed;
}

QString newFileNameFor(const QString& fileName) { return QFile::decodeName(newFileName(QFile::encodeName(fileName))); }

std::optional<QString> writeFileAtomically(const QString& path, std::string_view bytes, NewFileAccess access) {
    AtomicFileWriter file(path, access);
    if (file.open() && file.write(bytes) && file.commit()) {
        return std::nullopt;
    }
    return file.errorString();
}

}  // namespace zembo
