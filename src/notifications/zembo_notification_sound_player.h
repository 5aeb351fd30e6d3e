#pragma once

#include "platform/scheduler.h"
#include "platform/sound_output.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zembo {

// Plays the program's own notification tone from its resources. Each sound
// is kept in activeSounds until the sound system says it has finished.
class ZemboNotificationSoundPlayer : public QObject {
public:
    // One playing sound; entries are compared by identity.
    struct Sound {
        QString filePath;
    };

    ZemboNotificationSoundPlayer(SoundOutput& output, Scheduler& scheduler,
                                 QStringList resourceDirectories = defaultResourceDirectories());
    ~ZemboNotificationSoundPlayer();
    ZemboNotificationSoundPlayer(const ZemboNotificationSoundPlayer&) = delete;
    ZemboNotificationSoundPlayer& operator=(const ZemboNotificationSoundPlayer&) = delete;

    // Plays the named resource ("zembo-notification.wav"). A missing or
    // unplayable file stays silent.
    void play(const QString& fileName);

    const std::vector<std::shared_ptr<Sound>>& activeSounds() const { return activeSounds_; }

    // Where the program's resources are looked up, in order: the
    // ZEMBO_RESOURCES_DIR environment variable, "resources" next to the
    // executable, then the installed share folders.
    static QStringList defaultResourceDirectories();
    // The full path of a resource, or an empty text when it is not there.
    QString resourcePath(const QString& fileName) const;

private:
    void soundDidFinish(const std::shared_ptr<Sound>& sound);

    SoundOutput& output_;
    Scheduler& scheduler_;
    QStringList resourceDirectories_;
    std::vector<std::shared_ptr<Sound>> activeSounds_;
};

}  // namespace zembo
