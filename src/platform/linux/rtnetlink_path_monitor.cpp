#include "platform/linux/rtnetlink_path_monitor.h"

#include "platform/linux/rtnetlink_interfaces.h"
#include "platform/logging.h"

#include <QSocketNotifier>
#include <QTimer>

namespace zembo {

RtnetlinkPathMonitor::RtnetlinkPathMonitor(RtnetlinkInterfaces& interfaces) : interfaces_(interfaces) {}

RtnetlinkPathMonitor::~RtnetlinkPathMonitor() {
    if (notifier_ && notifier_->isEnabled()) {
        interfaces_.setChangesAnnounced(false);
    }
    delete notifier_;
}

void RtnetlinkPathMonitor::setUpdateHandler(std::function<void(bool)> handler) { handler_ = std::move(handler); }

void RtnetlinkPathMonitor::start() {
    if (started_) {
        return;
    }
    started_ = true;
    notices_ = std::make_unique<RtnetlinkNotices>();
    if (!notices_->isOpen()) {
        qCInfo(zemboLog) << "Zembo: no network path notices; relying on the interface counters";
        QTimer::singleShot(0, &context_, [this] { deliver(true); });
        return;
    }
    notifier_ = new QSocketNotifier(notices_->descriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, &context_, [this] { readNotices(); });
    // The interfaces hear of every change from here rather than reading the
    // same notices again at each tick.
    interfaces_.setChangesAnnounced(true);
    // Read after the socket listens, so no change between the two is missed;
    // a notice handled before this delivery has told the newer state already.
    const bool satisfied = interfaces_.hasDefaultRoute();
    QTimer::singleShot(0, &context_, [this, satisfied] {
        if (!delivered_) {
            deliver(satisfied);
        }
    });
}

void RtnetlinkPathMonitor::readNotices() {
    // Only whether something changed matters: the notices are dropped unread.
    if (notices_->drain() == RtnetlinkNotices::Drained::broken) {
        // Nothing more will be heard: stop listening rather than wake for
        // ever, and let the interfaces listen for themselves again.
        notifier_->setEnabled(false);
        interfaces_.setChangesAnnounced(false);
    } else {
        interfaces_.announceChange();
    }
    const bool satisfied = interfaces_.hasDefaultRoute();
    if (delivered_ != satisfied) {
        deliver(satisfied);
    }
}

void RtnetlinkPathMonitor::deliver(bool satisfied) {
    delivered_ = satisfied;
    if (handler_) {
        handler_(satisfied);
    }
}

}  // namespace zembo
