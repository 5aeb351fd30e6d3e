/*
 * Draws the tutorial layer and turns clicks on its controls into the back, next and skip actions.
 * The card's measured layout is built on first use, kept in cardLayout_, and dropped when the step
 * or size changes, so the frequent repaints skip text measuring. Two animations drive repaints.
 * The hint loops forever through hintProgress_. The capsule change runs once per setStep, blending
 * capsuleFrom_ into step_ through capsuleProgress_. A press records the control under the pointer,
 * and the release fires that control's action only if it ends on the same control.
 */
#include "ui/overlays/zembo_tutorial_overlay.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/motion.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace zembo {
namespace {

using M = TutorialOverlayMetrics;

// The accent is opaque, so its fractions are plain opacities.
using theme::white;
using theme::withOpacity;

QFont counterFont() { return fonts::font(10, FontWeight::bold); }
QFont titleFont() { return fonts::font(16, FontWeight::bold); }
QFont messageFont() { return fonts::font(12, FontWeight::medium); }
QFont skipFont() { return fonts::font(11, FontWeight::semibold); }
QFont nextFont() { return fonts::font(11, FontWeight::bold); }

// An empty text still counts as one line. For example, 3 lines of height 15 with extra spacing 4
// give 3 × 15 + 2 × 4 = 53. The message is drawn line by line with the same spacing, so this
// matches what paintCard draws.
double wrappedHeight(const QString& text, const QFont& font, double width, double extraLineSpacing) {
    const QStringList lines = fonts::wrappedLines(text, font, width, 1000);
    const QFontMetricsF metrics(font);
    const auto count = static_cast<double>(std::max<qsizetype>(1, lines.size()));
    return count * metrics.height() + (count - 1) * extraLineSpacing;
}

// This is the label's advance, then the gap, then the arrow's box, which is the same sequence
// paintCard lays out inside the Next capsule. tutorialControls adds the horizontal padding on top.
double nextContentWidth(const TutorialCardContent& content) {
    return QFontMetricsF(nextFont()).horizontalAdvance(content.nextTitle) + M::kNextInnerSpacing +
           symbols::boxSize(11).width();
}

// A glow: the layer's shape blurred in the colour without an offset, then
// the layer itself.
void drawGlowing(QPainter& painter, const QImage& layer, const QPointF& origin, const QColor& glow, double radius) {
    // The shadow is drawn with a zero offset, so it spreads evenly around the layer, and the layer
    // is drawn over it afterwards.
    drawing::drawShadow(painter, layer, origin, glow, radius, QPointF(0, 0));
    painter.drawImage(origin, layer);
}

}  // namespace

struct ZemboTutorialOverlay::CardLayout {
    TutorialCardContent content;
    QRectF card;
    QRectF header;
    QRectF title;
    QRectF message;
    QRectF controlsRow;
    TutorialControls controls;
};

// capsuleFrom_ starts equal to step with capsuleProgress_ at 1, so the capsules start settled. The
// translucent background lets the dim's alpha show the panel beneath. Mouse tracking makes
// mouseMoveEvent fire without a press, so the cursor follows the controls.
ZemboTutorialOverlay::ZemboTutorialOverlay(ZemboTutorialStep step, std::function<void()> onBack,
                                           std::function<void()> onNext, std::function<void()> onSkip, QWidget* parent)
    : QWidget(parent),
      step_(step),
      onBack_(std::move(onBack)),
      onNext_(std::move(onNext)),
      onSkip_(std::move(onSkip)),
      capsuleFrom_(step) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Zembo tutorial"));
    restartHint();
}

ZemboTutorialOverlay::~ZemboTutorialOverlay() = default;

void ZemboTutorialOverlay::setStep(ZemboTutorialStep step) {
    if (step == step_) {
        return;
    }
    // From the capsules as they are drawn: a change mid-way carries on from
    // there, the step that was nearly current counting as the old one.
    capsuleFrom_ = capsuleProgress_ < 0.5 ? capsuleFrom_ : step_;
    step_ = step;
    // The new step brings a new title, message and Back button, so the cached measurements no
    // longer hold.
    cardLayout_.reset();
    // A press made before the change must not fire on the new step's controls.
    pressed_ = Control::none;
    restartHint();
    if (capsuleAnimation_) {
        capsuleAnimation_->stop();
    }
    // The new change starts from 0 before the animation's first tick, so the next paint shows the
    // old state.
    capsuleProgress_ = 0;
    capsuleAnimation_ = motion::animate(this, Timing::easeInOut(kCapsuleChangeSeconds), [this](double p) {
        capsuleProgress_ = p;
        update();
    });
    update();
}

std::vector<TutorialCapsule> ZemboTutorialOverlay::capsules() const {
    // The capsules use the same row origin as paintCard, so callers get the rectangles that are
    // drawn.
    const QRectF& row = cardLayout().controlsRow;
    return tutorialCapsules(capsuleFrom_, step_, capsuleProgress_, QPointF(row.left(), row.center().y()));
}

void ZemboTutorialOverlay::restartHint() {
    // The old hint is stopped and scheduled for deletion. The QPointer then reads null once Qt
    // deletes it.
    if (hintAnimation_) {
        hintAnimation_->stop();
        hintAnimation_->deleteLater();
    }
    hintProgress_ = 0;
    const ZemboTutorialGestureKind kind = gesture(step_);
    // One period is a swing out and a swing back.
    const double period = 2 * tutorialHintStyle(kind).duration;
    hintAnimation_ = motion::animate(this, Timing::linear(period).repeatingForever(), [this, kind, period](double p) {
        // The animation's 0–1 value scaled by the period gives seconds into the loop. For a tap,
        // with a duration of 1.05, the period is 2.1, so p = 0.75 gives 1.575 s, which is halfway
        // through the swing back.
        hintProgress_ = tutorialHintProgress(kind, p * period);
        update();
    });
}

// The card's height is summed from its content: padding above and below, the header, the title,
// the message with its line spacing, and the controls row, with the spacings between them. Each
// row is then stacked downward from the card's top-left, inside the padding.
ZemboTutorialOverlay::CardLayout ZemboTutorialOverlay::layoutCard() const {
    CardLayout layout;
    layout.content = tutorialCardContent(step_);
    const double width = tutorialCardWidth(this->width());
    const double inner = width - 2 * M::kCardPadding;
    // The header is as tall as the larger of the symbol box and the counter line.
    const double headerHeight = std::max(symbols::boxSize(12).height(), QFontMetricsF(counterFont()).height());
    const double titleHeight = wrappedHeight(layout.content.title, titleFont(), inner, 0);
    const double messageHeight = wrappedHeight(layout.content.message, messageFont(), inner, M::kMessageLineSpacing);
    const double height = 2 * M::kCardPadding + headerHeight + M::kCardSpacing + titleHeight + M::kTextSpacing +
                          messageHeight + M::kCardSpacing + M::kNextHeight;
    // The rectangle's width and its top or bottom placement come from the model; only the height
    // is measured here.
    layout.card = tutorialCardRect(step_, QSizeF(size()), height);
    double y = layout.card.top() + M::kCardPadding;
    const double x = layout.card.left() + M::kCardPadding;
    layout.header = QRectF(x, y, inner, headerHeight);
    y += headerHeight + M::kCardSpacing;
    layout.title = QRectF(x, y, inner, titleHeight);
    y += titleHeight + M::kTextSpacing;
    layout.message = QRectF(x, y, inner, messageHeight);
    y += messageHeight + M::kCardSpacing;
    layout.controlsRow = QRectF(x, y, inner, M::kNextHeight);
    layout.controls = tutorialControls(layout.content.showsBack, layout.controlsRow,
                                       QFontMetricsF(skipFont()).horizontalAdvance(QStringLiteral("Skip")),
                                       nextContentWidth(layout.content));
    return layout;
}

const ZemboTutorialOverlay::CardLayout& ZemboTutorialOverlay::cardLayout() const {
    // The layout is built lazily; the member is mutable so that const paths such as painting and
    // hit tests can fill it. setStep and resizeEvent clear it.
    if (!cardLayout_) {
        cardLayout_ = std::make_unique<CardLayout>(layoutCard());
    }
    return *cardLayout_;
}

QRectF ZemboTutorialOverlay::cardRect() const { return cardLayout().card; }

TutorialControls ZemboTutorialOverlay::controls() const { return cardLayout().controls; }

ZemboTutorialOverlay::Control ZemboTutorialOverlay::controlAt(QPointF point) const {
    const TutorialControls c = controls();
    // Next is checked first, then Skip, then Back; the order decides only where rectangles
    // overlap.
    if (c.next.contains(point)) {
        return Control::next;
    }
    if (c.skip.contains(point)) {
        return Control::skip;
    }
    if (c.back && c.back->contains(point)) {
        return Control::back;
    }
    return Control::none;
}

void ZemboTutorialOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width changes the card's width and so the text wrapping, and the height can move the
    // card, so the card is measured again.
    cardLayout_.reset();
    update();
}

void ZemboTutorialOverlay::mousePressEvent(QMouseEvent* event) {
    // Only a left press records a control. Every press is accepted, whether or not it hits a
    // control, so nothing reaches the panel underneath.
    pressed_ = event->button() == Qt::LeftButton ? controlAt(event->position()) : Control::none;
    event->accept();
}

void ZemboTutorialOverlay::mouseMoveEvent(QMouseEvent* event) {
    setCursor(controlAt(event->position()) == Control::none ? Qt::ArrowCursor : Qt::PointingHandCursor);
    event->accept();
}

void ZemboTutorialOverlay::mouseReleaseEvent(QMouseEvent* event) {
    // pressed_ is cleared before any early return, so one press fires at most one action.
    const Control pressed = pressed_;
    pressed_ = Control::none;
    event->accept();
    // Dragging off the control before release cancels it, as does releasing with another button.
    if (event->button() != Qt::LeftButton || pressed == Control::none || controlAt(event->position()) != pressed) {
        return;
    }
    const auto& action = pressed == Control::back ? onBack_ : pressed == Control::skip ? onSkip_ : onNext_;
    // An empty std::function is skipped rather than called.
    if (action) {
        action();
    }
}

void ZemboTutorialOverlay::wheelEvent(QWheelEvent* event) {
    // The panel's swipes stay off while the tutorial runs.
    event->accept();
}

void ZemboTutorialOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip rounds the overlay's corners, and the dim, hint and card shadow are all drawn
    // inside it.
    painter.setClipPath(drawing::roundedRect(QRectF(rect()), M::kCornerRadius));
    // The painting order is dim, then hint, then card, so the card covers the hint where they
    // meet.
    painter.fillRect(rect(), tutorialColors::dim());
    paintHint(painter);
    paintCard(painter, cardLayout());
}

void ZemboTutorialOverlay::paintHint(QPainter& painter) const {
    const ZemboTutorialGestureKind kind = gesture(step_);
    const TutorialHintStyle style = tutorialHintStyle(kind);
    const TutorialHintFrame frame = tutorialHintFrame(kind, hintProgress_);
    const QPointF centre = spotlightAnchor(step_, QSizeF(size()));
    const QColor accent = tutorialColors::accent();
    const double ratio = drawing::devicePixelRatio(painter);

    // Only tap and pulse give the ring a size; the other kinds leave it at 0. For a tap at 0.5,
    // the diameter is 41 × 0.95 = 38.95.
    if (frame.ringDiameter > 0) {
        const double diameter = frame.ringDiameter * frame.ringScale;
        painter.setPen(QPen(withOpacity(accent, frame.ringOpacity), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, diameter / 2, diameter / 2);
    }
    if (frame.discDiameter > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(accent, frame.discOpacity));
        painter.drawEllipse(centre, frame.discDiameter / 2, frame.discDiameter / 2);
    }
    // Only scroll and swipe hints have an arrow, and pulse has no hand, so a pulse stops here.
    if (!style.arrow.isEmpty()) {
        symbols::draw(painter, centre + style.arrowOffset, style.arrow, 18, FontWeight::bold, withOpacity(accent, 0.6));
    }
    if (style.hand.isEmpty()) {
        return;
    }
    QImage hand;
    QColor glow;
    double glowRadius = 0;
    // The tap hand is a solid accent colour. The moving hands fade from accent at the top of the
    // symbol box to translucent white at its foot.
    if (kind == ZemboTutorialGestureKind::tap) {
        hand = symbols::image(style.hand, style.handSize, FontWeight::semibold, withOpacity(accent, 0.86), ratio);
        glow = withOpacity(accent, 0.30);
        glowRadius = 14;
    } else {
        QLinearGradient fade(0, 0, 0, symbols::boxSize(style.handSize).height());
        fade.setColorAt(0, withOpacity(accent, 0.82));
        fade.setColorAt(1, white(0.45));
        hand = symbols::image(style.hand, style.handSize, FontWeight::semibold, fade, ratio);
        glow = withOpacity(accent, 0.28);
        glowRadius = 16;
    }
    const QSizeF box = symbols::boxSize(style.handSize);
    // The image's top-left corner is set so that the hand's box centres on the anchor plus the
    // frame's offset.
    const QPointF origin = centre + frame.handOffset - QPointF(box.width() / 2, box.height() / 2);
    drawGlowing(painter, hand, origin, glow, glowRadius);
}

void ZemboTutorialOverlay::paintCard(QPainter& painter, const CardLayout& layout) const {
    const QRectF& card = layout.card;
    const QPainterPath shape = drawing::roundedRect(card, M::kCardRadius);
    {
        // The shadow falls outside the overlay's clip only where the card
        // touches it, which it never does (the card is inset).
        QImage layer = drawing::layerImage(card.size(), drawing::devicePixelRatio(painter));
        // The layer holds the card's shape in black at the card's size; drawShadow blurs it by 22,
        // offset 12 down, before the card is filled over it.
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        drawing::fillPath(layerPainter, drawing::roundedRect(QRectF(QPointF(0, 0), card.size()), M::kCardRadius),
                          Qt::black);
        layerPainter.end();
        drawing::drawShadow(painter, layer, card.topLeft(), tutorialColors::cardShadow(), 22, QPointF(0, 12));
    }
    // The card is filled first and then given a 1-pixel border, so the stroke lies over the fill's
    // edge.
    drawing::fillPath(painter, shape, tutorialColors::cardBackground());
    drawing::strokePath(painter, shape, tutorialColors::cardBorder(), 1);

    const QColor accent = tutorialColors::accent();
    const TutorialCardContent& content = layout.content;

    // Header: the step's symbol, then the counter.
    const QSizeF symbolBox = symbols::boxSize(12);
    // The symbol is centred vertically in the header. The counter takes the rest of the header's
    // width after it and the gap.
    const QRectF symbolRect(layout.header.left(), layout.header.center().y() - symbolBox.height() / 2,
                            symbolBox.width(), symbolBox.height());
    symbols::draw(painter, symbolRect, content.symbol, 12, FontWeight::bold, accent);
    painter.setFont(counterFont());
    painter.setPen(white(0.62));
    painter.drawText(QRectF(symbolRect.right() + M::kHeaderSpacing, layout.header.top(),
                            layout.header.right() - symbolRect.right() - M::kHeaderSpacing, layout.header.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, content.counter);

    // Title and message wrap onto as many lines as they need.
    painter.setFont(titleFont());
    painter.setPen(Qt::white);
    painter.drawText(layout.title, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, content.title);
    painter.setFont(messageFont());
    painter.setPen(white(0.74));
    const QFontMetricsF messageMetrics(messageFont());
    double lineTop = layout.message.top();
    // The message is drawn one line at a time, with each baseline at the line's top plus the
    // ascent, so that kMessageLineSpacing is added between lines exactly as wrappedHeight measured
    // it.
    for (const QString& line : fonts::wrappedLines(content.message, messageFont(), layout.message.width(), 1000)) {
        painter.drawText(QPointF(layout.message.left(), lineTop + messageMetrics.ascent()), line);
        lineTop += messageMetrics.height() + M::kMessageLineSpacing;
    }

    // Controls: the progress capsules, then Back, Skip and Next at the right.
    const QRectF& row = layout.controlsRow;
    painter.setPen(Qt::NoPen);
    // The capsules are recomputed on every paint because capsuleProgress_ changes while they
    // animate.
    for (const TutorialCapsule& capsule :
         tutorialCapsules(capsuleFrom_, step_, capsuleProgress_, QPointF(row.left(), row.center().y()))) {
        drawing::fillPath(painter, drawing::capsule(capsule.rect), capsule.color());
    }
    const TutorialControls& controls = layout.controls;
    // A Back button appears only after the first step.
    if (controls.back) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.12));
        painter.drawEllipse(*controls.back);
        symbols::draw(painter, *controls.back, QStringLiteral("chevron.left"), 11, FontWeight::bold, white(0.82));
    }
    painter.setFont(skipFont());
    painter.setPen(white(0.64));
    painter.drawText(controls.skip, Qt::AlignCenter, QStringLiteral("Skip"));

    drawing::fillPath(painter, drawing::capsule(controls.next), accent);
    const QFontMetricsF nextMetrics(nextFont());
    const double textWidth = nextMetrics.horizontalAdvance(content.nextTitle);
    // The label and arrow are laid left to right inside the padded capsule, using the same widths
    // nextContentWidth measured, so together they fill it.
    const QRectF inner = controls.next.adjusted(M::kNextPaddingX, 0, -M::kNextPaddingX, 0);
    painter.setFont(nextFont());
    painter.setPen(Qt::black);
    painter.drawText(QRectF(inner.left(), inner.top(), textWidth, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     content.nextTitle);
    const QSizeF box = symbols::boxSize(11);
    symbols::draw(painter,
                  QRectF(inner.left() + textWidth + M::kNextInnerSpacing, inner.center().y() - box.height() / 2,
                         box.width(), box.height()),
                  content.nextSymbol, 11, FontWeight::bold, Qt::black);
}

}  // namespace zembo

#include "moc_zembo_tutorial_overlay.cpp"
