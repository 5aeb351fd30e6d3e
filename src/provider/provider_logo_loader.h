#pragma once

#include "platform/scheduler.h"
#include "net/http_client.h"

#include <QByteArray>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace zembo {

// Downloads provider logos. The address comes from a web answer, so it is
// fetched only when it is absolute http or https, and the answer must be a
// success, no longer than kMaxBytes and in time; anything else ends without
// bytes. What the bytes are is for the caller to decide: the views decode
// them as images (ProviderLogoImages).
class ProviderLogoLoader final {
public:
    static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;
    static constexpr double kIdleTimeout = 15.0;
    static constexpr double kTotalTimeout = 30.0;

    using Completion = std::function<void(std::optional<QByteArray>)>;

    // Loads through the client, of the main thread.
    ProviderLogoLoader(HttpClient& client, Scheduler& scheduler);
    // No completion runs after this.
    ~ProviderLogoLoader();
    ProviderLogoLoader(const ProviderLogoLoader&) = delete;
    ProviderLogoLoader& operator=(const ProviderLogoLoader&) = delete;

    // Starts loading the address's bytes; the completion runs once on the
    // main thread, never inside this call. Returns a handle that cancels the
    // load.
    std::shared_ptr<HttpTask> load(const QUrl& url, Completion completion);

private:
    HttpClient* client_;
    Scheduler* scheduler_;
    // Expires with the loader, so an exchange that ends later reports to no one.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zembo
