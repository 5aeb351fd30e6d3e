#pragma once

#include "ui/provider/provider_tooltip_window_model.h"
#include "ui/provider/provider_view_services.h"

#include <QWidget>

namespace zembo {

class ProviderDetailsTooltip;

// The floating, borderless window that hosts the details card below the
// pill. It floats above the panel, never takes focus or activation (so the
// panel stays open), and its card's buttons take clicks. Made once and
// reused: the card inside keeps its state from one showing to the next.
class ProviderTooltipWindow final : public QWidget, public ProviderTooltipPanel {
    Q_OBJECT
public:
    ProviderTooltipWindow(const ProviderDetails& details, const ProviderViewServices& services);

    void setDetails(const ProviderDetails& details) override;
    void showAt(const QRectF& frame) override;
    void hide() override;

    ProviderDetailsTooltip* card() const { return card_; }

private:
    ProviderDetailsTooltip* card_;
};

}  // namespace zembo
