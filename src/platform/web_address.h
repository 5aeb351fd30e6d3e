#pragma once

#include <QUrl>

namespace zembo {

// An address that may be fetched or opened as a web page: absolute, with a
// host, and http or https (QUrl keeps the scheme in lower case). Anything
// else that came from outside (file:, data:, qrc:, a relative path) is
// refused by its callers.
inline bool isAbsoluteWebAddress(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && !url.isRelative() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace zembo
