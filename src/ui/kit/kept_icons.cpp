/*
 * Keeps icons in an application cache by key, bounded by their pixmaps' bytes: a miss calls make,
 * keeps a heap copy and returns a copy. Where no cache is given, make runs on every call.
 */
#include "ui/kit/kept_icons.h"

#include "ui/kit/application_cache.h"

#include <algorithm>

namespace zembo {
namespace {

constexpr qsizetype kKeptIconBytes = 1024 * 1024;

// The bytes of the pixmaps the icon holds.
qsizetype pixmapBytes(const QIcon& icon) {
    qsizetype bytes = 0;
    for (const QSize& size : icon.availableSizes()) bytes += qsizetype(size.width()) * size.height() * 4;
    return bytes;
}

}  // namespace

QIcon keptIcon(const QString& key, const std::function<QIcon()>& make) {
    auto* kept = applicationCache<QString, QIcon, kKeptIconBytes>();
    if (!kept) return make();
    if (const QIcon* hit = kept->object(key)) return *hit;
    auto* made = new QIcon(make());
    const QIcon result = *made;
    // An icon with no available sizes still counts one byte; a 16x16 and a 32x32 pixmap count 1024
    // + 4096 = 5120 bytes.
    kept->insert(key, made, std::max<qsizetype>(1, pixmapBytes(result)));
    return result;
}

}  // namespace zembo
