/*
 * Implements the file-backed client. capture builds an event, passes it through the beforeSend
 * hooks and writes it as one JSON file in the queue folder. A flush moves the oldest files into
 * the sending folder and posts them as one batch. finishFlush then deletes them after a 2xx
 * answer, or moves them back otherwise. Queue file names start with a zero-padded millisecond time
 * and a sequence number, so name order is queue order. A timer flushes at the configured interval
 * and rearms itself through a weak pointer.
 */
#include "analytics/posthog_client.h"

#include "platform/atomic_file_writer.h"
#include "platform/bounded_json.h"
#include "platform/local_file.h"
#include "platform/logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>
#include <utility>

namespace zembo {
namespace {

using nlohmann::json;

// The event's own fields become top-level keys, and its properties are copied into a nested
// object.
json toJson(const PostHogEvent& event) {
    json properties = json::object();
    for (const auto& [key, value] : event.properties) {
        properties[key.toStdString()] = value;
    }
    return json{{"event", event.event.toStdString()},
                {"distinct_id", event.distinctId.toStdString()},
                {"uuid", event.uuid.toStdString()},
                {"timestamp", event.timestamp.toStdString()},
                {"properties", properties}};
}

// A queued event or the client's state takes a few kilobytes; a longer
// file is none the client wrote.
constexpr qint64 kMaxStoredFileBytes = 1024 * 1024;

// Gives nothing for anything other than a successful read, and for bytes that do not parse as
// JSON.
std::optional<json> readJsonFile(const QString& path) {
    const LocalFile file = readLocalFile(path, kMaxStoredFileBytes);
    if (file.status != LocalFileStatus::read) {
        return std::nullopt;
    }
    json value = parseBoundedJsonOrDiscarded(file.bytes);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

QStringList sortedFiles(const QString& folder) {
    // Only regular .json files are listed, without symlinks, sorted by name. Batching and trimming
    // rely on this order.
    return QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
}

QString batchAddress(const QString& host) {
    QString base = host;
    // Trailing slashes are dropped, so "x" and "x//" both give "x/batch/".
    while (base.endsWith('/')) {
        base.chop(1);
    }
    return base + QStringLiteral("/batch/");
}

}  // namespace

QStringList PostHogClient::queueEntries() {
    return {QString::fromLatin1(kEventQueueFolder), QString::fromLatin1(kEventSendingFolder),
            QString::fromLatin1(kLogQueueFolder)};
}

PostHogClient::PostHogClient(PrivateTag, PostHogConfig config, PostHogClientEnvironment environment)
    : config_(std::move(config)), environment_(environment) {}

std::shared_ptr<PostHogClient> PostHogClient::create(PostHogConfig config, PostHogClientEnvironment environment) {
    // start needs weak_from_this, which works only once a shared_ptr owns the client. That is why
    // create, not the constructor, calls it.
    auto client = std::make_shared<PostHogClient>(PrivateTag{}, std::move(config), environment);
    client->start();
    return client;
}

PostHogClient::~PostHogClient() {
    if (timer_) {
        timer_->cancel();
    }
    // If a flush is in flight, its completion later finds the weak pointer expired. Its files stay
    // in the sending folder until the next start moves them back.
    if (auto cancel = std::move(cancelFlush_)) {
        cancel();
    }
}

QString PostHogClient::folder(const char* name) const {
    return config_.storageDirectory + QLatin1Char('/') + QString::fromLatin1(name);
}

void PostHogClient::start() {
    QDir().mkpath(config_.storageDirectory);
    loadState();
    // A batch that was being sent when the last run ended goes back to the queue.
    const QString sending = folder(kEventSendingFolder);
    const QStringList leftovers = sortedFiles(sending);
    if (!leftovers.isEmpty()) {
        QDir().mkpath(folder(kEventQueueFolder));
        for (const QString& name : leftovers) {
            QFile::rename(sending + '/' + name, folder(kEventQueueFolder) + '/' + name);
        }
    }
    scheduleTimer();
    if (config_.captureApplicationLifecycleEvents) {
        capture(QStringLiteral("Application Opened"), {});
    }
}

void PostHogClient::loadState() {
    if (auto state = readJsonFile(config_.storageDirectory + '/' + kStateFile); state && state->is_object()) {
        if (auto it = state->find("distinctId"); it != state->end() && it->is_string()) {
            distinctId_ = QString::fromStdString(it->get<std::string>());
        }
        if (auto it = state->find("optedOut"); it != state->end() && it->is_boolean()) {
            optedOut_ = it->get<bool>();
        }
    }
    // A new id is made when there is no state file or no id in it. It is saved at once, so later
    // runs reuse it.
    if (distinctId_.isEmpty()) {
        distinctId_ = environment_.random->uuidString().toLower();
        saveState();
    }
}

void PostHogClient::saveState() {
    const json state{{"distinctId", distinctId_.toStdString()}, {"optedOut", optedOut_}};
    writeFile(config_.storageDirectory + '/' + kStateFile, state.dump());
}

void PostHogClient::writeFile(const QString& path, const std::string& text) {
    if (const auto error = writeFileAtomically(path, text)) {
        // Only the first failure in a run is logged. A successful write clears the flag, so the
        // next failure is logged again.
        if (!std::exchange(writeFailureSaid_, true)) {
            qCWarning(zemboLog).noquote() << QStringLiteral("The analytics queue cannot be written: %1").arg(*error);
        }
        return;
    }
    writeFailureSaid_ = false;
}

void PostHogClient::scheduleTimer() {
    // With no timer, flushes happen only when the queue reaches flushAt or when flush is called
    // directly.
    if (closed_ || config_.flushIntervalSeconds <= 0) {
        return;
    }
    std::weak_ptr<PostHogClient> weak = weak_from_this();
    timer_ = environment_.scheduler->after(config_.flushIntervalSeconds, [weak] {
        if (auto self = weak.lock(); self && !self->closed_) {
            self->flush();
            self->scheduleTimer();
        }
    });
}

void PostHogClient::optIn() {
    if (optedOut_) {
        optedOut_ = false;
        saveState();
    }
}

// Queued files stay on disk, but capture and flush do nothing while the client is opted out.
void PostHogClient::optOut() {
    if (!optedOut_) {
        optedOut_ = true;
        saveState();
    }
}

void PostHogClient::capture(const QString& event, PostHogProperties properties) {
    if (closed_ || optedOut_) {
        return;
    }
    // These keys are set after the caller's, so they overwrite any caller values with the same
    // names.
    properties[QStringLiteral("$lib")] = "zembo-posthog";
    properties[QStringLiteral("$lib_version")] = "1";
    if (config_.personProfiles == PostHogPersonProfiles::never) {
        properties[QStringLiteral("$process_person_profile")] = false;
    }
    if (config_.setDefaultPersonProperties) {
        properties[QStringLiteral("$set")] = json{{"$os", "Linux"}};
    }
    // Held as an optional so a hook can drop the event. Each hook gets the previous hook's output,
    // and a drop means nothing is queued.
    std::optional<PostHogEvent> current =
        PostHogEvent{event, distinctId_, environment_.random->uuidString().toLower(),
                     environment_.clock->now().toQDateTime().toString(Qt::ISODateWithMs), std::move(properties)};
    for (const auto& hook : config_.beforeSend) {
        current = hook(std::move(*current));
        if (!current) {
            return;
        }
    }
    enqueue(*current);
    // The count lists the folder on every capture. With flushAt 20, the capture that brings the
    // queue to 20 files starts a flush.
    if (static_cast<int>(queuedEventCount()) >= config_.flushAt) {
        flush();
    }
}

void PostHogClient::captureLog(PostHogLogRecord record) {
    if (closed_ || optedOut_) {
        return;
    }
    std::optional<PostHogLogRecord> current = std::move(record);
    for (const auto& hook : config_.logsBeforeSend) {
        current = hook(std::move(*current));
        if (!current) {
            return;
        }
    }
    // Kept records wait in their own queue; this client has no endpoint for
    // them, so they are never sent.
    const QString logs = folder(kLogQueueFolder);
    QDir().mkpath(logs);
    const json line{{"level", current->level.toStdString()}, {"body", current->body.toStdString()}};
    // The sequence counter is shared with enqueue. Here it is padded to 12 digits.
    writeFile(logs + QStringLiteral("/%1.json").arg(++sequence_, 12, 10, QLatin1Char('0')), line.dump());
}

void PostHogClient::enqueue(const PostHogEvent& event) {
    const QString queue = folder(kEventQueueFolder);
    QDir().mkpath(queue);
    const qint64 ms = static_cast<qint64>(environment_.clock->now().unixSeconds() * 1000.0);
    const QString name = QStringLiteral("%1-%2-%3.json")
                             .arg(std::max<qint64>(0, ms), 16, 10, QLatin1Char('0'))
                             .arg(++sequence_, 8, 10, QLatin1Char('0'))
                             .arg(event.uuid);
    writeFile(queue + '/' + name, toJson(event).dump());
    trimQueue();
}

void PostHogClient::trimQueue() {
    const QString queue = folder(kEventQueueFolder);
    QStringList files = sortedFiles(queue);
    // The oldest events give way when the queue is full.
    for (qsizetype i = 0; i < files.size() - config_.maxQueueSize; ++i) {
        QFile::remove(queue + '/' + files[i]);
    }
}

std::size_t PostHogClient::queuedEventCount() const {
    return static_cast<std::size_t>(sortedFiles(folder(kEventQueueFolder)).size());
}

void PostHogClient::flush() {
    // Only one batch is out at a time. Without configured requests, events stay queued.
    if (closed_ || optedOut_ || flushing_ || !config_.requests) {
        return;
    }
    const QString queue = folder(kEventQueueFolder);
    const QString sending = folder(kEventSendingFolder);
    const QStringList files = sortedFiles(queue).mid(0, config_.maxBatchSize);
    if (files.isEmpty()) {
        return;
    }
    QDir().mkpath(sending);
    json batch = json::array();
    QStringList moved;
    for (const QString& name : files) {
        auto event = readJsonFile(queue + '/' + name);
        if (!event || !event->is_object()) {
            QFile::remove(queue + '/' + name);  // a damaged entry would block the queue for good
            continue;
        }
        // Only files that were actually moved join the batch. A failed rename leaves the file
        // queued for a later flush.
        if (QFile::rename(queue + '/' + name, sending + '/' + name)) {
            batch.push_back(std::move(*event));
            moved << name;
        }
    }
    if (moved.isEmpty()) {
        return;
    }
    const json body{{"api_key", config_.apiKey.toStdString()},
                    {"batch", batch},
                    {"sent_at", environment_.clock->now().toQDateTime().toString(Qt::ISODateWithMs).toStdString()}};
    HttpRequest request;
    request.url = QUrl(batchAddress(config_.host));
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}};
    for (const auto& [name, value] : config_.requestHeaders) {
        // A configured header replaces any default of the same name, including Content-Type.
        removeHttpHeader(request.headers, name);
        request.headers.emplace_back(name, value);
    }
    const std::string text = body.dump();
    request.body = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    std::weak_ptr<PostHogClient> weak = weak_from_this();
    // Set before send; the completion never runs inside send, so it always finds the flag already
    // set.
    flushing_ = true;
    cancelFlush_ = config_.requests->send(std::move(request), analyticsRequestLimits(config_.requestTimeoutSeconds),
                                          [weak, moved](HttpResult result) {
                                              if (auto self = weak.lock()) {
                                                  self->finishFlush(moved, result.isHTTPSuccess());
                                              }
                                          });
}

// Rejected or failed batches go back under their own names, so they keep their place and are
// retried at the next flush.
void PostHogClient::finishFlush(const QStringList& files, bool accepted) {
    flushing_ = false;
    cancelFlush_ = nullptr;
    const QString sending = folder(kEventSendingFolder);
    const QString queue = folder(kEventQueueFolder);
    for (const QString& name : files) {
        const QString path = sending + '/' + name;
        if (!QFileInfo::exists(path)) {
            continue;  // the queue was deleted meanwhile
        }
        if (accepted) {
            QFile::remove(path);
        } else {
            QDir().mkpath(queue);
            QFile::rename(path, queue + '/' + name);
        }
    }
}

void PostHogClient::close() {
    if (closed_) {
        return;
    }
    // Only the timer stops here. A flush already in flight still ends through finishFlush.
    closed_ = true;
    if (timer_) {
        timer_->cancel();
        timer_.reset();
    }
}

}  // namespace zembo
