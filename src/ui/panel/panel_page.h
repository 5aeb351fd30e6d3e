#pragma once

#include "telemetry/zembo_panel_view.h"
#include "ui/panel/network_header_model.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace zembo {

class NetworkHeader;
class PeriodChipsPlaceholder;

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
    QWidget* periodSelector() const;
    QWidget* gearMenu() const { return gear_; }

    QSize sizeHint() const override { return size(); }

protected:
    // chipTitles in period order; onChip gets the index of the chip chosen.
    PanelPage(QSize size, NetworkHeaderPage page, std::vector<QString> chipTitles, std::function<void(int)> onChip,
              std::function<void(ZemboPanelView)> showPanel, QWidget* parent);

    // Inside the padding.
    QRect contentRect() const;
    // Where the page's figures start, below the header and its padding.
    int bodyTop() const;
    int controlRowTop() const;
    void setSelectedChip(int index);
    void setControlRowVisible(bool visible);

    void paintEvent(QPaintEvent* event) override;

private:
    NetworkHeader* header_;
    PeriodChipsPlaceholder* selector_;
    QWidget* gear_;
};

}  // namespace zembo
