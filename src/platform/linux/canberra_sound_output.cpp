#include "platform/linux/canberra_sound_output.h"

#include <canberra.h>

#include <QByteArray>
#include <cmath>

namespace zembo {

namespace {

// Handed to libcanberra with each sound; its callback runs on a thread of
// libcanberra's own and only hops to the main thread.
struct PlayCompletion {
    Scheduler* scheduler;
    std::function<void()> finished;
};

void soundFinished(ca_context*, uint32_t, int, void* userdata) {
    auto* completion = static_cast<PlayCompletion*>(userdata);
    completion->scheduler->post(std::move(completion->finished));
    delete completion;
}

}  // namespace

CanberraSoundOutput::CanberraSoundOutput(Scheduler& scheduler) : scheduler_(scheduler) {}

CanberraSoundOutput::~CanberraSoundOutput() {
    if (context_) {
        ca_context_destroy(context_);
    }
}

bool CanberraSoundOutput::ensureContext() {
    if (context_) {
        return true;
    }
    if (contextFailed_) {
        return false;
    }
    if (ca_context_create(&context_) != CA_SUCCESS) {
        context_ = nullptr;
        contextFailed_ = true;
        return false;
    }
    ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Zembo", CA_PROP_APPLICATION_ID, "zembo", nullptr);
    if (ca_context_open(context_) != CA_SUCCESS) {
        ca_context_destroy(context_);
        context_ = nullptr;
        contextFailed_ = true;
        return false;
    }
    return true;
}

bool CanberraSoundOutput::play(const QString& filePath, double volume, std::function<void()> finished) {
    if (!ensureContext()) {
        return false;
    }
    ca_proplist* properties = nullptr;
    if (ca_proplist_create(&properties) != CA_SUCCESS) {
        return false;
    }
    const QByteArray path = filePath.toLocal8Bit();
    // libcanberra takes the volume in decibels.
    const double decibels = volume > 0 ? 20.0 * std::log10(volume) : -96.0;
    const QByteArray gain = QByteArray::number(decibels, 'f', 2);
    ca_proplist_sets(properties, CA_PROP_MEDIA_FILENAME, path.constData());
    ca_proplist_sets(properties, CA_PROP_CANBERRA_VOLUME, gain.constData());
    ca_proplist_sets(properties, CA_PROP_EVENT_DESCRIPTION, "Notification");
    // Read from the file each time, never from the sound cache.
    ca_proplist_sets(properties, CA_PROP_CANBERRA_CACHE_CONTROL, "never");

    auto* completion = new PlayCompletion{&scheduler_, std::move(finished)};
    const int result = ca_context_play_full(context_, nextId_++, properties, soundFinished, completion);
    ca_proplist_destroy(properties);
    if (result != CA_SUCCESS) {
        delete completion;
        return false;
    }
    return true;
}

}  // namespace zembo
