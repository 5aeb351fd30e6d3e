#pragma once

#include <QString>
#include <functional>

namespace zembo {

// Plays a sound file through the desktop's sound system.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts playing the file; finished runs once on the main thread when the
    // sound has ended (or was stopped). Returns false, and never calls
    // finished, when the sound cannot be started.
    virtual bool play(const QString& filePath, double volume, std::function<void()> finished) = 0;
};

}  // namespace zembo
