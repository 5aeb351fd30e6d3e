#pragma once

#include <QtGlobal>
#include <functional>

class QNetworkReply;

namespace zembo {

// Bounds what one web answer may cost in memory: `exceeded` runs once, on
// the reply's thread, as soon as the answer announces a body longer than
// `maxBytes` or has delivered more than that, so the caller can abort it
// there instead of reading a stream that never ends.
void limitReplySize(QNetworkReply& reply, qint64 maxBytes, std::function<void()> exceeded);

}  // namespace zembo
