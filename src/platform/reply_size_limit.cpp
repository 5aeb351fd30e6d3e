#include "platform/reply_size_limit.h"

#include <QNetworkReply>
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
    QNetworkReply* watched = &reply;
    QObject::connect(watched, &QNetworkReply::metaDataChanged, watched, [watched, maxBytes, fire] {
        bool announced = false;
        const qint64 length = watched->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        if (announced && length > maxBytes) {
            fire();
        }
    });
    // Unannounced (chunked) answers are counted as they arrive. readyRead
    // comes with every arrival, unlike downloadProgress, which Qt leaves out
    // when arrivals follow each other closely; what waits to be read is the
    // body after decompression, the size that costs memory.
    QObject::connect(watched, &QNetworkReply::readyRead, watched, [watched, maxBytes, fire] {
        if (watched->bytesAvailable() > maxBytes) {
            fire();
        }
    });
}

}  // namespace zembo
