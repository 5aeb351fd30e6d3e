/*
 * Runs the analytics client for one project token and deletes its on-disk queue when collection
 * stops. create first finishes any purge pending from a shutdown, including the previous token's
 * folder. It then records the token, builds a config that disables automatic features and routes
 * requests through a transport gate, and opts the client in. shutdown closes the gate, sets
 * requiresQueuePurge, stops the client and deletes the queue; only a successful create clears the
 * flag again. PostHogStorage maps tokens to folders under one root and clears leftovers of
 * interrupted writes.
 */
#include "analytics/zembo_posthog_sdk_sink.h"
#include "platform/settings_keys.h"

#include "platform/app_config.h"
#include "platform/atomic_file_writer.h"
#include "platform/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zembo {
namespace {

// Removes a file, a symbolic link (never its target) or a folder with
// everything inside; false when something is left.
bool removeEntry(const QString& path) {
    const QFileInfo info(path);
    // A dangling link reports exists() false but isSymLink() true, so it still goes on to removal;
    // only a truly missing path counts as done.
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    // A link to a folder is removed as a file, leaving the folder it points to untouched.
    if (info.isSymLink() || !info.isDir()) {
        return QFile::remove(path);
    }
    // QDir::removeRecursively removes links inside without following them.
    return QDir(path).removeRecursively();
}

}  // namespace

bool isValidPostHogToken(const QString& token) {
    if (token.isEmpty()) {
        return false;
    }
    // Any character outside the set ends the check at once. "ab/x" fails at the slash, so an
    // accepted token never adds a path separator in directory().
    for (const QChar c : token) {
        const char16_t u = c.unicode();
        const bool ok =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

PostHogStorage PostHogStorage::inDataFolder(const AppConfig& config) {
    const QStringList roots = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // The first listed location is used; writableLocation serves only when the list is empty.
    const QString base =
        roots.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : roots.first();
    const QString id = config.valueOr(AppConfig::kApplicationId, {});
    // An empty application id falls back to the fixed folder name, so the root is never the bare
    // data folder.
    return {base + QLatin1Char('/') +
            (id.isEmpty() ? QString::fromLatin1(ZemboPostHogSDKSink::kFallbackStorageFolder) : id)};
}

// Plain concatenation: root "/d/app" and token "abc" give "/d/app/abc".
QString PostHogStorage::directory(const QString& token) const { return root + QLatin1Char('/') + token; }

int PostHogStorage::removeLeftoversOfKilledWrites() const {
    const auto realFolders = [](const QString& folder) {
        // Hidden folders are listed but symbolic links are not, so a link under the root is never
        // descended into.
        return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    };
    const QString state = QString::fromLatin1(PostHogClient::kStateFile);
    const QStringList queues{QString::fromLatin1(PostHogClient::kEventQueueFolder),
                             QString::fromLatin1(PostHogClient::kLogQueueFolder)};
    int removed = 0;
    for (const QString& token : realFolders(root)) {
        // Folders whose names cannot be tokens are skipped and left alone.
        if (!isValidPostHogToken(token)) {
            continue;
        }
        const QString folder = directory(token);
        // In the token folder only the state file's name passes the predicate; inside the queue
        // folders, only .json files do.
        removed += removeLeftoverNewFiles(folder, [&state](const QString& name) { return name == state; });
        for (const QString& queue : realFolders(folder)) {
            // Only the two known queue folders are visited.
            if (queues.contains(queue)) {
                removed += removeLeftoverNewFiles(folder + QLatin1Char('/') + queue, [](const QString& name) {
                    return name.endsWith(QLatin1String(".json"));
                });
            }
        }
    }
    return removed;
}

ZemboPostHogSDKSink::ZemboPostHogSDKSink(std::shared_ptr<PostHogClient> sdk,
                                         std::shared_ptr<ZemboPostHogTransport> transport, QString storageURL,
                                         UserDefaults& defaults)
    : sdk_(std::move(sdk)),
      transportGate_(std::move(transport)),
      storageURL_(std::move(storageURL)),
      defaults_(defaults) {}

// Destroying a sink only lets go of its parts; stopping the client is shutdown's work.
ZemboPostHogSDKSink::~ZemboPostHogSDKSink() = default;

std::unique_ptr<ZemboPostHogSDKSink> ZemboPostHogSDKSink::create(const QString& token, const QString& host,
                                                                 UserDefaults& defaults,
                                                                 std::shared_ptr<ZemboPostHogTransport> transport,
                                                                 const Options& options) {
    const QString storageURL = options.storage.directory(token);
    // A pending purge must finish before a new client starts, so events queued before the shutdown
    // are deleted rather than sent.
    if (defaults.boolValue(keys::posthog::requiresQueuePurge).value_or(false)) {
        if (auto last = defaults.stringValue(keys::posthog::lastProjectToken); last && *last != token) {
            // When the token changed, the previous token's folder is cleaned too. A stored token
            // that fails validation aborts rather than being used as a folder name.
            if (!isValidPostHogToken(*last) || !cleanupQueue(options.storage.directory(*last))) {
                return nullptr;
            }
        }
        if (!cleanupQueue(storageURL)) {
            return nullptr;
        }
        // The flag clears only after both deletions succeed. Any failure returns nothing and
        // leaves the flag set for the next attempt.
        defaults.setBool(keys::posthog::requiresQueuePurge, false);
    }
    // Recorded on every start that gets this far, so purgePendingQueue and the next create know
    // which folder to clean.
    defaults.setString(keys::posthog::lastProjectToken, token);
    if (!transport) {
        const PostHogClientEnvironment& environment = options.environment;
        transport =
            std::make_shared<ZemboPostHogTransport>(*environment.network, *environment.scheduler, *environment.random);
    }
    PostHogConfig config = makePostHogConfig(token, host, transport);
    config.storageDirectory = storageURL;
    config.requestHeaders = {{kZemboPostHogTransportHeader, transport->identifier().toUtf8()}};
    auto sdk = PostHogClient::create(std::move(config), options.environment);
    sdk->optIn();
    return std::unique_ptr<ZemboPostHogSDKSink>(
        new ZemboPostHogSDKSink(std::move(sdk), std::move(transport), storageURL, defaults));
}

PostHogConfig ZemboPostHogSDKSink::makePostHogConfig(const QString& token, const QString& host,
                                                     std::shared_ptr<AnalyticsRequests> requests) {
    PostHogConfig config;
    config.apiKey = token;
    config.host = host;
    config.captureApplicationLifecycleEvents = false;
    config.personProfiles = PostHogPersonProfiles::never;
    config.setDefaultPersonProperties = false;
    // Returning nothing for every record discards all of the client's log records.
    config.logsBeforeSend = {[](PostHogLogRecord) -> std::optional<PostHogLogRecord> { return std::nullopt; }};
    config.requests = std::move(requests);
    config.beforeSend = {&ZemboPostHogSDKSink::beforeSendHook};
    return config;
}

std::optional<PostHogEvent> ZemboPostHogSDKSink::beforeSendHook(PostHogEvent event) {
    // An event whose name is outside the catalogue is dropped whole, including one the client adds
    // on its own.
    const auto known = zemboPostHogEventFromRawValue(event.event);
    if (!known) {
        return std::nullopt;
    }
    // Properties are filtered here as well as in the service, so anything added inside the client
    // is removed too.
    event.properties = sanitizedProperties(*known, event.properties);
    return event;
}

void ZemboPostHogSDKSink::capture(const QString& event, const PostHogProperties& properties) {
    sdk_->capture(event, properties);
}

void ZemboPostHogSDKSink::flush() { sdk_->flush(); }

void ZemboPostHogSDKSink::shutdown() {
    // The gate closes first, so a request the client starts while it is
    // being stopped is refused rather than sent.
    transportGate_->invalidate();
    // The flag is written before the client stops, so an interruption during close or cleanup
    // still leaves the queue marked for the next create.
    defaults_.setBool(keys::posthog::requiresQueuePurge, true);
    sdk_->optOut();
    sdk_->close();
    // The purge flag stays set either way: the next creation deletes again.
    cleanupQueue(storageURL_);
}

bool ZemboPostHogSDKSink::cleanupQueue(const QString& storageDirectory) {
    // Stops at the first entry left behind; later entries are not attempted, and the warning is
    // logged once.
    for (const QString& entry : PostHogClient::queueEntries()) {
        if (!removeEntry(storageDirectory + QLatin1Char('/') + entry)) {
            qCWarning(zemboLog).noquote() << kCleanupFailedLog;
            return false;
        }
    }
    return true;
}

void ZemboPostHogSDKSink::purgePendingQueue(UserDefaults& defaults, const PostHogStorage& storage) {
    const auto last = defaults.stringValue(keys::posthog::lastProjectToken);
    // Without a valid recorded token there is no folder to clean.
    if (!last || !isValidPostHogToken(*last)) {
        return;
    }
    // Writing only when the flag is not already true avoids a defaults change on every call. The
    // service re-runs refresh on each such change.
    if (!defaults.boolValue(keys::posthog::requiresQueuePurge).value_or(false)) {
        defaults.setBool(keys::posthog::requiresQueuePurge, true);
    }
    // The flag stays set whether or not cleanup succeeds; only create clears it.
    cleanupQueue(storage.directory(*last));
}

}  // namespace zembo
