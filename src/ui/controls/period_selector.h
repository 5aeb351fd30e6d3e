#pragma once

#include "ui/controls/period_selector_model.h"
#include "ui/controls/zembo_custom_range_picker.h"
#include "ui/kit/side_scroll.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <optional>

namespace zembo {

class DesktopIntegration;

// The period chips in a capsule track, scrolling sideways when they do not
// fit (no scroll bars; any wheel or a trackpad scrolls, a plain vertical
// wheel too). A tap on a chip selects its period; "Custom" opens the range
// picker below the strip and selects Custom only when a range is applied
// there. Selection and range belong to the caller (bindings); call
// refreshSelection() after changing the selection from outside. The picker's
// popover shows on the desktop given, which must outlive the strip.
class PeriodSelectorStrip : public QAbstractScrollArea {
    Q_OBJECT
public:
    PeriodSelectorStrip(PeriodSelectorModel model, Binding<ZemboCustomRange> customRange, DesktopIntegration& desktop,
                        QWidget* parent, RangePickerEnvironment environment);
    ~PeriodSelectorStrip() override;

    const PeriodSelectorModel& model() const { return model_; }
    // The chip frames in content coordinates (before scrolling).
    const std::vector<QRectF>& chipRects() const { return chipRects_; }
    // How far the chips are scrolled left.
    double scrollOffset() const { return scroll_.offset(); }
    // The bound selection may have changed from outside (a published
    // value): a newly selected chip is scrolled into view, while an
    // unchanged one stays where the user scrolled the strip, and the chips
    // are drawn again only when the selection or the scroll changed.
    void refreshSelection();
    // Taps chip i (as a click would).
    void tapChip(int index);
    // The open picker, while it is shown.
    ZemboCustomRangePicker* picker() const { return picker_; }
    QWidget* popover() const { return popover_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void layoutChips();
    void revealSelection();
    void openPicker();
    void closePicker();

    PeriodSelectorModel model_;
    Binding<ZemboCustomRange> customRange_;
    DesktopIntegration& desktop_;
    RangePickerEnvironment environment_;
    std::vector<QRectF> chipRects_;
    SideScroll scroll_;
    std::optional<int> revealedSelection_;  // the selected chip last scrolled into view
    int pressedChip_ = -1;
    // The selected chip as last drawn; none before the first drawing.
    std::optional<int> paintedSelection_;
    QPointer<QWidget> popover_;
    QPointer<ZemboCustomRangePicker> picker_;
};

// Usage periods, with the chips its caller hands it (usagePeriodChips()).
class PeriodSelector final : public PeriodSelectorStrip {
    Q_OBJECT
public:
    PeriodSelector(Binding<UsagePeriod> selection, Binding<ZemboCustomRange> customRange,
                   const std::vector<PeriodChip<UsagePeriod>>& items, DesktopIntegration& desktop, QWidget* parent,
                   RangePickerEnvironment environment);
};

// Every speed period, by its chip title.
class SpeedPeriodSelector final : public PeriodSelectorStrip {
    Q_OBJECT
public:
    SpeedPeriodSelector(Binding<SpeedPeriod> selection, Binding<ZemboCustomRange> customRange,
                        DesktopIntegration& desktop, QWidget* parent, RangePickerEnvironment environment);
};

// Every breakdown period, by its chip title.
class BreakdownPeriodSelector final : public PeriodSelectorStrip {
    Q_OBJECT
public:
    BreakdownPeriodSelector(Binding<BreakdownPeriod> selection, Binding<ZemboCustomRange> customRange,
                            DesktopIntegration& desktop, QWidget* parent, RangePickerEnvironment environment);
};

}  // namespace zembo
