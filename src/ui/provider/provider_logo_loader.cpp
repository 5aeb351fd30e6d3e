#include "ui/provider/provider_logo_loader.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace zembo {
namespace {

// Raster formats Qt decodes itself. Vector documents (SVG) are left out:
// they would be rendered, at a size of their own choosing.
bool isAcceptedFormat(const QByteArray& format) {
    static const QByteArray accepted[] = {"png", "jpeg", "jpg", "gif", "bmp", "ico"};
    for (const auto& name : accepted) {
        if (format == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

ProviderLogoLoader::ProviderLogoLoader(Scheduler& scheduler)
    : scheduler_(&scheduler), session_(makeSharedNetworkManager()) {
    session_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

ProviderLogoLoader& ProviderLogoLoader::shared() {
    // Never destroyed, so its network session is not torn down after the
    // application object.
    static auto* loader = new ProviderLogoLoader();
    return *loader;
}

std::shared_ptr<HttpExchange> ProviderLogoLoader::load(const QUrl& url, Completion completion) {
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(5);
    request.setRawHeader("Accept", "image/png, image/jpeg, image/gif, image/x-icon, image/*;q=0.8");
    // Not a web address: HttpExchange refuses it without a request and
    // reports a failure on the next turn of the loop.
    const HttpLimits limits{kIdleTimeout, kTotalTimeout, kMaxBytes};
    return HttpExchange::start(session_, *scheduler_, request, "GET", {}, limits,
                               [completion = std::move(completion)](HttpOutcome outcome) {
                                   if (!outcome.isHTTPSuccess()) {
                                       completion(std::nullopt);
                                       return;
                                   }
                                   completion(decode(outcome.body));
                               });
}

std::optional<QImage> ProviderLogoLoader::decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead() || !isAcceptedFormat(reader.format())) {
        return std::nullopt;
    }
    const auto tooLarge = [](QSize size) { return size.width() > kMaxDimension || size.height() > kMaxDimension; };
    // Refused before decoding where the header tells the size.
    if (reader.size().isValid() && tooLarge(reader.size())) {
        return std::nullopt;
    }
    QImage image = reader.read();
    if (image.isNull() || tooLarge(image.size())) {
        return std::nullopt;
    }
    return image;
}

}  // namespace zembo
