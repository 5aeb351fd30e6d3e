#pragma once

#include "telemetry/model/zembo_panel_view.h"
#include "ui/kit/animated_value.h"
#include "ui/panel/network_header_model.h"

#include <QMenu>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace zembo {

class GearMenuButton;
class NetworkHeader;
struct ProviderViewServices;

// What the usage and the speed page share: the rounded card they draw over
// the transparent window, its padding, the network header at the top and
// the control row at the bottom (the period chips, then the gear menu).
class PanelPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaddingX = 22;
    static constexpr int kPaddingTop = 20;
    static constexpr int kPaddingBottom = 34;
    static constexpr int kHeaderBottomPadding = 35;
    static constexpr int kControlRowHeight = 36;
    static constexpr int kGearSize = 36;
    static constexpr int kControlSpacing = 10;
    static constexpr double kCornerRadius = 20;

    NetworkHeader* header() const { return header_; }
    QWidget* periodSelector() const { return selector_; }
    GearMenuButton* gearMenu() const { return gear_; }

    QSize sizeHint() const override { return size(); }

protected:
    // The header's provider pill and scrolling name take the services.
    PanelPage(QSize size, NetworkHeaderPage page, const ProviderViewServices& provider, QWidget* parent);
    // The gear menu as it opens now: its items follow the page's state.
    virtual std::unique_ptr<QMenu> buildGearMenu() = 0;
    // The page's own period selector, placed at the start of the control row.
    void setPeriodSelector(QWidget* selector);

    // Inside the padding.
    QRect contentRect() const;
    // Where the page's figures start, below the header and its padding.
    int bodyTop() const;
    int controlRowTop() const;
    // Along a timing the row comes in from the page's bottom edge while it
    // fades in, and leaves the same way; without one it jumps.
    void setControlRowVisible(bool visible, std::optional<Timing> timing = std::nullopt);

    void paintEvent(QPaintEvent* event) override;

private:
    void placeControlRow();

    // The card's outline and the size it was made for.
    QPainterPath card_;
    QSize cardSize_;
    NetworkHeader* header_;
    QWidget* selector_ = nullptr;
    GearMenuButton* gear_;
    // 1: the row in place and opaque; 0: below the page and clear.
    AnimatedValue controlRowShown_;
};

}  // namespace zembo
