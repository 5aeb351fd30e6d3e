#pragma once

#include "platform/scheduler.h"
#include "provider/http_exchange.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zembo {

// Downloads provider logos. The address comes from a web answer, so it is
// fetched only when it is absolute http or https; the answer must be a
// success, no longer than kMaxBytes and in time; and its bytes are decoded
// as a raster image only (the format read from the bytes themselves), no
// larger than kMaxDimension a side. Anything else ends without an image,
// and the badge keeps its fallback disc.
class ProviderLogoLoader {
public:
    static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;
    static constexpr double kIdleTimeout = 15.0;
    static constexpr double kTotalTimeout = 30.0;
    static constexpr int kMaxDimension = 2048;

    using Completion = std::function<void(std::optional<QImage>)>;

    // Must be created on the main thread.
    explicit ProviderLogoLoader(Scheduler& scheduler = QtScheduler::shared());
    static ProviderLogoLoader& shared();

    // Starts a load; the completion runs once on the main thread, never
    // inside this call. Cancel the returned exchange to drop the load.
    std::shared_ptr<HttpExchange> load(const QUrl& url, Completion completion) const;

    // The image in the bytes, or nothing when they are not an image of an
    // accepted format and size.
    static std::optional<QImage> decode(const QByteArray& bytes);

private:
    Scheduler* scheduler_;
    std::shared_ptr<QNetworkAccessManager> session_;
};

}  // namespace zembo
