#pragma once

#include "telemetry/model/provider_details.h"
#include "ui/provider/carrier_pill_model.h"
#include "ui/provider/provider_tooltip_window_model.h"
#include "ui/provider/provider_view_services.h"

#include <QAbstractButton>
#include <memory>
#include <optional>

namespace zembo {

class MarqueeText;
class ProviderLogoBadge;
class ProviderTooltipWindow;

// The 122 x 31 capsule that names the current network's provider: its logo
// badge and its name (scrolling when longer than 76 points, the whole name
// as the name's tool tip). A click reports "isp_pill_clicked" and opens or
// closes the details card in a floating window below the pill; hiding the
// pill closes the card. Place it only while the network is connected.
class CarrierPill final : public QAbstractButton {
    Q_OBJECT
public:
    // `name` stands for the provider while there are no details (the
    // network's carrier text); `details` are the published provider details.
    CarrierPill(const QString& name, std::optional<ProviderDetails> details, QWidget* parent,
                const ProviderViewServices& services);
    ~CarrierPill() override;

    void setName(const QString& name);
    // Fresh details on every telemetry update; an open card follows them.
    void setProviderDetails(std::optional<ProviderDetails> details);

    bool isDetailsPresented() const { return model_.isDetailsPresented(); }
    const CarrierPillModel& model() const { return model_; }
    ProviderLogoBadge* badge() const { return badge_; }
    MarqueeText* nameText() const { return nameText_; }
    // The card's window: null until the card first opens, then the same one.
    ProviderTooltipWindow* tooltipWindow() const { return window_; }

    QSize sizeHint() const override;

signals:
    void detailsPresentedChanged(bool presented);

protected:
    bool event(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void clickedOnce();

    ProviderViewServices services_;
    CarrierPillModel model_;
    ProviderLogoBadge* badge_ = nullptr;
    MarqueeText* nameText_ = nullptr;
    ProviderTooltipWindow* window_ = nullptr;
    std::unique_ptr<ProviderTooltipWindowBridgeModel> bridge_;
};

}  // namespace zembo
