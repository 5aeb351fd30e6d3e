#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

namespace zembo {

// Who may read a file written anew. A file that replaces a regular file
// keeps that file's permissions unless it is for the owner alone.
enum class NewFileAccess {
    asUmaskAllows,  // 0666 less the process's umask, like any new file
    ownerOnly,      // 0600, whatever the file it replaces allowed
};

// Replaces a file as a whole or not at all. The text goes to a new file
// beside it (newFileNameFor its name), written without a buffer so
// that every failed write is seen where it happens, and only text that
// reached the disk whole (synced and closed without error) is renamed over
// the old file. On any failure, a full disk above all, the old file stays
// as it was and the new one is removed.
//
// A link in the file's place is never written through: the rename replaces
// the link itself with the file, and whatever it pointed to is untouched.
// An existing file that is read-only, or a folder in the file's place, is
// not replaced. The folder must exist.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(QString path, NewFileAccess access = NewFileAccess::asUmaskAllows);
    // Drops a file that was not committed.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Makes the new file; false with errorString() when it cannot be made.
    bool open();
    // Appends to the new file; false once any write has failed.
    bool write(std::string_view bytes);
    bool write(const QByteArray& bytes) { return write(std::string_view(bytes.constData(), bytes.size())); }
    // Puts the new file in the old one's place when every write reached the
    // disk; false (the old file untouched) otherwise.
    bool commit();
    // Drops the new file; the old one stays.
    void cancel();

    // Why the last open, write or commit failed ("No space left on device").
    const QString& errorString() const { return error_; }

private:
    bool fail(int error);
    void discard();

    QString path_;
    NewFileAccess access_;
    QByteArray temporaryPath_;
    int fd_ = -1;
    bool failed_ = false;
    QString error_;
};

// A name for a new file that is to replace the file of this name: the name,
// ".saving-", eight hexadecimal digits drawn at random and eight that check
// them and the name. No name a person would give a file (a copy named
// "defaults.json.saving-backup") passes the check, so only the writer's
// own new files are ever taken for leftovers.
QString newFileNameFor(const QString& fileName);

// Removes what writes ended mid-way (a SIGKILL, a power cut) left in a
// folder: the new files, named as the writer above names them, of the files
// `isWrittenThere` says are written in that folder, given their names. Only
// regular files of this user go; a link of such a name is neither followed
// nor removed, and no other name is touched. Call it only where no write of
// those files can be under way (their writer holds a lock). How many went.
int removeLeftoverNewFiles(const QString& folder, const std::function<bool(const QString& fileName)>& isWrittenThere);

// Writes the whole text as above; the reason when it could not.
std::optional<QString> writeFileAtomically(const QString& path, std::string_view bytes,
                                           NewFileAccess access = NewFileAccess::asUmaskAllows);
inline std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                                  NewFileAccess access = NewFileAccess::asUmaskAllows) {
    return writeFileAtomically(path, std::string_view(bytes.constData(), bytes.size()), access);
}

}  // namespace zembo
