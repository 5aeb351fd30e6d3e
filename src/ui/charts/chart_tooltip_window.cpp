#include "ui/charts/chart_tooltip_window.h"

#include "platform/scheduler.h"
#include "ui/charts/chart_painting.h"
#include "ui/kit/fonts.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace zembo {

ChartTooltipCard::ChartTooltipCard(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kChartTooltipSize);
}

QColor ChartTooltipCard::downloadColor() { return theme::srgb(0.78, 0.47, 0.95); }
QColor ChartTooltipCard::uploadColor() { return theme::srgb(0.28, 0.95, 0.55); }

void ChartTooltipCard::setContent(const ChartTooltipContent& content) {
    if (content == content_) {
        return;
    }
    content_ = content;
    update();
}

namespace {

// One half of the figures row: caption over figure at the left, the arrow
// at the right, aligned on their bottoms and centred in the row.
void drawFigureHalf(QPainter& painter, const QRectF& half, const QString& caption, const QString& figure,
                    double figureScale, const QString& arrow, const QColor& arrowColor) {
    const QFont captionFont = fonts::font(11, FontWeight::medium);
    const QFont figureFont = fonts::font(15, FontWeight::bold);
    const double captionHeight = QFontMetricsF(captionFont).height();
    const double figureHeight = QFontMetricsF(figureFont).height();
    const double rowHeight = captionHeight + 4.0 + figureHeight;
    const double top = half.top() + (half.height() - rowHeight) / 2.0;
    const double left = half.left() + 10.0;
    const double arrowSize = 16.0;
    const double textWidth = half.width() - 20.0 - arrowSize - 4.0;
    fonts::drawFittedText(painter, QRectF(left, top, textWidth, captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          caption, captionFont, theme::white(0.62));
    fonts::drawFittedText(painter, QRectF(left, top + captionHeight + 4.0, textWidth, figureHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, figure, figureFont, Qt::white, figureScale);
    const double bottom = top + rowHeight - 2.0;
    symbols::draw(painter, QPointF(half.right() - 10.0 - arrowSize / 2.0, bottom - arrowSize / 2.0), arrow,
                  arrowSize, FontWeight::heavy, arrowColor);
}

}  // namespace

void ChartTooltipCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), QSizeF(kChartTooltipSize));
    const QPainterPath shape = chart_painting::roundedRect(bounds, 16);
    painter.setClipPath(shape);
    painter.fillPath(shape, theme::black(0.94));

    // Title row: the range, a dot and the title figure from the leading edge.
    const QFont titleFont = fonts::font(13, FontWeight::bold);
    const QFont titleFigureFont = fonts::font(12, FontWeight::bold);
    const double titleNatural = QFontMetricsF(titleFont).horizontalAdvance(content_.title);
    const double figureNatural = QFontMetricsF(titleFigureFont).horizontalAdvance(content_.titleFigure);
    const double room = bounds.width() - 20.0 - 2.0 * 7.0 - 4.0;
    const double scale = titleNatural + figureNatural > room
                             ? std::max(content_.titleScale, room / (titleNatural + figureNatural))
                             : 1.0;
    const double titleWidth = std::min(titleNatural * scale, room - figureNatural * scale);
    double x = 10.0;
    fonts::drawFittedText(painter, QRectF(x, 0, titleWidth, 36), Qt::AlignLeft | Qt::AlignVCenter, content_.title,
                          titleFont, Qt::white, content_.titleScale);
    x += titleWidth + 7.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::white(0.58));
    painter.drawEllipse(QRectF(x, 16, 4, 4));
    x += 4.0 + 7.0;
    fonts::drawFittedText(painter, QRectF(x, 0, bounds.width() - 10.0 - x, 36), Qt::AlignLeft | Qt::AlignVCenter,
                          content_.titleFigure, titleFigureFont, theme::white(0.62), content_.titleScale);

    // Dividers, then the two halves.
    painter.fillRect(QRectF(0, 36, bounds.width(), 1), theme::white(0.18));
    const double halfWidth = (bounds.width() - 1.0) / 2.0;
    painter.fillRect(QRectF(halfWidth, 37, 1, 55), theme::white(0.18));
    drawFigureHalf(painter, QRectF(0, 37, halfWidth, 55), QStringLiteral("Download"), content_.downloadFigure,
                   content_.figureScale, QStringLiteral("arrow.down"), downloadColor());
    drawFigureHalf(painter, QRectF(halfWidth + 1.0, 37, halfWidth, 55), QStringLiteral("Upload"),
                   content_.uploadFigure, content_.figureScale, QStringLiteral("arrow.up"), uploadColor());

    painter.setClipping(false);
    QPen border(theme::white(0.22), 1.0);
    painter.strokePath(chart_painting::roundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 16), border);
}

ChartTooltipWindow::ChartTooltipWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint),
      card_(new ChartTooltipCard(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kChartTooltipSize);
    card_->move(0, 0);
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
        window_ = std::make_unique<ChartTooltipWindow>();
    }
    if (const auto* usage = std::get_if<UsageSample>(&sample)) {
        window_->card().setContent(chartTooltipContent(*usage, environment_.defaults));
    } else {
        window_->card().setContent(chartTooltipContent(std::get<SpeedSample>(sample)));
    }
    window_->setGeometry(chartTooltipFrame(*anchor, size(), mapToGlobal(QPointF(0, 0))));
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
