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

// Where the badges get their logo images.
class ProviderLogoSource {
public:
    using Completion = std::function<void(std::optional<QImage>)>;
    virtual ~ProviderLogoSource() = default;
    // Starts loading the address's image; the completion runs once on the
    // main thread with the image, or nothing when there is none. Returns a
    // handle that cancels the load, or null when the load needs none.
    virtual std::shared_ptr<HttpExchange> load(const QUrl& url, Completion completion) = 0;
};

// Downloads provider logos. The address comes from a web answer, so it is
// fetched only when it is absolute http or https; the answer must be a
// success, no longer than kMaxBytes and in time; and its bytes are decoded
// as a raster image only (the format read from the bytes themselves), no
// larger than kMaxDimension a side. Anything else ends without an image,
// and the badge keeps its fallback disc. Images are decoded off the main
// thread, one at a time.
class ProviderLogoLoader final : public ProviderLogoSource {
public:
    static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;
    static constexpr double kIdleTimeout = 15.0;
    static constexpr double kTotalTimeout = 30.0;
    static constexpr int kMaxDimension = 2048;

    // Must be created on the main thread.
    explicit ProviderLogoLoader(Scheduler& scheduler = QtScheduler::shared());
    // Waits for a decode under way. No completion runs after this.
    ~ProviderLogoLoader() override;
    static ProviderLogoLoader& shared();

    // The completion never runs inside this call.
    std::shared_ptr<HttpExchange> load(const QUrl& url, Completion completion) override;

    // The image in the bytes, or nothing when they are not an image of an
    // accepted format and size. Safe on any thread. Qt's decoders refuse
    // to allocate an image larger than a kMaxDimension square needs,
    // whatever size the bytes declare.
    static std::optional<QImage> decode(const QByteArray& bytes);

private:
    struct Decoder;

    Scheduler* scheduler_;
    std::shared_ptr<QNetworkAccessManager> session_;
    std::shared_ptr<Decoder> decoder_;
};

}  // namespace zembo
