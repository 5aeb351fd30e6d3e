/*
 * Draws a prompt over whatever lies beneath: a scrim, a card with a peach wash, a logo, a centred
 * title, wrapped body text and a heart image, all positioned by layout() from the current size.
 * Three KitButtons draw themselves through painters set here and call optional callbacks, which
 * may be empty. Each show restarts a linear animation whose step writes shimmerProgress_, which
 * the support button's painter reads to place a shine band. Presses, releases and wheel turns are
 * accepted so they stop at the overlay.
 */
#include "ui/overlays/zembo_support_prompt_overlay.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/motion.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"
#include "ui/kit/support_heart.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace zembo {
namespace {

using M = SupportPromptMetrics;

// Shared by the support painter's measuring and text path and by the remind painter, so both
// labels use the same face.
QFont buttonFont() { return fonts::font(13, FontWeight::heavy); }

// The card's art: a warm peach wash with two soft lights, our own drawing.
void paintBackground(QPainter& painter, const QRectF& card) {
    // The wash runs diagonally from the card's top-left to its bottom-right, pale at one end and
    // deeper peach at the other.
    QLinearGradient wash(card.topLeft(), card.bottomRight());
    wash.setColorAt(0, QColor(255, 246, 236));
    wash.setColorAt(1, QColor(255, 214, 178));
    painter.fillRect(card, wash);
    // Each light fades from its colour at the centre to the same colour at alpha 0 at the radius,
    // so it has no visible edge; it leaves the pen and brush changed, which paintEvent's save and
    // restore contain.
    const auto light = [&painter](QPointF centre, double radius, QColor colour) {
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, colour);
        colour.setAlpha(0);
        glow.setColorAt(1, colour);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    };
    // For a 300×400 card at the origin, the first light sits at (45, 40) with radius 165 and the
    // second at (270, 340) with radius 150.
    light(QPointF(card.left() + 0.15 * card.width(), card.top() + 0.1 * card.height()), 0.55 * card.width(),
          QColor(255, 255, 255, 200));
    light(QPointF(card.right() - 0.1 * card.width(), card.bottom() - 0.15 * card.height()), 0.5 * card.width(),
          theme::withOpacity(supportPromptColors::gradientEnd(), 90.0 / 255.0));
}

// The logo above the title: the gauge symbol on an ink tile, our own drawing.
void paintLogo(QPainter& painter, const QRectF& rect) {
    // The tile's corner radius is 26% of its width: a 40-wide tile gets 10.4.
    drawing::fillPath(painter, drawing::roundedRect(rect, rect.width() * 0.26), supportPromptColors::ink());
    // The gradient spans x from 0 to the width of a 20-point symbol box in the painter's
    // coordinates, not from the tile's left edge.
    QLinearGradient tint(0, 0, symbols::boxSize(20).width(), 0);
    tint.setColorAt(0, supportPromptColors::gradientStart());
    tint.setColorAt(1, supportPromptColors::gradientEnd());
    symbols::draw(painter, rect, QStringLiteral("speedometer"), 20, FontWeight::bold, tint);
}

// The top corners stay square; each bottom corner is a quadratic curve whose control point is the
// corner itself.
QPainterPath bottomRoundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    path.moveTo(rect.topLeft());
    path.lineTo(rect.topRight());
    path.lineTo(rect.right(), rect.bottom() - radius);
    path.quadTo(rect.bottomRight(), QPointF(rect.right() - radius, rect.bottom()));
    path.lineTo(rect.left() + radius, rect.bottom());
    path.quadTo(rect.bottomLeft(), QPointF(rect.left(), rect.bottom() - radius));
    path.closeSubpath();
    return path;
}

}  // namespace

QString ZemboSupportPromptOverlay::text() {
    return QStringLiteral(
        "If Zembo has been useful to you, please consider supporting its maintenance and development.");
}

ZemboSupportPromptOverlay::ZemboSupportPromptOverlay(std::function<void()> onSupport, std::function<void()> onRemind,
                                                     std::function<void()> onDismissPermanently, QWidget* parent)
    : QWidget(parent),
      onSupport_(std::move(onSupport)),
      onRemind_(std::move(onRemind)),
      onDismissPermanently_(std::move(onDismissPermanently)),
      support_(new KitButton(this)),
      remind_(new KitButton(this)),
      close_(new KitButton(this)) {
    // Areas the paint event does not fill stay see-through instead of taking the window colour.
    setAttribute(Qt::WA_TranslucentBackground);

    support_->setText(QStringLiteral("Support Zembo"));
    // The painter draws the label itself, so the accessible name copies the text explicitly.
    support_->setAccessibleName(support_->text());
    support_->setPainter([this](QPainter& painter, const KitButton& button) {
        const QRectF face(button.rect());
        const QPainterPath shape = drawing::capsule(face);
        drawing::fillPath(painter, shape, supportPromptColors::ink());
        QPainterPath title;
        const QFontMetricsF metrics(buttonFont());
        const double width = metrics.horizontalAdvance(button.text());
        // The label is centred by its advance, and the baseline is the line box centred vertically
        // plus the ascent: a 200×36 face, width 120, height 16 and ascent 12 give origin (40, 22).
        const QPointF origin((face.width() - width) / 2, (face.height() - metrics.height()) / 2 + metrics.ascent());
        // As a path, the text can be filled with a gradient spanning exactly its own width.
        title.addText(origin, buttonFont(), button.text());
        QLinearGradient fill(origin.x(), 0, origin.x() + width, 0);
        fill.setColorAt(0, supportPromptColors::gradientStart());
        fill.setColorAt(1, supportPromptColors::gradientEnd());
        painter.fillPath(title, fill);
        // The shine, clipped to the capsule; it never takes a click.
        painter.save();
        painter.setClipPath(shape);
        // The band's transform is combined with the painter's, and the restore below undoes it
        // together with the clip.
        const SupportShimmerBand band = supportShimmerBand(face.size(), shimmerProgress_);
        painter.setTransform(band.transform, true);
        QLinearGradient shine(band.rect.left(), 0, band.rect.right(), 0);
        for (const auto& [at, colour] : supportShimmerStops()) {
            shine.setColorAt(at, colour);
        }
        painter.fillRect(band.rect, shine);
        painter.restore();
    });
    connect(support_, &KitButton::clicked, this, [this] {
        // The callbacks are optional; an empty one makes the click do nothing.
        if (onSupport_) onSupport_();
    });

    remind_->setText(QStringLiteral("Remind Me Later"));
    remind_->setAccessibleName(remind_->text());
    remind_->setPainter([](QPainter& painter, const KitButton& button) {
        const QRectF face(button.rect());
        drawing::fillPath(painter, drawing::capsule(face), Qt::white);
        painter.setFont(buttonFont());
        painter.setPen(supportPromptColors::ink());
        painter.drawText(face, Qt::AlignCenter, button.text());
    });
    connect(remind_, &KitButton::clicked, this, [this] {
        if (onRemind_) onRemind_();
    });

    // This button has no text, so the close label provides its accessible name and tool tip.
    close_->setAccessibleName(closeLabel());
    close_->setToolTip(closeLabel());
    close_->setPainter([](QPainter& painter, const KitButton& button) {
        const QRectF face(button.rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(face);
        symbols::draw(painter, face, QStringLiteral("xmark"), 13, FontWeight::semibold, supportPromptColors::ink());
    });
    connect(close_, &KitButton::clicked, this, [this] {
        if (onDismissPermanently_) onDismissPermanently_();
    });
    for (KitButton* button : {support_, remind_, close_}) {
        button->setCursor(Qt::PointingHandCursor);
    }
    // Places the buttons for the construction-time size; resizeEvent repeats this at every later
    // size.
    placeButtons();
}

ZemboSupportPromptOverlay::~ZemboSupportPromptOverlay() = default;

void ZemboSupportPromptOverlay::placeButtons() {
    // Buttons and painting both take their rectangles from the same layout(), so each clickable
    // area sits on the part drawn for it.
    const SupportPromptLayout l = layout();
    support_->setGeometry(l.supportButton.toRect());
    remind_->setGeometry(l.remindButton.toRect());
    close_->setGeometry(l.closeButton.toRect());
}

void ZemboSupportPromptOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeButtons();
}

void ZemboSupportPromptOverlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startShimmer();
}

void ZemboSupportPromptOverlay::startShimmer() {
    // The previous animation is stopped first so its step no longer writes the progress, and then
    // released later.
    if (shimmer_) {
        shimmer_->stop();
        shimmer_->deleteLater();
    }
    shimmerProgress_ = 0;
    // A linear p from 0 to 1 times the total gives elapsed time, which supportShimmerProgress maps
    // to band progress: with a delay of 1 and two sweeps of 1.5 the total is 4, and p = 0.5 passes
    // 2.
    const double total = kSupportShimmerDelay + kSupportShimmerSweeps * kSupportShimmerSweep;
    shimmer_ = motion::animate(this, Timing::linear(total), [this, total](double p) {
        shimmerProgress_ = supportShimmerProgress(p * total);
        // Only the support button draws the shine, so it alone is repainted at each step.
        support_->update();
    });
}

// Accepting these events keeps clicks and scrolling from reaching the widgets beneath the overlay.
void ZemboSupportPromptOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ZemboSupportPromptOverlay::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void ZemboSupportPromptOverlay::wheelEvent(QWheelEvent* event) { event->accept(); }

void ZemboSupportPromptOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const SupportPromptLayout l = layout();
    // The scrim is filled first; the card then paints over it.
    painter.fillRect(l.scrim, supportPromptColors::scrim());

    painter.save();
    // The clip rounds only the card's bottom corners; the top edge stays square.
    painter.setClipPath(bottomRoundedRect(l.card, M::kCardRadius));
    paintBackground(painter, l.card);
    painter.restore();

    paintLogo(painter, l.logo);
    const QColor ink = supportPromptColors::ink();
    const QFont titleFont = fonts::font(18, FontWeight::heavy, FontDesign::rounded);
    const QFontMetricsF titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(ink);
    // The title spans the card minus the column padding on both sides and is one line tall,
    // starting at the layout's titleTop.
    const QRectF titleRect(l.card.left() + M::kColumnPadding, l.titleTop, l.card.width() - 2 * M::kColumnPadding,
                           titleMetrics.height());
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop, title());

    const QFont bodyFont = fonts::font(11.5);
    const QFontMetricsF bodyMetrics(bodyFont);
    painter.setFont(bodyFont);
    // The body starts one gap below the title and each line advances by the line height plus
    // spacing: with height 14 and spacing 3, the lines start at t, t + 17 and t + 34.
    double lineTop = titleRect.bottom() + M::kTextGap;
    for (const QString& line : fonts::wrappedLines(text(), bodyFont, l.textColumn.width(), 1000)) {
        painter.drawText(QRectF(l.textColumn.left(), lineTop, l.textColumn.width(), bodyMetrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, line);
        lineTop += bodyMetrics.height() + M::kTextLineSpacing;
    }

    // The heart is rendered for the painter's device pixel ratio and then drawn into the layout's
    // heart rectangle.
    painter.drawImage(l.heart, supportHeartImage(l.heart.size(), drawing::devicePixelRatio(painter)));
}

}  // namespace zembo

#include "moc_zembo_support_prompt_overlay.cpp"
