#include "ui/provider/provider_tooltip_window.h"

#include "ui/kit/window_shape.h"
#include "ui/provider/provider_details_tooltip.h"

namespace zembo {

ProviderTooltipWindow::ProviderTooltipWindow(const ProviderDetails& details, const ProviderViewServices& services)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint) {
    // The window itself draws nothing: the card draws everything visible.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    card_ = new ProviderDetailsTooltip(details, ProviderTooltipWindowBridgeModel::kAccent, services, this);
    setFixedSize(static_cast<int>(ProviderTooltipWindowBridgeModel::kWidth),
                 static_cast<int>(ProviderTooltipWindowBridgeModel::kHeight));
    keepRoundedCorners(this, ProviderDetailsTooltipModel::kCornerRadius);
}

void ProviderTooltipWindow::setDetails(const ProviderDetails& details) { card_->setDetails(details); }

void ProviderTooltipWindow::showAt(const QRectF& frame) {
    // The frame is used as given, also where it runs past the screen.
    move(frame.topLeft().toPoint());
    show();
    raise();
}

void ProviderTooltipWindow::hide() { QWidget::hide(); }

}  // namespace zembo
