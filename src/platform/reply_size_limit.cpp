#include "platform/reply_size_limit.h"

#include <QNetworkReply>
#include <limits>
#include <memory>

namespace zembo {

void limitReplySize(QNetworkReply& reply, qint64 maxBytes, std::function<void()> exceeded) {
    auto pending = std::make_shared<std::function<void()>>(std::move(exceeded));
    auto fire = [pending] {
        if (auto once = std::move(*pending)) {
            *pending = nullptr;
            once();
        }
    };
    // Qt's network thread reads ahead of the reply without bound unless the
    // reply's buffer is bounded, and while it keeps reading it holds back
    // readyRead: an answer that never ends would be buffered whole before
    // the check below ever ran. With a bound the thread stops reading
    // there, though up to one of its blocks (128 KiB) short of it; a bound
    // that far past the limit still lets an answer that is too long show
    // that it is.
    constexpr qint64 kReadAhead = 256 * 1024;
    QNetworkReply* watched = &reply;
    if (maxBytes >= 0 && maxBytes < std::numeric_limits<qint64>::max() - kReadAhead) {
        const qint64 bound = maxBytes + kReadAhead;
        reply.setReadBufferSize(bound);
        // A request with a body starts from the event loop, and a bound set
        // before it has started never reaches the network thread: set again
        // right after the start.
        QMetaObject::invokeMethod(
            watched, [watched, bound] { watched->setReadBufferSize(bound); }, Qt::QueuedConnection);
    }
    QObject::connect(watched, &QNetworkReply::metaDataChanged, watched, [watched, maxBytes, fire] {
        bool announced = false;
        const qint64 length = watched->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        if (announced && length > maxBytes) {
            fire();
        }
    });
    // Unannounced (chunked) answers are counted as they arrive. readyRead
    // comes with every arrival that reaches the reply, unlike
    // downloadProgress, which Qt leaves out when arrivals follow each other
    // closely; what waits to be read is the body after decompression, the
    // size that costs memory.
    QObject::connect(watched, &QNetworkReply::readyRead, watched, [watched, maxBytes, fire] {
        if (watched->bytesAvailable() > maxBytes) {
            fire();
        }
    });
}

}  // namespace zembo
