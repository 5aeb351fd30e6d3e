#pragma once

#include "analytics/analytics_requests.h"
#include "analytics/zembo_posthog_properties.h"
#include "platform/clock.h"
#include "platform/random_source.h"
#include "platform/scheduler.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zembo {

// One event as the client queues and sends it.
struct PostHogEvent {
    QString event;
    QString distinctId;
    QString uuid;
    QString timestamp;  // ISO 8601, UTC, milliseconds
    PostHogProperties properties;
};

struct PostHogLogRecord {
    QString level;
    QString body;
};

// Whether events may create person profiles on the server.
enum class PostHogPersonProfiles { never, identifiedOnly, always };

using PostHogBeforeSend = std::function<std::optional<PostHogEvent>(PostHogEvent)>;
using PostHogLogBeforeSend = std::function<std::optional<PostHogLogRecord>(PostHogLogRecord)>;

// The client's settings. The client has no feature flags, screen views,
// method interception, push-notification capture, exception capture or
// session replay, so there is nothing of those to turn off.
struct PostHogConfig {
    QString apiKey;
    QString host;              // absolute address; events go to its "/batch/"
    QString storageDirectory;  // the folder of this token's files
    // Sends "Application Opened" when the client starts.
    bool captureApplicationLifecycleEvents = true;
    PostHogPersonProfiles personProfiles = PostHogPersonProfiles::identifiedOnly;
    // Adds "$set" with the operating system's name to every event.
    bool setDefaultPersonProperties = true;
    std::vector<PostHogLogBeforeSend> logsBeforeSend;
    // Where every request goes; none sends nothing.
    std::shared_ptr<AnalyticsRequests> requests;
    std::vector<PostHogBeforeSend> beforeSend;
    HttpHeaders requestHeaders;  // added to every request
    int flushAt = 20;
    double flushIntervalSeconds = 30.0;
    int maxQueueSize = 1000;
    int maxBatchSize = 50;
    double requestTimeoutSeconds = 30.0;
};

// What the client and its sink run on: the main thread, its clock and
// randomness, and the network the request gate forwards to.
struct PostHogClientEnvironment {
    Scheduler* scheduler = nullptr;
    Clock* clock = nullptr;
    RandomSource* random = nullptr;
    AnalyticsRequests* network = nullptr;
};

// A small PostHog client of our own: events pass the before-send hooks and
// are queued as files in the storage folder; a flush sends the queue as one
// POST to the host's "/batch/" and deletes what a 2xx answer accepted.
// Nothing else is ever sent, and nothing is logged. Lives on the main thread.
class PostHogClient : public std::enable_shared_from_this<PostHogClient> {
public:
    // The entries of the storage folder that hold queued data.
    static constexpr const char* kEventQueueFolder = "queue";
    static constexpr const char* kEventSendingFolder = "queue-sending";
    static constexpr const char* kLogQueueFolder = "logs-queue";
    static QStringList queueEntries();
    // The client's own stored state (identity, opt-out); not part of the queue.
    static constexpr const char* kStateFile = "state.json";

    static std::shared_ptr<PostHogClient> create(PostHogConfig config, PostHogClientEnvironment environment);
    ~PostHogClient();
    PostHogClient(const PostHogClient&) = delete;
    PostHogClient& operator=(const PostHogClient&) = delete;

    void optIn();
    void optOut();
    bool isOptedOut() const { return optedOut_; }
    void capture(const QString& event, PostHogProperties properties);
    void captureLog(PostHogLogRecord record);
    void flush();
    // Stops the timer; the client captures and sends nothing more.
    void close();
    bool isClosed() const { return closed_; }
    bool isFlushing() const { return flushing_; }

    const PostHogConfig& config() const { return config_; }
    QString distinctId() const { return distinctId_; }
    std::size_t queuedEventCount() const;

private:
    struct PrivateTag {};

public:
    PostHogClient(PrivateTag, PostHogConfig config, PostHogClientEnvironment environment);

private:
    void start();
    void loadState();
    void saveState();
    // Replaces one of the client's files whole or not at all; a run of
    // failures (a full disk) is said once on the log.
    void writeFile(const QString& path, const std::string& text);
    void scheduleTimer();
    void enqueue(const PostHogEvent& event);
    void trimQueue();
    void finishFlush(const QStringList& files, bool accepted);
    QString folder(const char* name) const;

    PostHogConfig config_;
    PostHogClientEnvironment environment_;
    ScheduledTaskHandle timer_;
    bool flushing_ = false;
    AnalyticsRequests::Cancel cancelFlush_;
    QString distinctId_;
    bool optedOut_ = false;
    bool closed_ = false;
    std::uint64_t sequence_ = 0;
    bool writeFailureSaid_ = false;
};

}  // namespace zembo
