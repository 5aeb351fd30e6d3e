/*
 * Paints one dot per panel view, each at its own opacity, and animates those opacities when the
 * selection changes. Target opacities and dot rectangles come from switcher_dots. The transparent
 * child widgets only carry the accessible names.
 */
#include "ui/panel/panel_view_switcher_dots.h"

#include "ui/kit/motion.h"
#include "ui/kit/theme.h"
#include "ui/panel/switcher_dots_model.h"

#include <QPainter>
#include <QVariantAnimation>

namespace zembo {

PanelViewSwitcherDots::PanelViewSwitcherDots(ZemboPanelView selection, QWidget* parent)
    : QWidget(parent), selection_(selection) {
    setFixedSize(sizeHint());
    setAccessibleName(switcher_dots::accessibleLabel());
    for (const ZemboPanelView view : kAllPanelViews) {
        // Each dot starts at its target opacity for the first selection, so the row appears
        // without fading in.
        opacities_[static_cast<std::size_t>(view)] = switcher_dots::dotColor(view, selection_).opacity;
        // Each dot is its own element for assistive technologies; the row paints them.
        auto* dot = new QWidget(this);
        dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        dot->setAccessibleName(switcher_dots::dotLabel(view));
        dot->setGeometry(switcher_dots::dotRect(view).toAlignedRect());
    }
}

QSize PanelViewSwitcherDots::sizeHint() const {
    return {static_cast<int>(switcher_dots::kWidth), static_cast<int>(switcher_dots::kHeight)};
}

void PanelViewSwitcherDots::setSelection(ZemboPanelView selection) {
    if (selection == selection_) return;
    selection_ = selection;
    // A new change stops the running animation and starts from the opacities reached so far. A
    // quick second switch then fades on from where the first one stopped instead of jumping.
    if (animation_) animation_->stop();
    const std::array<double, 3> from = opacities_;
    std::array<double, 3> to{};
    for (const ZemboPanelView view : kAllPanelViews) {
        to[static_cast<std::size_t>(view)] = switcher_dots::dotColor(view, selection_).opacity;
    }
    animation_ = motion::animate(this, Timing::easeOut(switcher_dots::kAnimationSeconds), [this, from, to](double p) {
        // Each step blends every dot between its start and target by the eased progress p, then
        // repaints.
        for (std::size_t i = 0; i < opacities_.size(); ++i) opacities_[i] = motion::interpolate(from[i], to[i], p);
        update();
    });
}

void PanelViewSwitcherDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor base = theme::color(ThemeColor::secondaryLabel);
    for (const ZemboPanelView view : kAllPanelViews) {
        painter.setBrush(theme::withOpacity(base, opacities_[static_cast<std::size_t>(view)]));
        painter.drawEllipse(switcher_dots::dotRect(view));
    }
}

}  // namespace zembo

#include "moc_panel_view_switcher_dots.cpp"
