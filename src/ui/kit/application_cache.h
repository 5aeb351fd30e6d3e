#pragma once

#include <QCache>
#include <QCoreApplication>
#include <QThread>

namespace zembo {

// The one cache of its type that the application's thread keeps, of at most
// `maxCost`, made at its first use; none on any other thread or without an
// application. What it holds (glyphs that hold font engines, pixmaps) goes
// as the application closes, before the things they hold on to do.
template <typename Key, typename T, qsizetype maxCost>
QCache<Key, T>* applicationCache() {
    static QCache<Key, T>* cache = nullptr;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return nullptr;
    if (!cache) {
        cache = new QCache<Key, T>(maxCost);
        qAddPostRoutine([] {
            delete cache;
            cache = nullptr;
        });
    }
    return cache;
}

}  // namespace zembo
