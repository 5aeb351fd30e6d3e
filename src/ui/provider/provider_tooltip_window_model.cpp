/*
 * Runs each update as a posted block that holds only a weak reference to the shared core, so a
 * block still queued after the bridge is destroyed does nothing. When the block runs, the core
 * reads the anchor, makes the panel at its first showing, and hides when details or anchor are
 * missing. Dismantle and the destructor hide directly, not through the scheduler.
 */
#include "ui/provider/provider_tooltip_window_model.h"

namespace zembo {

ProviderTooltipWindowBridgeModel::ProviderTooltipWindowBridgeModel(Scheduler& scheduler, PanelFactory makePanel,
                                                                   AnchorLocator anchor)
    : scheduler_(&scheduler), core_(std::make_shared<Core>()) {
    core_->makePanel = std::move(makePanel);
    core_->anchor = std::move(anchor);
}

ProviderTooltipWindowBridgeModel::~ProviderTooltipWindowBridgeModel() { core_->hide(); }

void ProviderTooltipWindowBridgeModel::update(std::optional<ProviderDetails> details) {
    std::weak_ptr<Core> weak = core_;
    scheduler_->post([weak, details = std::move(details)] {
        if (auto core = weak.lock()) {
            core->showOrHide(details);
        }
    });
}

void ProviderTooltipWindowBridgeModel::dismantle() { core_->hide(); }

QRectF ProviderTooltipWindowBridgeModel::frameFor(QPointF anchorBottomRight) {
    // Example: anchor corner (500, 30) gives x = 500 − 264 − 4 = 232, y = 30 + 8 = 38, and a size
    // of 264 x 252.
    return {anchorBottomRight.x() - kWidth - kTrailingInset, anchorBottomRight.y() + kVerticalOffset, kWidth, kHeight};
}

void ProviderTooltipWindowBridgeModel::Core::hide() {
    // With no panel yet, nothing is hidden and the state stays none.
    if (panel) {
        panel->hide();
        state = WindowState::hidden;
    }
}

void ProviderTooltipWindowBridgeModel::Core::showOrHide(const std::optional<ProviderDetails>& details) {
    if (!details) {
        hide();
        return;
    }
    const std::optional<QPointF> corner = anchor ? anchor() : std::nullopt;
    if (!corner) {
        hide();
        return;
    }
    if (!panel) {
        panel = makePanel();
        // A factory that returns nothing leaves the state as it was, and the next update calls the
        // factory again.
        if (!panel) {
            return;
        }
    }
    panel->setDetails(*details);
    panel->showAt(frameFor(*corner));
    state = WindowState::shown;
}

}  // namespace zembo
