#include "platform/linux/canberra_sound_output.h"

#include <canberra.h>

#include "platform/logging.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cerrno>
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

// libasound's functions for one quiet look at the sound device, declared
// as the library exports them (its headers are not needed for three calls).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);
using AlsaPcmOpen = int (*)(void** pcm, const char* name, int stream, int mode);
using AlsaPcmClose = int (*)(void* pcm);
constexpr int kAlsaPlayback = 0;
constexpr int kAlsaNonBlocking = 1;

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Whether a sound server runs for this user: it plays whatever devices it
// has, which a look at ALSA's default device would not see.
bool soundServerRuns() {
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("pulse/native")));
}

// libcanberra's ALSA backend opens the default device anew for every sound,
// and where there is no sound card libasound prints eight configuration
// errors each time. So the device is opened once first, with libasound's
// messages silenced, and only a device that is not there at all (no card,
// no such device) counts as no output; a busy one still plays later.
bool alsaHasOutput() {
    QLibrary library(QStringLiteral("asound"), 2);
    if (!library.load()) {
        return true;  // libcanberra finds its own way, or fails quietly
    }
    const auto setHandler = reinterpret_cast<AlsaSetErrorHandler>(library.resolve("snd_lib_error_set_handler"));
    const auto open = reinterpret_cast<AlsaPcmOpen>(library.resolve("snd_pcm_open"));
    const auto close = reinterpret_cast<AlsaPcmClose>(library.resolve("snd_pcm_close"));
    if (!setHandler || !open || !close) {
        return true;
    }
    setHandler(&ignoreAlsaError);
    void* pcm = nullptr;
    const int result = open(&pcm, "default", kAlsaPlayback, kAlsaNonBlocking);
    if (result == 0) {
        close(pcm);
    }
    setHandler(nullptr);  // libasound's own reporting again
    return result != -ENOENT && result != -ENODEV && result != -ENXIO;
}

// Decided once per run, with the first sound; said once in the log.
bool hasSoundOutput() {
    static const bool exists = [] {
        const bool found = soundServerRuns() || alsaHasOutput();
        if (!found) {
            qCDebug(zemboLog).noquote() << QStringLiteral(
                "Zembo found no sound output: notification sounds stay silent.");
        }
        return found;
    }();
    return exists;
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
    if (!hasSoundOutput()) {
        contextFailed_ = true;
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
