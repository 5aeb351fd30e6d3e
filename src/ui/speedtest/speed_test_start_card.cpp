/*
 * Paints the idle face: symbol, title, tagline and an accent disc with a glow and a black "Start"
 * label. A left press and release that both land on the disc emit startRequested. The widget is
 * taller than its face by kStartGlowReach so the glow below the disc is not clipped. layoutFor
 * takes that reach off before asking startCardLayout for rectangles, and painting, hit testing and
 * startButtonRect all use that same call.
 */
#include "ui/speedtest/speed_test_start_card.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"
#include "ui/speedtest/speed_test_start_view_model.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace zembo {

using namespace speed_test_start;

namespace {

// The face in the frame above the room the glow takes.
StartCardLayout layoutFor(const QSizeF& size) {
    return startCardLayout(QSizeF(size.width(), size.height() - kStartGlowReach),
                           symbols::boxSize(kSymbolSize).height(),
                           QFontMetricsF(fonts::font(kTitleSize, FontWeight::heavy)).height(),
                           QFontMetricsF(fonts::font(kTaglineSize, FontWeight::medium)).height());
}

// The button's glow: the circle's shadow in the accent.
void paintGlow(QPainter& painter, const QRectF& circle, QColor color) {
    // The glow's shape is a solid black disc on an offscreen layer the size of the circle, at the
    // painter's device pixel ratio. The inner painter's block ends before drawShadow uses the
    // layer.
    QImage layer = drawing::layerImage(circle.size(), drawing::devicePixelRatio(painter));
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(QPointF(0, 0), circle.size()));
    }
    // The accent's own alpha is multiplied by the shadow opacity, so a translucent accent gives a
    // fainter glow.
    color.setAlphaF(color.alphaF() * kStartShadowOpacity);
    drawing::drawShadow(painter, layer, circle.topLeft(), color, kStartShadowRadius, QPointF(0, kStartShadowOffsetY));
}

}  // namespace

SpeedTestStartCard::SpeedTestStartCard(QWidget* parent) : QWidget(parent) {}

// Adds the glow reach below the frame; the top and width stay the same.
QRect SpeedTestStartCard::geometryForFrame(const QRect& frame) { return frame.adjusted(0, 0, 0, kStartGlowReach); }

QSize SpeedTestStartCard::sizeHint() const {
    return {320, static_cast<int>(kFaceHeight + kCardTopPadding) + kStartGlowReach};
}

QRectF SpeedTestStartCard::startButtonRect() const { return layoutFor(size()).startButton; }

void SpeedTestStartCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const ColorScheme scheme = currentColorScheme();
    const QColor accentColor = theme::color(accent(scheme), scheme);
    const StartCardLayout l = layoutFor(size());

    symbols::draw(painter, l.symbol, kSymbol, kSymbolSize, FontWeight::black, accentColor);
    fonts::drawFittedText(painter, l.title, Qt::AlignHCenter | Qt::AlignVCenter, kTitle,
                          fonts::font(kTitleSize, FontWeight::heavy), theme::color(ThemeColor::label, scheme));
    fonts::drawFittedText(painter, l.tagline, Qt::AlignHCenter | Qt::AlignVCenter, kTagline,
                          fonts::font(kTaglineSize, FontWeight::medium),
                          theme::color(ThemeColor::secondaryLabel, scheme));

    // The glow goes down first so the disc covers its centre.
    paintGlow(painter, l.startButton, accentColor);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accentColor);
    painter.drawEllipse(l.startButton);
    fonts::drawFittedText(painter, l.startButton, Qt::AlignHCenter | Qt::AlignVCenter, kStart,
                          fonts::font(kStartSize, FontWeight::black, FontDesign::rounded), Qt::black);
}

void SpeedTestStartCard::mousePressEvent(QMouseEvent* event) {
    // Only a left press on the disc is accepted; any other press is ignored and passes to the
    // parent.
    pressedOnButton_ = event->button() == Qt::LeftButton && hitsStartButton(layoutFor(size()), event->position());
    event->setAccepted(pressedOnButton_);
}

void SpeedTestStartCard::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs both the press and the release on the disc with the left button, so moving off
    // before release cancels it. The flag is cleared on every release.
    const bool click =
        pressedOnButton_ && event->button() == Qt::LeftButton && hitsStartButton(layoutFor(size()), event->position());
    pressedOnButton_ = false;
    if (click) {
        emit startRequested();
    }
}

}  // namespace zembo

#include "moc_speed_test_start_card.cpp"
