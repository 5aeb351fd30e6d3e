#include "platform/linux/canberra_sound_output.h"

#include <canberra.h>

#include <QByteArray>
#include <QLibrary>
#include <cmath>

namespace zembo {

namespace {

// libcanberra and the codecs it links are loaded with the first sound, not
// at every start of a program that may never play one.
struct CanberraLibrary {
    decltype(&ca_context_create) contextCreate = nullptr;
    decltype(&ca_context_change_props) contextChangeProps = nullptr;
    decltype(&ca_context_open) contextOpen = nullptr;
    decltype(&ca_context_destroy) contextDestroy = nullptr;
    decltype(&ca_context_play_full) contextPlayFull = nullptr;
    decltype(&ca_proplist_create) proplistCreate = nullptr;
    decltype(&ca_proplist_sets) proplistSets = nullptr;
    decltype(&ca_proplist_destroy) proplistDestroy = nullptr;

    bool isLoaded() const {
        return contextCreate && contextChangeProps && contextOpen && contextDestroy && contextPlayFull &&
               proplistCreate && proplistSets && proplistDestroy;
    }
};

// Null when the library or one of its functions is missing. Main thread.
const CanberraLibrary* canberra() {
    static const CanberraLibrary* loaded = []() -> const CanberraLibrary* {
        static QLibrary library(QStringLiteral("canberra"), 0);
        if (!library.load()) {
            return nullptr;
        }
        static CanberraLibrary functions;
        auto resolve = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        };
        resolve(functions.contextCreate, "ca_context_create");
        resolve(functions.contextChangeProps, "ca_context_change_props");
        resolve(functions.contextOpen, "ca_context_open");
        resolve(functions.contextDestroy, "ca_context_destroy");
        resolve(functions.contextPlayFull, "ca_context_play_full");
        resolve(functions.proplistCreate, "ca_proplist_create");
        resolve(functions.proplistSets, "ca_proplist_sets");
        resolve(functions.proplistDestroy, "ca_proplist_destroy");
        return functions.isLoaded() ? &functions : nullptr;
    }();
    return loaded;
}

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
        canberra()->contextDestroy(context_);
    }
}

bool CanberraSoundOutput::ensureContext() {
    if (context_) {
        return true;
    }
    if (contextFailed_) {
        return false;
    }
    const CanberraLibrary* ca = canberra();
    if (!ca || ca->contextCreate(&context_) != CA_SUCCESS) {
        context_ = nullptr;
        contextFailed_ = true;
        return false;
    }
    ca->contextChangeProps(context_, CA_PROP_APPLICATION_NAME, "Zembo", CA_PROP_APPLICATION_ID, "zembo", nullptr);
    if (ca->contextOpen(context_) != CA_SUCCESS) {
        ca->contextDestroy(context_);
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
    const CanberraLibrary* ca = canberra();
    ca_proplist* properties = nullptr;
    if (ca->proplistCreate(&properties) != CA_SUCCESS) {
        return false;
    }
    const QByteArray path = filePath.toLocal8Bit();
    // libcanberra takes the volume in decibels.
    const double decibels = volume > 0 ? 20.0 * std::log10(volume) : -96.0;
    const QByteArray gain = QByteArray::number(decibels, 'f', 2);
    ca->proplistSets(properties, CA_PROP_MEDIA_FILENAME, path.constData());
    ca->proplistSets(properties, CA_PROP_CANBERRA_VOLUME, gain.constData());
    ca->proplistSets(properties, CA_PROP_EVENT_DESCRIPTION, "Notification");
    // Read from the file each time, never from the sound cache.
    ca->proplistSets(properties, CA_PROP_CANBERRA_CACHE_CONTROL, "never");

    auto* completion = new PlayCompletion{&scheduler_, std::move(finished)};
    const int result = ca->contextPlayFull(context_, nextId_++, properties, soundFinished, completion);
    ca->proplistDestroy(properties);
    if (result != CA_SUCCESS) {
        delete completion;
        return false;
    }
    return true;
}

}  // namespace zembo
