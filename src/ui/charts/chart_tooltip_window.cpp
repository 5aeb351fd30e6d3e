#include "ui/charts/chart_tooltip_window.h"

#include "platform/scheduler.h"
#include "ui/charts/chart_painting.h"
#include "ui/charts/rolling_figure.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"
#include "ui/kit/window_shape.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace zembo {

namespace {

QFont titleFont() { return fonts::font(13, FontWeight::bold); }
QFont titleFigureFont() { return fonts::font(12, FontWeight::bold); }
QFont captionFont() { return fonts::font(11, FontWeight::medium); }
QFont figureFont() { return fonts::font(15, FontWeight::bold); }

constexpr double kArrowSize = 16.0;
// The arrow's glyph is narrower than its square box; the row gives it the
// glyph's width, as a symbol takes in a line of text.
constexpr double kArrowWidth = 10.0;
constexpr double kPadding = 10.0;
constexpr double kRowSpacing = 4.0;
constexpr double kTitleSpacing = 7.0;
constexpr double kDotSize = 4.0;
constexpr double kTitleRowHeight = 36.0;

// One half of the figures row: the caption over the figure at the left, a
// flexible space, and the arrow at the right, aligned on their bottoms,
// centred in the row.
struct HalfGeometry {
    QRectF caption;
    QRectF figure;
    QPointF arrowCenter;
};

HalfGeometry halfGeometry(const QRectF& half) {
    const double captionHeight = QFontMetricsF(captionFont()).height();
    const double figureHeight = QFontMetricsF(figureFont()).height();
    const double rowHeight = captionHeight + 4.0 + figureHeight;
    const double top = half.top() + (half.height() - rowHeight) / 2.0;
    const double left = half.left() + kPadding;
    const double arrowRight = half.right() - kPadding;
    // Column, space and arrow, each two 4 px apart.
    const double textWidth = arrowRight - kArrowWidth - 2.0 * kRowSpacing - left;
    const double bottom = top + rowHeight - 2.0;
    return {QRectF(left, top, textWidth, captionHeight),
            QRectF(left, top + captionHeight + 4.0, textWidth, figureHeight),
            QPointF(arrowRight - kArrowWidth / 2.0, bottom - kArrowSize / 2.0)};
}

const double kHalfWidth = (kChartTooltipSize.width() - 1.0) / 2.0;
const QRectF kDownloadHalf(0, kTitleRowHeight + 1.0, kHalfWidth, 55);
const QRectF kUploadHalf(kHalfWidth + 1.0, kTitleRowHeight + 1.0, kHalfWidth, 55);

// A figure's box in whole pixels, never past the room it was given.
QRect figureBox(const QRectF& room) {
    const int left = static_cast<int>(std::ceil(room.left()));
    const int top = static_cast<int>(std::lround(room.top()));
    return QRect(left, top, static_cast<int>(std::floor(room.right() - left)),
                 static_cast<int>(std::ceil(room.height())));
}

}  // namespace

ChartTooltipCard::ChartTooltipCard(QWidget* parent)
    : QWidget(parent), titleFigure_(nullptr), downloadFigure_(nullptr), uploadFigure_(nullptr) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kChartTooltipSize);
    makeFigures(1.0, 1.0);
}

// The figures' minimum scales differ between the usage and the speed card.
void ChartTooltipCard::makeFigures(double titleScale, double figureScale) {
    delete titleFigure_;
    delete downloadFigure_;
    delete uploadFigure_;
    titleFigure_ = new RollingFigure(
        this, titleFigureFont(), [] { return theme::white(0.62); }, titleScale);
    downloadFigure_ = new RollingFigure(
        this, figureFont(), [] { return QColor(Qt::white); }, figureScale);
    uploadFigure_ = new RollingFigure(
        this, figureFont(), [] { return QColor(Qt::white); }, figureScale);
}

QString ChartTooltipCard::titleFigureText() const { return titleFigure_->text(); }
QColor ChartTooltipCard::downloadColor() { return theme::srgb(0.78, 0.47, 0.95); }
QColor ChartTooltipCard::uploadColor() { return theme::srgb(0.28, 0.95, 0.55); }

void ChartTooltipCard::setContent(const ChartTooltipContent& content) {
    if (content == content_ && titleFigure_->widget()) {
        return;
    }
    if (content.titleScale != content_.titleScale || content.figureScale != content_.figureScale ||
        !titleFigure_->widget()) {
        makeFigures(content.titleScale, content.figureScale);
    }
    content_ = content;
    titleFigure_->setText(content.titleFigure, content.titleValue);
    downloadFigure_->setText(content.downloadFigure, content.downloadValue);
    uploadFigure_->setText(content.uploadFigure, content.uploadValue);
    place();
    update();
}

// The title row from the leading edge: the range, a dot, the title figure;
// both texts shrink together when the row is short.
void ChartTooltipCard::place() {
    const double titleNatural = fonts::plainWidth(content_.title, titleFont());
    const double figureNatural = fonts::equalDigitsWidth(content_.titleFigure, titleFigureFont());
    const double room = kChartTooltipSize.width() - 2.0 * kPadding - 2.0 * kTitleSpacing - kDotSize;
    const double scale = titleNatural + figureNatural > room
                             ? std::max(content_.titleScale, room / (titleNatural + figureNatural))
                             : 1.0;
    // The figure takes its share first; the range takes the rest of the row.
    const double figureWidth = std::min(room, std::ceil(figureNatural * scale));
    titleFit_ = fonts::fitText(content_.title, titleFont(), room - figureWidth, content_.titleScale,
                               fonts::Tightening::allowed);
    titleDotLeft_ = kPadding + titleFit_.width + kTitleSpacing;
    const double figureLeft = titleDotLeft_ + kDotSize + kTitleSpacing;
    titleFigure_->setGeometry(
        figureBox(QRectF(figureLeft, 0, kChartTooltipSize.width() - kPadding - figureLeft, kTitleRowHeight)));
    downloadFigure_->setGeometry(figureBox(halfGeometry(kDownloadHalf).figure));
    uploadFigure_->setGeometry(figureBox(halfGeometry(kUploadHalf).figure));
}

RollingNumberText* ChartTooltipCard::figureText(Figure figure) const {
    switch (figure) {
        case Figure::title: return titleFigure_->widget();
        case Figure::download: return downloadFigure_->widget();
        case Figure::upload: return uploadFigure_->widget();
    }
    return nullptr;
}

QRectF ChartTooltipCard::arrowBox(Figure figure) {
    const HalfGeometry g = halfGeometry(figure == Figure::upload ? kUploadHalf : kDownloadHalf);
    return {g.arrowCenter.x() - kArrowWidth / 2.0, g.arrowCenter.y() - kArrowSize / 2.0, kArrowWidth, kArrowSize};
}

void ChartTooltipCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), QSizeF(kChartTooltipSize));
    const QPainterPath shape = drawing::roundedRect(bounds, kChartTooltipCornerRadius);
    painter.setClipPath(shape);
    painter.fillPath(shape, theme::black(0.94));

    // Title row: the range and the dot; the figure is its own widget.
    fonts::drawFittedText(painter, QRectF(kPadding, 0, titleFit_.width, kTitleRowHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, titleFit_, titleFont(), Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::white(0.58));
    painter.drawEllipse(QRectF(titleDotLeft_, (kTitleRowHeight - kDotSize) / 2.0, kDotSize, kDotSize));

    // Dividers, then the captions and arrows of the two halves.
    painter.fillRect(QRectF(0, kTitleRowHeight, bounds.width(), 1), theme::white(0.18));
    painter.fillRect(QRectF(kHalfWidth, kTitleRowHeight + 1.0, 1, 55), theme::white(0.18));
    const auto half = [&](const QRectF& rect, const QString& caption, const QString& arrow, const QColor& color) {
        const HalfGeometry g = halfGeometry(rect);
        fonts::drawFittedText(painter, g.caption, Qt::AlignLeft | Qt::AlignVCenter, caption, captionFont(),
                              theme::white(0.62), 1.0, fonts::Tightening::allowed);
        symbols::draw(painter, g.arrowCenter, arrow, kArrowSize, FontWeight::heavy, color);
    };
    half(kDownloadHalf, QStringLiteral("Download"), QStringLiteral("arrow.down"), downloadColor());
    half(kUploadHalf, QStringLiteral("Upload"), QStringLiteral("arrow.up"), uploadColor());

    painter.setClipping(false);
    QPen border(theme::white(0.22), 1.0);
    painter.strokePath(drawing::roundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kChartTooltipCornerRadius), border);
}

ChartTooltipWindow::ChartTooltipWindow(DesktopIntegration& desktop)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      card_(new ChartTooltipCard(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kChartTooltipSize);
    card_->move(0, 0);
    keepRoundedCorners(this, desktop, kChartTooltipCornerRadius);
}

ChartTooltipBridge::ChartTooltipBridge(const ChartEnvironment& environment, QWidget* parent)
    : QWidget(parent), environment_(environment), alive_(std::make_shared<bool>(true)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ChartTooltipBridge::~ChartTooltipBridge() {
    *alive_ = false;
    hideWindow();
}

void ChartTooltipBridge::setTooltip(const ChartTooltipSample& sample, const std::optional<QPointF>& anchor) {
    // Never touches the window now: the work runs on the next turn of the
    // main loop with copies of this moment's values.
    environment_.scheduler.post([this, alive = alive_, sample, anchor] {
        if (*alive) {
            apply(sample, anchor);
        }
    });
}

void ChartTooltipBridge::apply(const ChartTooltipSample& sample, const std::optional<QPointF>& anchor) {
    if (std::holds_alternative<std::monostate>(sample) || !anchor || !isVisible()) {
        hideWindow();
        return;
    }
    if (!window_) {
        window_ = std::make_unique<ChartTooltipWindow>(environment_.desktop);
    }
    if (const auto* usage = std::get_if<UsageSample>(&sample)) {
        window_->card().setContent(chartTooltipContent(*usage, environment_.defaults));
    } else {
        window_->card().setContent(chartTooltipContent(std::get<SpeedSample>(sample)));
    }
    // Over the bar where it fits; a chart at the screen's edge (the panel
    // under a tray in a corner) keeps it on the screen.
    QRect frame = chartTooltipFrame(*anchor, size(), mapToGlobal(QPointF(0, 0)));
    const QScreen* screen = QGuiApplication::screenAt(mapToGlobal(anchor->toPoint()));
    if (!screen) screen = this->screen();
    if (screen) frame = keptInArea(frame, screen->availableGeometry());
    window_->setGeometry(frame);
    window_->show();
}

void ChartTooltipBridge::hideWindow() {
    if (window_) {
        window_->hide();
    }
}

void ChartTooltipBridge::hideEvent(QHideEvent* event) {
    hideWindow();
    QWidget::hideEvent(event);
}

}  // namespace zembo

#include "moc_chart_tooltip_window.cpp"
