#pragma once

#include "platform/scheduler.h"
#include "telemetry/model/provider_details.h"
#include "ui/kit/view_color.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

namespace zembo {

// The floating window of the provider details, as its bridge drives it.
class ProviderTooltipPanel {
public:
    virtual ~ProviderTooltipPanel() = default;
    // New details for the card it hosts; the card keeps its own state.
    virtual void setDetails(const ProviderDetails& details) = 0;
    // Moves and sizes the window, then brings it to the front.
    virtual void showAt(const QRectF& frame) = 0;
    virtual void hide() = 0;
};

// Shows or hides one floating details window below an anchor (the pill).
// Every update acts one turn of the main loop later, when the anchor's
// window and position are current; blocks act in the order of their
// updates, so the last one wins. The window is made at the first showing
// and reused; it is never re-made.
class ProviderTooltipWindowBridgeModel {
public:
    static constexpr double kWidth = 264.0;
    static constexpr double kHeight = 252.0;
    static constexpr double kVerticalOffset = 8.0;
    // Between the window's right edge and the anchor's right edge.
    static constexpr double kTrailingInset = 4.0;

    // The tint of the card's row symbols.
    static constexpr ViewColor kAccent = ViewColor::srgb(0.78, 0.51, 0.96);

    enum class WindowState { none, shown, hidden };

    using PanelFactory = std::function<std::unique_ptr<ProviderTooltipPanel>()>;
    // The anchor's bottom-right corner on screen (y grows downwards), or
    // nothing while the anchor is in no window. Read when a block runs.
    using AnchorLocator = std::function<std::optional<QPointF>()>;

    ProviderTooltipWindowBridgeModel(Scheduler& scheduler, PanelFactory makePanel, AnchorLocator anchor);
    ~ProviderTooltipWindowBridgeModel();
    ProviderTooltipWindowBridgeModel(const ProviderTooltipWindowBridgeModel&) = delete;
    ProviderTooltipWindowBridgeModel& operator=(const ProviderTooltipWindowBridgeModel&) = delete;

    // Details: show them below the anchor; nothing: hide.
    void update(std::optional<ProviderDetails> details);
    // The anchor left the view tree: hide at once.
    void dismantle();

    // The window's frame for an anchor corner: left of and below it, never
    // moved back onto the screen.
    static QRectF frameFor(QPointF anchorBottomRight);

    WindowState state() const { return core_->state; }
    ProviderTooltipPanel* panel() const { return core_->panel.get(); }

private:
    struct Core {
        PanelFactory makePanel;
        AnchorLocator anchor;
        std::unique_ptr<ProviderTooltipPanel> panel;
        WindowState state = WindowState::none;
        void showOrHide(const std::optional<ProviderDetails>& details);
        void hide();
    };

    Scheduler* scheduler_;
    std::shared_ptr<Core> core_;
};

}  // namespace zembo
