#include "ui/provider/provider_logo_images.h"

#include <QBuffer>
#include <QImageReader>
#include <QThreadPool>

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

// What the largest accepted logo needs as 32-bit pixels, in MiB.
constexpr int kDecodeLimitMiB =
    ProviderLogoImages::kMaxDimension * ProviderLogoImages::kMaxDimension * 4 / (1024 * 1024);
static_assert(kDecodeLimitMiB * 1024 * 1024 ==
              ProviderLogoImages::kMaxDimension * ProviderLogoImages::kMaxDimension * 4);

// The size a reader reports comes from a header that need not match what
// is decoded (an ICO's directory entry, a GIF's first frame, while the
// GIF's screen or the PNG inside the ICO is what gets allocated). Qt's
// decoders check every image they allocate against one allocation limit,
// which binds nested decoders too; it is one limit for the whole process,
// set once, and the program reads no image larger than a logo.
void boundImageDecoding() {
    static const bool bound = [] {
        QImageReader::setAllocationLimit(kDecodeLimitMiB);
        return true;
    }();
    (void)bound;
}

}  // namespace

// Decodes on a thread of its own, one image at a time, so that a large or
// slow image never holds up the event loop and only one decoded image is
// in memory at once. Results come back through `receiver`, an object of
// the main thread: what is queued for it when it is gone is dropped with
// it. The pool goes first, waiting for the decode under way, so the
// receiver outlives every decode.
struct ProviderLogoImages::Decoder {
    QObject receiver;
    QThreadPool pool;

    Decoder() { pool.setMaxThreadCount(1); }
    ~Decoder() {
        pool.clear();
        pool.waitForDone();
    }
};

ProviderLogoImages::ProviderLogoImages(HttpClient& client, Scheduler& scheduler)
    : loader_(client, scheduler), decoder_(std::make_shared<Decoder>()) {
    // Before any decode thread reads the limit.
    boundImageDecoding();
}

ProviderLogoImages::~ProviderLogoImages() = default;

std::shared_ptr<HttpTask> ProviderLogoImages::load(const QUrl& url, Completion completion) {
    std::weak_ptr<Decoder> weakDecoder = decoder_;
    return loader_.load(
        url, [weakDecoder, completion = std::move(completion)](std::optional<QByteArray> fetched) mutable {
            const auto decoder = weakDecoder.lock();
            if (!decoder) {
                return;  // the source is gone
            }
            if (!fetched) {
                completion(std::nullopt);
                return;
            }
            QObject* receiver = &decoder->receiver;
            decoder->pool.start([receiver, bytes = std::move(*fetched), completion = std::move(completion)]() mutable {
                std::optional<QImage> image = decode(bytes);
                QMetaObject::invokeMethod(
                    receiver,
                    [completion = std::move(completion), image = std::move(image)]() mutable {
                        completion(std::move(image));
                    },
                    Qt::QueuedConnection);
            });
        });
}

std::optional<QImage> ProviderLogoImages::decode(const QByteArray& bytes) {
    boundImageDecoding();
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
    // The decoded image is what counts, whatever the header said.
    QImage image = reader.read();
    if (image.isNull() || tooLarge(image.size())) {
        return std::nullopt;
    }
    return image;
}

}  // namespace zembo
