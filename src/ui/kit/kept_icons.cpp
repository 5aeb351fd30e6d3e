#include "ui/kit/kept_icons.h"

#include <QCache>
#include <QCoreApplication>
#include <QThread>

namespace zembo {
namespace {

constexpr qsizetype kKeptIconBytes = 1024 * 1024;

using IconCache = QCache<QString, QIcon>;
IconCache* gIcons = nullptr;

// Pixmaps go before the application does.
void dropIcons() {
    delete gIcons;
    gIcons = nullptr;
}

IconCache* keptIcons() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return nullptr;
    if (!gIcons) {
        gIcons = new IconCache(kKeptIconBytes);
        qAddPostRoutine(dropIcons);
    }
    return gIcons;
}

// The bytes of the pixmaps the icon holds.
qsizetype pixmapBytes(const QIcon& icon) {
    qsizetype bytes = 0;
    for (const QSize& size : icon.availableSizes()) bytes += qsizetype(size.width()) * size.height() * 4;
    return bytes;
}

}  // namespace

QIcon keptIcon(const QString& key, const std::function<QIcon()>& make) {
    IconCache* kept = keptIcons();
    if (!kept) return make();
    if (const QIcon* hit = kept->object(key)) return *hit;
    auto* made = new QIcon(make());
    const QIcon result = *made;
    kept->insert(key, made, std::max<qsizetype>(1, pixmapBytes(result)));
    return result;
}

}  // namespace zembo
