#pragma once

#include "telemetry/model/zembo_panel_view.h"

#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

namespace zembo {

// A clicked notification's wish to show a panel view. Every click makes a
// new id, so two clicks on the same notification are two requests.
struct ZemboNotificationRouteRequest {
    QUuid id;
    ZemboPanelView panelView = ZemboPanelView::usage;
    std::optional<ZemboNotificationRouteDetail> detail;

    bool operator==(const ZemboNotificationRouteRequest&) const = default;
};

// The one place a clicked notification publishes its request. The last
// request stays (it is never cleared), so a panel built later still learns
// it when it subscribes. Main thread only.
class ZemboNotificationRouteCoordinator final : public QObject {
    Q_OBJECT
public:
    explicit ZemboNotificationRouteCoordinator(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<ZemboNotificationRouteRequest>& request() const { return request_; }
    // Publishes the value to every subscriber, even when it equals the last one.
    void setRequest(std::optional<ZemboNotificationRouteRequest> request);

    // Calls handler with the current request at once (when there is one) and
    // then with each new one, dropping none, for as long as context lives.
    QMetaObject::Connection subscribe(const QObject* context,
                                      std::function<void(const ZemboNotificationRouteRequest&)> handler);

signals:
    void requestChanged();

private:
    std::optional<ZemboNotificationRouteRequest> request_;
};

}  // namespace zembo
