/*
 * Finds the tone in the first resource directory that holds a readable file of that name and
 * starts it on the sound output. Each started sound is owned by activeSounds_ until it finishes.
 * The output's callback holds only a weak pointer to the entry and a QPointer to the player, and
 * hops back through the scheduler, so a late callback after either is gone does nothing.
 */
#include "notifications/zembo_notification_sound_player.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace zembo {

ZemboNotificationSoundPlayer::ZemboNotificationSoundPlayer(SoundOutput& output, Scheduler& scheduler,
                                                           QStringList resourceDirectories)
    : output_(output), scheduler_(scheduler), resourceDirectories_(std::move(resourceDirectories)) {}

ZemboNotificationSoundPlayer::~ZemboNotificationSoundPlayer() = default;

// Order matters because resourcePath returns the first match: the environment variable overrides
// the executable's folders, which override the system share folders.
QStringList ZemboNotificationSoundPlayer::defaultResourceDirectories() {
    QStringList directories;
    const QString fromEnvironment = qEnvironmentVariable("ZEMBO_RESOURCES_DIR");
    if (!fromEnvironment.isEmpty()) {
        directories << fromEnvironment;
    }
    if (QCoreApplication::instance()) {
        const QString executableDir = QCoreApplication::applicationDirPath();
        directories << executableDir + QStringLiteral("/resources")
                    << executableDir + QStringLiteral("/../share/zembo");
    }
    directories << QStringLiteral("/usr/local/share/zembo") << QStringLiteral("/usr/share/zembo");
    return directories;
}

QString ZemboNotificationSoundPlayer::resourcePath(const QString& fileName) const {
    // The name is split into base name and extension and must name a plain
    // file directly inside a resource folder.
    const QFileInfo name(fileName);
    const QString base = name.completeBaseName();
    const QString extension = name.suffix();
    // A name containing a slash or with an empty base name is refused; "a.b.wav" gives base "a.b"
    // and extension "wav".
    if (base.isEmpty() || fileName.contains(QLatin1Char('/'))) {
        return {};
    }
    const QString leaf = extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
    for (const QString& directory : resourceDirectories_) {
        const QFileInfo candidate(QDir(directory).filePath(leaf));
        if (candidate.isFile() && candidate.isReadable()) {
            return candidate.absoluteFilePath();
        }
    }
    return {};
}

void ZemboNotificationSoundPlayer::play(const QString& fileName) {
    const QString path = resourcePath(fileName);
    if (path.isEmpty()) {
        return;
    }
    auto sound = std::make_shared<Sound>(Sound{path});
    activeSounds_.push_back(sound);
    std::weak_ptr<Sound> weakSound = sound;
    // The sound system calls back on a thread of its own, perhaps after this player is gone.
    const bool started = output_.play(path, 1.0, [scheduler = &scheduler_, self = QPointer(this), weakSound] {
        scheduler->post([self, weakSound] {
            auto finished = weakSound.lock();
            if (self && finished) {
                self->soundDidFinish(finished);
            }
        });
    });
    // If the output could not start, the entry is removed at once rather than waiting for a finish
    // callback.
    if (!started) {
        soundDidFinish(sound);
    }
}

void ZemboNotificationSoundPlayer::soundDidFinish(const std::shared_ptr<Sound>& sound) {
    std::erase_if(activeSounds_, [&](const std::shared_ptr<Sound>& entry) { return entry == sound; });
}

}  // namespace zembo
