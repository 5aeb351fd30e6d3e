#pragma once

#include "telemetry/model/zembo_panel_view.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QVariantAnimation;

namespace zembo {

// The row of page dots that shows which panel view is on screen. It only
// indicates: clicks and hovers do nothing. A new selection fades the old dot
// down and the new one up (ease-out, 0.18 s).
class PanelViewSwitcherDots final : public QWidget {
    Q_OBJECT
public:
    explicit PanelViewSwitcherDots(ZemboPanelView selection, QWidget* parent = nullptr);

    void setSelection(ZemboPanelView selection);
    ZemboPanelView selection() const { return selection_; }
    // The opacity each dot is drawn at now (usage, speed, breakdown).
    const std::array<double, 3>& opacities() const { return opacities_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZemboPanelView selection_;
    std::array<double, 3> opacities_{};
    QPointer<QVariantAnimation> animation_;
};

}  // namespace zembo
