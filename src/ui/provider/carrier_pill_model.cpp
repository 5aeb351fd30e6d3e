/*
 * Holds the pill's name, its optional details and its open flag, and derives from them the details
 * shown, the texts and the open card's contents. Geometry, fill and the hit test are static and
 * depend only on the size constants. A click is reported to analytics before the flag toggles.
 */
#include "ui/provider/carrier_pill_model.h"

#include <algorithm>
#include <cmath>

namespace zembo {

CarrierPillModel::CarrierPillModel(QString name, std::optional<ProviderDetails> details, ProductAnalytics& analytics)
    : name_(std::move(name)), details_(std::move(details)), analytics_(&analytics) {}

ProviderDetails CarrierPillModel::resolvedDetails() const {
    // Without details, the pending placeholder built from the name stands in.
    return details_ ? *details_ : ProviderDetails::lookupPending(name_);
}

QString CarrierPillModel::accessibleName() const {
    return QStringLiteral("Show provider details for ") + displayName();
}

// The badge is centred vertically: (31 - 20) / 2 = 5.5, which gives the rect (8, 5.5, 20, 20).
QRectF CarrierPillModel::badgeRect() { return {kLeadingInset, (kHeight - kBadgeSize) / 2.0, kBadgeSize, kBadgeSize}; }

QRectF CarrierPillModel::nameRect() {
    // x = 8 + 20 + 7 = 35 and y = (31 - 16) / 2 = 7.5, giving a 76 x 16 box.
    return {kLeadingInset + kBadgeSize + kSpacing, (kHeight - kNameHeight) / 2.0, kNameWidth, kNameHeight};
}

bool CarrierPillModel::hitTest(QPointF point) {
    const double radius = kHeight / 2.0;
    if (point.y() < 0.0 || point.y() > kHeight || point.x() < 0.0 || point.x() > kWidth) {
        return false;
    }
    // Distance from the capsule's spine, the segment between the centres of
    // its two round ends.
    const double spineX = std::clamp(point.x(), radius, kWidth - radius);
    // radius = 15.5. For (2, 2), spineX clamps to 15.5 and the distance is hypot(-13.5, -13.5) ≈
    // 19.1, so the point misses. For (60, 2), spineX stays 60 and the distance is 13.5, so the
    // point hits.
    return std::hypot(point.x() - spineX, point.y() - radius) <= radius;
}

ViewColor CarrierPillModel::fill(ColorScheme scheme) {
    return byScheme(scheme, ViewColor::white(0.09), ViewColor::black(0.04));
}

void CarrierPillModel::click() {
    analytics_->capture(ZemboPostHogEvent::ispPillClicked);
    // Each click flips the flag, so a second click closes the card.
    isDetailsPresented_ = !isDetailsPresented_;
}

std::optional<ProviderDetails> CarrierPillModel::presentedDetails() const {
    if (!isDetailsPresented_) {
        return std::nullopt;
    }
    return resolvedDetails();
}

}  // namespace zembo
