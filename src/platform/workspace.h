#pragma once

#include <QUrl>

namespace zembo {

// The desktop's handler of web addresses: opens a page in the user's
// default browser.
class Workspace {
public:
    virtual ~Workspace() = default;
    // False when no handler took the address.
    virtual bool openURL(const QUrl& url) = 0;
};

}  // namespace zembo
