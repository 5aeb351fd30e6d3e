#pragma once

#include <QIcon>
#include <QString>

#include <functional>

namespace zembo {

// An icon kept by a key: the same key gives the same icon, pixmaps and all,
// made by `make` the first time. Qt keeps every pixmap an icon draws in its
// global pixmap cache under the pixmap's own cache key, so an icon made
// anew for each menu left its pictures there at every opening, pictures
// nothing drew again, megabytes before that cache let go of any. Up to
// 1 MB of pixmaps are kept, the least recently used going first; only the
// application's thread keeps them (elsewhere an icon is made each time).
QIcon keptIcon(const QString& key, const std::function<QIcon()>& make);

}  // namespace zembo
