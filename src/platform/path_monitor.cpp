/*
 * Adapts Qt's network reachability to PathMonitor. start() loads a backend with reachability
 * support once and forwards each change to the handler. The first report is queued on a zero-delay
 * timer, so a handler set right after start() still gets it. The handler is looked up only when a
 * report is delivered. Without a backend, true is reported once and nothing more. Connections and
 * timers hang on context_, so deleting it in the destructor stops every callback to a destroyed
 * monitor.
 */
#include "platform/path_monitor.h"

#include "platform/logging.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace zembo {
namespace {

// Local and Disconnected count as not satisfied, and so does Unknown here; only the first report
// treats Unknown as satisfied.
bool isSatisfied(QNetworkInformation::Reachability reachability) {
    return reachability == QNetworkInformation::Reachability::Online ||
           reachability == QNetworkInformation::Reachability::Site;
}

class QtPathMonitor final : public PathMonitor {
public:
    ~QtPathMonitor() override { delete context_; }

    void setUpdateHandler(std::function<void(bool)> handler) override { handler_ = std::move(handler); }

    void start() override {
        // A second call would connect again and double each report.
        if (started_) {
            return;
        }
        started_ = true;
        context_ = new QObject();
        QNetworkInformation* info = nullptr;
        if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
            info = QNetworkInformation::instance();
        }
        if (!info) {
            qCInfo(zemboLog) << "Zembo: no network reachability backend; relying on the interface counters";
            QTimer::singleShot(0, context_, [this] { deliver(true); });
            return;
        }
        QObject::connect(info, &QNetworkInformation::reachabilityChanged, context_,
                         [this](QNetworkInformation::Reachability r) { deliver(isSatisfied(r)); });
        const auto current = info->reachability();
        QTimer::singleShot(0, context_, [this, current] {
            // An unknown state at start-up is not a loss of the network.
            deliver(current == QNetworkInformation::Reachability::Unknown || isSatisfied(current));
        });
    }

private:
    void deliver(bool satisfied) {
        // With no handler, a report is dropped, not kept for later.
        if (handler_) {
            handler_(satisfied);
        }
    }

    std::function<void(bool)> handler_;
    QObject* context_ = nullptr;
    bool started_ = false;
};

}  // namespace

std::unique_ptr<PathMonitor> makeSystemPathMonitor() { return std::make_unique<QtPathMonitor>(); }

}  // namespace zembo
