#pragma once

#include "platform/scheduler.h"
#include "platform/sound_output.h"

#include <cstdint>

struct ca_context;

namespace zembo {

// Plays sound files through libcanberra, the desktop's event-sound library.
// The context is opened on first use; without a sound device (no server and
// no ALSA device) every play fails quietly, printing nothing.
class CanberraSoundOutput final : public SoundOutput {
public:
    explicit CanberraSoundOutput(Scheduler& scheduler);
    ~CanberraSoundOutput() override;
    CanberraSoundOutput(const CanberraSoundOutput&) = delete;
    CanberraSoundOutput& operator=(const CanberraSoundOutput&) = delete;

    bool play(const QString& filePath, double volume, std::function<void()> finished) override;

private:
    bool ensureContext();

    Scheduler& scheduler_;
    ca_context* context_ = nullptr;
    bool contextFailed_ = false;
    std::uint32_t nextId_ = 1;
};

}  // namespace zembo
