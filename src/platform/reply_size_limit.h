#pragma once

#include <QtGlobal>
#include <functional>

class QNetworkReply;

namespace zembo {

// Bounds what one web answer may cost in memory: Qt reads at most 256 KiB
// of it past `maxBytes`, and `exceeded` runs once, on the reply's thread,
// as soon as the answer announces a body longer than `maxBytes` or has
// delivered more than that. The caller aborts the reply there: an answer
// past the limit is not read further, so it would only stall.
void limitReplySize(QNetworkReply& reply, qint64 maxBytes, std::function<void()> exceeded);

}  // namespace zembo
