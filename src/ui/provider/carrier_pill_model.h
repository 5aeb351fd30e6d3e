#pragma once

#include "analytics/product_analytics.h"
#include "telemetry/model/provider_details.h"
#include "ui/kit/view_color.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace zembo {

// The capsule that names the current network's provider: its geometry,
// texts, fill and the decisions of a click and of leaving the screen.
class CarrierPillModel {
public:
    static constexpr double kWidth = 122.0;
    static constexpr double kHeight = 31.0;
    static constexpr double kLeadingInset = 8.0;
    static constexpr double kTrailingInset = 11.0;
    static constexpr double kBadgeSize = 20.0;
    static constexpr double kSpacing = 7.0;
    static constexpr double kNameWidth = 76.0;
    static constexpr double kNameHeight = 16.0;
    static constexpr double kNameFontPixelSize = 12.0;
    static constexpr double kNameRepeatGap = 34.0;

    CarrierPillModel(QString name, std::optional<ProviderDetails> details, ProductAnalytics& analytics);

    void setName(const QString& name) { name_ = name; }
    void setDetails(std::optional<ProviderDetails> details) { details_ = std::move(details); }
    const QString& name() const { return name_; }
    const std::optional<ProviderDetails>& details() const { return details_; }

    // The details shown: the given ones, else the pending placeholder of the
    // name. Everything the pill shows comes from these.
    ProviderDetails resolvedDetails() const;
    QString displayName() const { return resolvedDetails().displayName; }
    // The name's hover text: the whole display name.
    QString helpText() const { return displayName(); }
    QString accessibleName() const;

    static QSizeF size() { return {kWidth, kHeight}; }
    static QRectF badgeRect();
    static QRectF nameRect();
    // The capsule answers clicks anywhere inside its rounded outline.
    static bool hitTest(QPointF point);
    static ViewColor fill(ColorScheme scheme);

    // A click: reports it, then opens or closes the details.
    void click();
    // The pill left the screen: the details close.
    void disappeared() { isDetailsPresented_ = false; }
    bool isDetailsPresented() const { return isDetailsPresented_; }
    // What the tooltip window shows: the resolved details while open.
    std::optional<ProviderDetails> presentedDetails() const;

private:
    QString name_;
    std::optional<ProviderDetails> details_;
    ProductAnalytics* analytics_;
    bool isDetailsPresented_ = false;
};

}  // namespace zembo
