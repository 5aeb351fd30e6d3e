/*
 * Renames an unreadable file to the first free name among path + ".unreadable", ".unreadable.2",
 * ".unreadable.3" and on, so no earlier kept file is overwritten; a failed rename leaves the file
 * in place and reports false.
 */
#include "platform/unreadable_file.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace zembo {

bool moveUnreadableFileAside(const QString& path, QString* keptAs) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path source = fs::path(path.toStdString());
    // symlink_status: a dangling link is a file too, and counts as taken.
    if (!fs::exists(fs::symlink_status(source, error))) {
        // Nothing is at the path, so it is already free; keptAs is left untouched.
        return true;
    }
    const std::string base = source.string() + ".unreadable";
    fs::path target = base;
    // Counting from 2: with "a.unreadable" and "a.unreadable.2" both taken, the file becomes
    // "a.unreadable.3".
    for (int n = 2; fs::exists(fs::symlink_status(target, error)); ++n) {
        target = base + "." + std::to_string(n);
    }
    fs::rename(source, target, error);
    if (error) {
        return false;
    }
    if (keptAs) {
        *keptAs = QString::fromStdString(target.string());
    }
    return true;
}

}  // namespace zembo
