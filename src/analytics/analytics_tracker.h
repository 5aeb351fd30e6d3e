#pragma once

#include <QFuture>
#include <QString>
#include <map>

namespace zembo {

// What the notification engine, the speed test and the views need of the
// Google Analytics sender: send one event by name with text parameters.
// The call returns at once; the future finishes when the request has been
// answered, has failed, or was not sent. It never fails towards the caller.
class AnalyticsTracker {
public:
    virtual ~AnalyticsTracker() = default;
    virtual QFuture<void> track(const QString& name, const std::map<QString, QString>& parameters = {}) = 0;
};

}  // namespace zembo
