/*
 * A tracker that sends nothing: track appends each call to the public events list and returns a
 * future that is already finished.
 */
#pragma once

#include "analytics/analytics_tracker.h"

#include <QPromise>
#include <utility>
#include <vector>

namespace zembo::testing {

// Keeps every Google Analytics event in order, for tests of the code that sends them.
class RecordingAnalyticsTracker final : public AnalyticsTracker {
public:
    struct Event {
        QString name;
        std::map<QString, QString> parameters;
        bool operator==(const Event&) const = default;
    };

    QFuture<void> track(const QString& name, const std::map<QString, QString>& parameters = {}) override {
        events.push_back({name, parameters});
        QPromise<void> promise;
        // Starting and then finishing the promise leaves the returned future finished with no
        // result, so a caller that waits on it goes on at once.
        promise.start();
        promise.finish();
        return promise.future();
    }

    std::vector<QString> names() const {
        std::vector<QString> out;
        for (const auto& e : events) {
            out.push_back(e.name);
        }
        return out;
    }

    std::vector<Event> events;
};

}  // namespace zembo::testing
