/*
 * A sideways-scrolling strip of period chips over a PeriodSelectorModel, plus the popover that
 * carries the custom range picker. layoutChips measures each title into chipRects_ in content
 * coordinates and hands the overflow to SideScroll; painting and hit testing shift by
 * scroll_.offset(). A tap goes through the model, and when the model reports that the custom
 * picker shows, openPicker builds a RangePopover holding a ZemboCustomRangePicker. Its Cancel and
 * Apply callbacks and a click outside all report back to the model. revealedSelection_ and
 * paintedSelection_ let refreshSelection skip scrolling and repainting when nothing changed.
 */
#include "ui/controls/period_selector.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/theme.h"
#include "ui/kit/window_shape.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace zembo {

namespace ps = period_selector;

namespace {

QFont chipFont() { return fonts::font(ps::kFontSize, FontWeight::semibold); }

// The popover around the picker: a frameless popup with an arrow whose tip
// touches the strip's bottom edge. A click outside closes it.
class RangePopover final : public QWidget {
public:
    // kArrow is the arrow's height and half its base width. The layout's top margin uses the same
    // value, so the card starts just below the arrow's tip.
    static constexpr int kArrow = 9;

    RangePopover(QWidget* anchor, DesktopIntegration& desktop, std::function<void()> onDismissed)
        : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
          onDismissed_(std::move(onDismissed)) {
        setAttribute(Qt::WA_TranslucentBackground);
        // The popover deletes itself once closed; the strip holds it only through a QPointer.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, kArrow, 0, 0);
        // The arrow and the picker's card below it are all there is of it.
        keepOutline(this, desktop, [this](QSizeF size) {
            // The card takes everything below y = kArrow and is kArrow shorter than the widget;
            // the arrow triangle is united onto its top edge.
            QPainterPath outline = drawing::roundedRect(QRectF(0, kArrow, size.width(), size.height() - kArrow),
                                                        range_picker::kCornerRadius);
            return outline.united(arrow());
        });
    }

    // Closed by the picker's own buttons: no dismissal to report.
    void closeQuietly() {
        // The callback is cleared before closing, so the hideEvent that follows reports nothing
        // and the model is not cancelled a second time.
        onDismissed_ = nullptr;
        close();
    }

    // This is in the popover's own coordinates; openPicker sets it before the popover is shown.
    int arrowX = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = currentColorScheme();
        // Only the arrow is painted here; the card below it is drawn by the picker inside.
        painter.fillPath(arrow(), theme::color(range_picker::cardBackground(scheme), scheme));
    }

    void hideEvent(QHideEvent*) override {
        // The exchange empties the callback before calling it, so a dismissal is reported at most
        // once even if the popover hides again.
        if (auto dismissed = std::exchange(onDismissed_, nullptr)) dismissed();
    }

private:
    // Over the card's top edge, pointing at the strip.
    QPainterPath arrow() const {
        QPainterPath arrow;
        // For arrowX 100 the base runs from (91, 9.5) to (109, 9.5) with the tip at (100, 0), so
        // the base reaches half a point below the card's top edge.
        arrow.moveTo(arrowX - kArrow, kArrow + 0.5);
        arrow.lineTo(arrowX, 0);
        arrow.lineTo(arrowX + kArrow, kArrow + 0.5);
        arrow.closeSubpath();
        return arrow;
    }

    std::function<void()> onDismissed_;
};

}  // namespace

PeriodSelectorStrip::PeriodSelectorStrip(PeriodSelectorModel model, Binding<ZemboCustomRange> customRange,
                                         DesktopIntegration& desktop, QWidget* parent,
                                         RangePickerEnvironment environment)
    : QAbstractScrollArea(parent),
      model_(std::move(model)),
      customRange_(std::move(customRange)),
      desktop_(desktop),
      environment_(std::move(environment)) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(static_cast<int>(ps::kStripHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    layoutChips();
}

PeriodSelectorStrip::~PeriodSelectorStrip() {
    // Closing quietly means no cancel reaches the model while the strip is being destroyed.
    if (popover_) static_cast<RangePopover*>(popover_.data())->closeQuietly();
}

void PeriodSelectorStrip::layoutChips() {
    chipRects_.clear();
    const QFontMetricsF metrics(chipFont());
    double x = ps::kInset;
    for (const QString& title : model_.titles()) {
        // Each chip is its title's advance rounded up plus padding on both sides. For example, an
        // advance of 41.3 with padding 10 gives 62. Chips start at kInset and are kChipSpacing
        // apart.
        const double width = std::ceil(metrics.horizontalAdvance(title)) + 2 * model_.style().titlePadding;
        chipRects_.emplace_back(x, ps::kInset, width, ps::kChipHeight);
        x += width + ps::kChipSpacing;
    }
    // The content ends kInset after the last chip. The overhang is negative when the chips fit,
    // and it is passed on as it is.
    const double contentWidth = chipRects_.empty() ? 0.0 : chipRects_.back().right() + ps::kInset;
    scroll_.setOverhang(contentWidth - viewport()->width());
    // The range tells others (the panel's swipe) that the strip scrolls sideways.
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(contentWidth)) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void PeriodSelectorStrip::revealSelection() {
    const int selected = model_.selectedIndex();
    // The index is recorded even when no chip matches it, such as -1, so refreshSelection does not
    // try to reveal it again.
    revealedSelection_ = selected;
    if (selected < 0 || selected >= static_cast<int>(chipRects_.size())) return;
    const QRectF chip = chipRects_[static_cast<std::size_t>(selected)];
    // The span revealed includes the inset on both sides, so the chip does not touch the track's
    // ends.
    scroll_.reveal(chip.left() - ps::kInset, chip.right() + ps::kInset, viewport()->width());
}

void PeriodSelectorStrip::refreshSelection() {
    const int selected = model_.selectedIndex();
    // A new selection is scrolled into view and repainted. A selection that is the same but not
    // yet drawn is only repainted. Otherwise nothing happens, which keeps the user's scroll
    // position.
    if (selected != revealedSelection_) {
        revealSelection();
        viewport()->update();
    } else if (paintedSelection_ != selected) {
        viewport()->update();
    }
}

QSize PeriodSelectorStrip::sizeHint() const {
    const double contentWidth = chipRects_.empty() ? 0.0 : chipRects_.back().right() + ps::kInset;
    return {static_cast<int>(std::ceil(contentWidth)), static_cast<int>(ps::kStripHeight)};
}

QSize PeriodSelectorStrip::minimumSizeHint() const { return {60, static_cast<int>(ps::kStripHeight)}; }

void PeriodSelectorStrip::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // How far the chips overflow depends on the viewport's width, so the chips are laid out again
    // before the selection is revealed.
    layoutChips();
    // At its real width the strip shows the selection it starts with (a
    // restored one may lie far down the list).
    revealSelection();
}

void PeriodSelectorStrip::wheelEvent(QWheelEvent* event) {
    // A wheel event SideScroll does not take is ignored, so it passes on to the parent.
    if (scroll_.wheel(*event)) {
        event->accept();
        viewport()->update();
    } else {
        event->ignore();
    }
}

void PeriodSelectorStrip::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const ColorScheme scheme = currentColorScheme();
    const QPainterPath track = drawing::capsule(QRectF(viewport()->rect()));
    drawing::fillPath(painter, track, theme::color(ps::trackColor(scheme), scheme));
    painter.setClipPath(track);  // chips scrolling past the ends are cut by the round ends
    // Chips stay in content coordinates; the painter is moved left by the scroll offset instead.
    painter.translate(-scroll_.offset(), 0);
    const int selected = model_.selectedIndex();
    // This is recorded for refreshSelection, which compares it to decide whether to repaint.
    paintedSelection_ = selected;
    const QFont font = chipFont();
    for (int i = 0; i < static_cast<int>(chipRects_.size()); ++i) {
        const QRectF chip = chipRects_[static_cast<std::size_t>(i)];
        const bool isSelected = i == selected;
        if (isSelected) {
            drawing::fillPath(painter, drawing::roundedRect(chip, ps::kChipCornerRadius),
                              theme::color(ps::chipBackground(scheme), scheme));
        }
        const double padding = model_.style().titlePadding;
        // Titles are fitted inside the padding and may shrink down to the style's minimumScale.
        fonts::drawFittedText(painter, chip.adjusted(padding, 0, -padding, 0), Qt::AlignCenter, model_.titles()[i],
                              font, theme::color(ps::chipForeground(isSelected, scheme), scheme),
                              model_.style().minimumScale);
    }
}

void PeriodSelectorStrip::mousePressEvent(QMouseEvent* event) {
    pressedChip_ = -1;
    // Adding the scroll offset brings the point into the same content coordinates as chipRects_.
    const QPointF point = event->position() + QPointF(scroll_.offset(), 0);
    for (int i = 0; i < static_cast<int>(chipRects_.size()); ++i) {
        if (chipRects_[static_cast<std::size_t>(i)].contains(point)) pressedChip_ = i;
    }
    event->accept();
}

void PeriodSelectorStrip::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = std::exchange(pressedChip_, -1);
    const QPointF point = event->position() + QPointF(scroll_.offset(), 0);
    // A tap counts only when the release lands inside the chip that was pressed.
    if (pressed >= 0 && chipRects_[static_cast<std::size_t>(pressed)].contains(point)) tapChip(pressed);
}

void PeriodSelectorStrip::tapChip(int index) {
    model_.selectPeriod(index);
    // The picker opens only if none is open yet. Per the model's own contract, Custom becomes
    // selected only when a range is applied.
    if (model_.showsCustomPicker() && !popover_) openPicker();
    refreshSelection();
}

void PeriodSelectorStrip::openPicker() {
    // The callbacks can run after the strip is gone, so each one checks the guarded pointer first.
    QPointer<PeriodSelectorStrip> self(this);
    auto* popover = new RangePopover(this, desktop_, [self] {
        // Closed by a click outside: nothing changes but the popover state.
        if (!self) return;
        self->model_.cancelCustomRange();
        self->viewport()->update();
    });
    picker_ = new ZemboCustomRangePicker(
        customRange_,
        [self] {
            if (!self) return;
            self->model_.cancelCustomRange();
            self->closePicker();
        },
        [self] {
            if (!self) return;
            self->model_.applyCustomRange();
            self->closePicker();
        },
        popover, environment_);
    // The picker sits under the popover's top margin, which leaves room for the arrow.
    popover->layout()->addWidget(picker_);
    popover_ = popover;
    popover->adjustSize();
    // Below the strip, centred on it, kept on its screen.
    const QPoint anchor = mapToGlobal(QPoint(width() / 2, height()));
    // The popover is centred below the strip and then clamped horizontally to the screen. For
    // example, with an anchor at x 1900, width 330 and an area right edge of 1919, 1735 becomes
    // 1589, so arrowX = 1900 - 1589 = 311. Only x is clamped.
    QPoint topLeft(anchor.x() - popover->width() / 2, anchor.y());
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - popover->width())));
    }
    popover->arrowX = anchor.x() - topLeft.x();
    popover->move(topLeft);
    popover->show();
}

void PeriodSelectorStrip::closePicker() {
    if (popover_) static_cast<RangePopover*>(popover_.data())->closeQuietly();
    // The pointers are cleared right away, since deletion on close is deferred. This way popover()
    // and picker() report none at once, and a later tap can open a new picker.
    popover_ = nullptr;
    picker_ = nullptr;
    viewport()->update();
}

// The three selectors differ only in their chips, their custom value and their style, which are
// passed on to makePeriodSelectorModel.
PeriodSelector::PeriodSelector(Binding<UsagePeriod> selection, Binding<ZemboCustomRange> customRange,
                               const std::vector<PeriodChip<UsagePeriod>>& items, DesktopIntegration& desktop,
                               QWidget* parent, RangePickerEnvironment environment)
    : PeriodSelectorStrip(
          makePeriodSelectorModel(items, UsagePeriod::custom, PeriodSelectorStyle::usage(), std::move(selection)),
          std::move(customRange), desktop, parent, std::move(environment)) {}

SpeedPeriodSelector::SpeedPeriodSelector(Binding<SpeedPeriod> selection, Binding<ZemboCustomRange> customRange,
                                         DesktopIntegration& desktop, QWidget* parent,
                                         RangePickerEnvironment environment)
    : PeriodSelectorStrip(makePeriodSelectorModel(speedPeriodChips(), SpeedPeriod::custom,
                                                  PeriodSelectorStyle::speedAndBreakdown(), std::move(selection)),
                          std::move(customRange), desktop, parent, std::move(environment)) {}

BreakdownPeriodSelector::BreakdownPeriodSelector(Binding<BreakdownPeriod> selection,
                                                 Binding<ZemboCustomRange> customRange, DesktopIntegration& desktop,
                                                 QWidget* parent, RangePickerEnvironment environment)
    : PeriodSelectorStrip(makePeriodSelectorModel(breakdownPeriodChips(), BreakdownPeriod::custom,
                                                  PeriodSelectorStyle::speedAndBreakdown(), std::move(selection)),
                          std::move(customRange), desktop, parent, std::move(environment)) {}

}  // namespace zembo

#include "moc_period_selector.cpp"
