#pragma once

#include <QString>

namespace zembo {

// One entry of the built-in template tables. Built-in entries carry their
// whole text in the title and leave the body empty; the posting step shows
// the rendered title as the notification's body.
struct ZemboNotificationTemplate {
    QString title;
    QString body;

    bool operator==(const ZemboNotificationTemplate&) const = default;
};

}  // namespace zembo
