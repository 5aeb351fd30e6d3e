/*
 * Builds the breakdown card: a title row painted by the panel, then either the donut above the
 * legend or an empty state, and at the bottom the period selector beside the gear button.
 * Telemetry, the selected period and the hovered network all feed refresh, which recomputes the
 * period's networks, pushes them to the children and calls layoutContent, which fixes the panel's
 * height to the sum of its parts. Hover from either child comes back through setHoveredNetworkId,
 * so the donut and the legend show the same hover. The period lives in state_, which is also told
 * when the panel is shown or hidden.
 */
#include "ui/breakdown/breakdown_panel.h"

#include "ui/breakdown/breakdown_donut.h"
#include "ui/breakdown/breakdown_legend.h"
#include "ui/controls/gear_menu.h"
#include "ui/controls/period_selector.h"
#include "ui/controls/zembo_empty_state.h"
#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zembo {
namespace {

constexpr double kSideInset = 22;
constexpr double kTopInset = 20;
constexpr double kBottomInset = 34;
constexpr double kTitleContentGap = 16;
constexpr double kDonutLegendGap = 18;
constexpr double kBottomControlGap = 18;
constexpr double kControlsHeight = 36;
constexpr double kControlsSpacing = 10;
constexpr double kEmptyStateHeight = 259;
// Width left for content between the 22 px side insets.
constexpr double kInnerWidth = BreakdownPanel::kWidth - 2 * kSideInset;

QFont titleFont() { return fonts::font(14, FontWeight::bold); }
constexpr double kTitleSymbol = 12;

// The title row is as tall as the taller of its text and its symbol.
double titleHeight() { return std::max(QFontMetricsF(titleFont()).height(), symbols::boxSize(kTitleSymbol).height()); }

QColor panelBackground(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? theme::srgb(0.105, 0.105, 0.11) : QColor(Qt::white);
}

}  // namespace

BreakdownPanel::BreakdownPanel(const ChartEnvironment& environment, GearMenuActions menuActions, QWidget* parent)
    : QWidget(parent),
      environment_(environment),
      menuActions_(std::move(menuActions)),
      state_(environment.analytics, environment.scheduler, [this] { return panelView_ == ZemboPanelView::breakdown; }),
      donut_(new BreakdownDonut(environment.defaults, this)),
      legend_(new BreakdownLegend(this)),
      selector_(new BreakdownPeriodSelector(
          Binding<BreakdownPeriod>{[this] { return state_.selectedPeriod(); },
                                   [this](const BreakdownPeriod& period) { selectPeriod(period); }},
          Binding<ZemboCustomRange>{[this] { return telemetry_.customRange; },
                                    [this](const ZemboCustomRange& range) {
                                        // A new custom range is stored and announced without a
                                        // refresh.
                                        telemetry_.customRange = range;
                                        emit customRangeChanged(range);
                                    }},
          environment.desktop, this, RangePickerEnvironment::of(environment.clock, environment.defaults))),
      gear_(new GearMenuButton([this] { return makeMenu(); }, this)) {
    setFixedWidth(kWidth);
    // The corners outside the rounded card painted in paintEvent stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    connect(donut_, &BreakdownDonut::hoveredNetworkChanged, this, &BreakdownPanel::setHoveredNetworkId);
    // Both children report into one setter, which dedupes and pushes the result back to both.
    connect(legend_, &BreakdownLegend::hoveredNetworkChanged, this, &BreakdownPanel::setHoveredNetworkId);
    // Lays out the children before the first show.
    refresh();
}

BreakdownPanel::~BreakdownPanel() = default;

void BreakdownPanel::setTelemetry(const ZemboTelemetry& telemetry) {
    telemetry_ = telemetry;
    refresh();
}

// Stored only, with no refresh: state_ reads it through the lambda it was given.
void BreakdownPanel::setPanelView(ZemboPanelView view) { panelView_ = view; }

void BreakdownPanel::selectPeriod(BreakdownPeriod period) {
    if (period == state_.selectedPeriod()) {
        return;
    }
    state_.selectPeriod(period);
    selector_->refreshSelection();  // the empty state's button selects from outside the chips
    // Emitted before refresh, so listeners learn the period before the panel relayouts.
    emit selectedPeriodChanged(period);
    refresh();
}

void BreakdownPanel::setHoveredNetworkId(const std::optional<QString>& name) {
    if (name == state_.hoveredNetworkId) {
        return;
    }
    state_.hoveredNetworkId = name;
    // refresh hands the new hover to both the donut and the legend; the child that reported it
    // gets the same value back and returns early.
    refresh();
}

void BreakdownPanel::refresh() {
    networks_ = periodNetworks(telemetry_, state_.selectedPeriod());
    const bool empty = networks_.empty();
    donut_->setVisible(!empty);
    legend_->setVisible(!empty);
    if (empty) {
        // Rebuilt only when there is no empty state or its period changed, so repeated refreshes
        // keep the same widget.
        if (!empty_ || emptyPeriod_ != state_.selectedPeriod()) {
            const BreakdownEmptyState texts = breakdownEmptyState(state_.selectedPeriod());
            QStringList symbols;
            for (const QString& s : texts.symbols) symbols << s;
            empty_ = std::make_unique<ZemboEmptyState>(
                texts.title, texts.message, texts.buttonTitle, paletteColor(0, 0.84, 0.52), symbols,
                [this] { selectPeriod(BreakdownPeriod::today); }, this);
            emptyPeriod_ = state_.selectedPeriod();
            empty_->show();
        }
    } else {
        // Switching to content destroys the empty state and forgets its period, so a later empty
        // period builds a new one.
        empty_.reset();
        emptyPeriod_.reset();
        donut_->setNetworks(networks_);
        donut_->setSelectedId(state_.hoveredNetworkId);
        donut_->setDisplayedUsage(displayedUsage(networks_, state_.hoveredNetworkId));
        legend_->setNetworks(networks_);
        legend_->setSelectedId(state_.hoveredNetworkId);
    }
    // The panel itself draws its card and title: what changed draws itself.
    layoutContent();
}

double BreakdownPanel::contentHeight() const {
    if (networks_.empty()) {
        return kEmptyStateHeight;
    }
    // With networks: the donut's fixed 188 px, the 18 px gap and the legend wrapped at the inner
    // width.
    return donut_->height() + kDonutLegendGap + legend_->heightForWidth(static_cast<int>(kInnerWidth));
}

QSize BreakdownPanel::sizeHint() const {
    // Top inset, title, gap, content, gap, controls and bottom inset; for the empty state that is
    // 20 + 16 + 259 + 18 + 36 + 34 = 383 px plus the title's height.
    const double height = kTopInset + titleHeight() + kTitleContentGap + contentHeight() + kBottomControlGap +
                          kControlsHeight + kBottomInset;
    return {kWidth, static_cast<int>(std::ceil(height))};
}

void BreakdownPanel::layoutContent() {
    // The panel's height follows its content, so a legend that wraps into more rows grows the
    // card.
    setFixedHeight(sizeHint().height());
    const double top = kTopInset + titleHeight() + kTitleContentGap;
    const int left = static_cast<int>(kSideInset);
    const int inner = static_cast<int>(kInnerWidth);
    if (networks_.empty()) {
        if (empty_) {
            empty_->setGeometry(left, static_cast<int>(top), inner, static_cast<int>(kEmptyStateHeight));
        }
    } else {
        // The donut gets the whole inner width and centres its ring in it itself.
        donut_->setGeometry(left, static_cast<int>(top), inner, donut_->height());
        const double legendTop = top + donut_->height() + kDonutLegendGap;
        legend_->setGeometry(left, static_cast<int>(legendTop), inner, legend_->heightForWidth(inner));
    }
    const double controlsTop = top + contentHeight() + kBottomControlGap;
    // The gear takes a 36 px slot at the right inset; the selector fills the row up to 10 px
    // before it.
    gear_->move(static_cast<int>(kWidth - kSideInset - 36), static_cast<int>(controlsTop));
    selector_->setGeometry(left, static_cast<int>(controlsTop), static_cast<int>(kInnerWidth - kControlsSpacing - 36),
                           static_cast<int>(kControlsHeight));
}

void BreakdownPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutContent();
}

void BreakdownPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    state_.appeared();
}

void BreakdownPanel::hideEvent(QHideEvent* event) {
    state_.disappeared();
    QWidget::hideEvent(event);
}

std::unique_ptr<QMenu> BreakdownPanel::makeMenu() {
    // A new menu each time, from the options menuActions_ gives now; a chosen action is performed
    // with the same actions and analytics.
    return makeGearMenu(gearMenuEntries(menuActions_.options()), [this](GearMenuAction action) {
        performGearMenuAction(action, menuActions_, environment_.analytics);
    });
}

void BreakdownPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = currentColorScheme();
    const QPainterPath shape = drawing::roundedRect(QRectF(rect()), 20);
    painter.fillPath(shape, panelBackground(scheme));
    // Clipping to the card keeps the title inside its rounded edge.
    painter.setClipPath(shape);

    // The title row: the antenna symbol and "Usage breakdown", 7 px apart;
    // only where it is painted (the donut's and the legend's animations
    // repaint below it).
    const double h = titleHeight();
    const QSizeF box = symbols::boxSize(kTitleSymbol);
    const double rowHeight = std::max(h, box.height());
    const QRectF row(0, kTopInset + (h - rowHeight) / 2.0, width(), rowHeight);
    // Returns when the dirty region misses the title row widened by 2 px, as for the children's
    // animation repaints; the card fill above still runs for that region.
    if (!event->region().intersects(row.toAlignedRect().adjusted(0, -2, 0, 2))) return;
    const QColor label = theme::color(ThemeColor::label, scheme);
    symbols::draw(painter, QPointF(kSideInset + box.width() / 2.0, kTopInset + h / 2.0),
                  QStringLiteral("antenna.radiowaves.left.and.right"), kTitleSymbol, FontWeight::bold, label);
    // The title starts 7 px right of the symbol box.
    fonts::drawFittedText(painter, QRectF(kSideInset + box.width() + 7, kTopInset, kInnerWidth, h),
                          Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Usage breakdown"), titleFont(), label);
}

}  // namespace zembo

#include "moc_breakdown_panel.cpp"
