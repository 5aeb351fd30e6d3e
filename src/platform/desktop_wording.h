#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace zembo {

// The program's texts were first written for another desktop. Where one of
// them names a thing only that desktop has (its Dock, its menu bar and the
// status items there, disk images, Activity Monitor, Login Items, Location
// Services, bundle IDs, the system itself as the one that allows or blocks
// something), the user here reads this system's own thing instead. Every
// such departure stands in the one table behind desktopWording(), so a
// reviewer sees them all at once; every other text stays word for word.
// Stored keys, analytics event and property names and their values, and
// file contents never go through it: only what the user reads changes.
//
// Two more facts come from the running system rather than from the table:
// its name and version (os-release, see OsRelease) where the texts gave the
// other system's version.

// The text the user reads for a text as first written: its replacement
// from the table, or the text itself when it names nothing of the other
// desktop. A replacement may hold "%1" for the system's name (os-release
// NAME); the caller fills it.
QString desktopWording(const QString& text);

// The whole table, original first, in the order of the pages that show it.
const std::vector<std::pair<QString, QString>>& desktopWordingChanges();

}  // namespace zembo
