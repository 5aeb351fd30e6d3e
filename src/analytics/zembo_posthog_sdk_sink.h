#pragma once

#include "analytics/posthog_client.h"
#include "analytics/zembo_posthog_transport.h"
#include "platform/user_defaults.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zembo {

// Where the product-analytics service hands its events.
class ZemboPostHogSink {
public:
    virtual ~ZemboPostHogSink() = default;
    virtual void capture(const QString& event, const PostHogProperties& properties) = 0;
    virtual void flush() = 0;
    virtual void shutdown() = 0;
};

// Where the client keeps its files: one folder per project token under root.
struct PostHogStorage {
    QString root;
    // The user's data folder, then the configuration's application id (or
    // the client's own fallback name when there is none).
    static PostHogStorage inDataFolder(const AppConfig& config);
    QString directory(const QString& token) const;
    // Removes what writes the client began and a killed process never
    // ended left in each token's folder: new files of its state and of its
    // queued events and records. Only for the process that holds the
    // history, the one writer of these files. How many went.
    int removeLeftoversOfKilledWrites() const;
};

// The sink over our own analytics client: every automatic feature off, every
// request through the request gate, every event filtered once more, and the
// client's queue deleted whenever collection stops or must restart clean.
class ZemboPostHogSDKSink final : public ZemboPostHogSink {
public:
    static constexpr const char* kCleanupFailedLog =
        "Zembo PostHog queue cleanup failed; collection stays disabled until cleanup succeeds.";
    static constexpr const char* kFallbackStorageFolder = "zembo-posthog";

    struct Options {
        PostHogStorage storage;
        PostHogClientEnvironment environment;
    };

    // A sink with a started, opted-in client, or nothing when a pending purge
    // of the client's queue cannot be completed. Without a transport given,
    // it makes its own over the environment's network.
    static std::unique_ptr<ZemboPostHogSDKSink> create(const QString& token, const QString& host,
                                                       UserDefaults& defaults,
                                                       std::shared_ptr<ZemboPostHogTransport> transport,
                                                       const Options& options);
    ~ZemboPostHogSDKSink() override;

    void capture(const QString& event, const PostHogProperties& properties) override;
    void flush() override;
    void shutdown() override;

    // Deletes the client's queue entries in the folder; false at the first
    // one that cannot be deleted. Symbolic links are removed, never followed.
    static bool cleanupQueue(const QString& storageDirectory);
    // Runs whenever collection is off: marks the last token's queue for
    // deletion and tries to delete it.
    static void purgePendingQueue(UserDefaults& defaults, const PostHogStorage& storage);
    // Every request of the client goes through `requests`, the gate.
    static PostHogConfig makePostHogConfig(const QString& token, const QString& host,
                                           std::shared_ptr<AnalyticsRequests> requests);
    // Only catalogue events leave the client, with allowlisted properties.
    static std::optional<PostHogEvent> beforeSendHook(PostHogEvent event);

    PostHogClient& client() const { return *sdk_; }
    const std::shared_ptr<ZemboPostHogTransport>& transportGate() const { return transportGate_; }
    const QString& storageURL() const { return storageURL_; }

private:
    ZemboPostHogSDKSink(std::shared_ptr<PostHogClient> sdk, std::shared_ptr<ZemboPostHogTransport> transport,
                        QString storageURL, UserDefaults& defaults);

    std::shared_ptr<PostHogClient> sdk_;
    std::shared_ptr<ZemboPostHogTransport> transportGate_;
    QString storageURL_;
    UserDefaults& defaults_;
};

// Whether the text can be a project token: ASCII letters, digits, "_" and
// "-", at least one, nothing else. Only such a text is made into a folder name.
bool isValidPostHogToken(const QString& token);

}  // namespace zembo
