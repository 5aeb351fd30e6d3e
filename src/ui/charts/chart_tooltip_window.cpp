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

namespace zembo {

namespace {

QFont titleFont() { return fonts::font(13, FontWeight::bold); }
QFont titleFigureFont() { return fonts::font(12, FontWeight::bold); }
QFont captionFont() { return fonts::font(11, FontWeight::medium); }
QFont figureFont() { return fonts::font(15, FontWeight::bold); }

constexpr double kArrowSize = 16.0;

// One half of the figures row: the caption over the figure at the left and
// the arrow at the right, aligned on their bottoms, centred in the row.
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
    const double left = half.left() + 10.0;
    const double textWidth = half.width() - 20.0 - kArrowSize - 4.0;
    const double bottom = top + rowHeight - 2.0;
    return {QRectF(left, top, textWidth, captionHeight),
            QRectF(left, top + captionHeight + 4.0, textWidth, figureHeight),
            QPointF(half.right() - 10.0 - kArrowSize / 2.0, bottom - kArrowSize / 2.0)};
}

const double kHalfWidth = (kChartTooltipSize.width() - 1.0) / 2.0;
const QRectF kDownloadHalf(0, 37, kHalfWidth, 55);
const QRectF kUploadHalf(kHalfWidth + 1.0, 37, kHalfWidth, 55);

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
    const double titleNatural = QFontMetricsF(titleFont()).horizontalAdvance(content_.title);
    const double figureNatural = titleFigure_->naturalWidth();
    const double room = kChartTooltipSize.width() - 20.0 - 2.0 * 7.0 - 4.0;
    const double scale = titleNatural + figureNatural > room
                             ? std::max(content_.titleScale, room / (titleNatural + figureNatural))
                             : 1.0;
    const double titleWidth = std::min(titleNatural * scale, room - figureNatural * scale);
    const double figureLeft = 10.0 + titleWidth + 7.0 + 4.0 + 7.0;
    titleFigure_->setGeometry(QRectF(figureLeft, 0, kChartTooltipSize.width() - 10.0 - figureLeft, 36).toRect());
    downloadFigure_->setGeometry(halfGeometry(kDownloadHalf).figure.toRect());
    uploadFigure_->setGeometry(halfGeometry(kUploadHalf).figure.toRect());
}

void ChartTooltipCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), QSizeF(kChartTooltipSize));
    const QPainterPath shape = drawing::roundedRect(bounds, kChartTooltipCornerRadius);
    painter.setClipPath(shape);
    painter.fillPath(shape, theme::black(0.94));

    // Title row: the range and the dot; the figure is its own widget.
    const QRectF figure = titleFigure_->widget() ? QRectF(titleFigure_->widget()->geometry()) : QRectF(10, 0, 0, 36);
    const double titleWidth = std::max(0.0, figure.left() - 7.0 - 4.0 - 7.0 - 10.0);
    fonts::drawFittedText(painter, QRectF(10, 0, titleWidth, 36), Qt::AlignLeft | Qt::AlignVCenter, content_.title,
                          titleFont(), Qt::white, content_.titleScale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::white(0.58));
    painter.drawEllipse(QRectF(10 + titleWidth + 7.0, 16, 4, 4));

    // Dividers, then the captions and arrows of the two halves.
    painter.fillRect(QRectF(0, 36, bounds.width(), 1), theme::white(0.18));
    painter.fillRect(QRectF(kHalfWidth, 37, 1, 55), theme::white(0.18));
    const auto half = [&](const QRectF& rect, const QString& caption, const QString& arrow, const QColor& color) {
        const HalfGeometry g = halfGeometry(rect);
        fonts::drawFittedText(painter, g.caption, Qt::AlignLeft | Qt::AlignVCenter, caption, captionFont(),
                              theme::white(0.62));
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
