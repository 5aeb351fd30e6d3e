#include "ui/provider/provider_tooltip_window.h"

#include "ui/kit/popup_companion.h"
#include "ui/kit/window_shape.h"
#include "ui/provider/provider_details_tooltip.h"

namespace zembo {

ProviderTooltipWindow::ProviderTooltipWindow(const ProviderDetails& details, const ProviderViewServices& services)
    // On top, as Qt keeps a tool tip anyway: said here, Qt does not make its
    // X window anew as it first shows it, after the card has been cut to
    // its corners.
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint) {
    // The window itself draws nothing: the card draws everything visible.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    card_ = new ProviderDetailsTooltip(details, ProviderTooltipWindowBridgeModel::kAccent, services, this);
    setFixedSize(static_cast<int>(ProviderTooltipWindowBridgeModel::kWidth),
                 static_cast<int>(ProviderTooltipWindowBridgeModel::kHeight));
    // The panel is a popup that holds the pointer: the card's copy button
    // and footer take their clicks back from it.
    new PopupCompanion(this);
    keepRoundedCorners(this, *services.desktop, ProviderDetailsTooltipModel::kCornerRadius);
}

void ProviderTooltipWindow::setDetails(const ProviderDetails& details) { card_->setDetails(details); }

void ProviderTooltipWindow::showAt(const QRectF& frame) {
    // The frame is used as given, also where it runs past the screen.
    move(frame.topLeft().toPoint());
    if (isVisible()) {
        // Already in front: raised again it would cover its own help tags.
        return;
    }
    show();
    raise();
}

void ProviderTooltipWindow::hide() { QWidget::hide(); }

}  // namespace zembo

#include "moc_provider_tooltip_window.cpp"
