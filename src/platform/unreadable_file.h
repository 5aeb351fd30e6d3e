#pragma once

#include <QString>

namespace zembo {

// Moves a file that could not be read out of the way of the next write, so
// a bad byte never costs the user what the file held: to its name +
// ".unreadable", or ".unreadable.N" (N from 2) when that is taken. An
// earlier kept file is never replaced. True when the path is free now
// (moved, or already gone), with the kept name in `keptAs` when it moved;
// false when the file is still there, and then nothing may be written over
// it.
bool moveUnreadableFileAside(const QString& path, QString* keptAs = nullptr);

}  // namespace zembo
