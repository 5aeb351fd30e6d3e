#pragma once

#include "platform/scheduler.h"
#include "net/http_client.h"
#include "provider/provider_logo_loader.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace zembo {

// Where the badges get their logo images.
class ProviderLogoSource {
public:
    using Completion = std::function<void(std::optional<QImage>)>;
    virtual ~ProviderLogoSource() = default;
    // Starts loading the address's image; the completion runs once on the
    // main thread with the image, or nothing when there is none. Returns a
    // handle that cancels the load, or null when the load needs none.
    virtual std::shared_ptr<HttpTask> load(const QUrl& url, Completion completion) = 0;
};

// Provider logos as images: the bytes ProviderLogoLoader fetches, decoded
// as a raster image only (the format read from the bytes themselves), no
// larger than kMaxDimension a side. Anything else ends without an image,
// and the badge keeps its fallback disc. Images are decoded off the main
// thread, one at a time.
class ProviderLogoImages final : public ProviderLogoSource {
public:
    static constexpr int kMaxDimension = 2048;

    // Loads through the client, of the main thread.
    ProviderLogoImages(HttpClient& client, Scheduler& scheduler);
    // Waits for a decode under way. No completion runs after this.
    ~ProviderLogoImages() override;

    // The completion never runs inside this call.
    std::shared_ptr<HttpTask> load(const QUrl& url, Completion completion) override;

    // The image in the bytes, or nothing when they are not an image of an
    // accepted format and size. Safe on any thread. Qt's decoders refuse
    // to allocate an image larger than a kMaxDimension square needs,
    // whatever size the bytes declare.
    static std::optional<QImage> decode(const QByteArray& bytes);

private:
    struct Decoder;

    ProviderLogoLoader loader_;
    std::shared_ptr<Decoder> decoder_;
};

}  // namespace zembo
