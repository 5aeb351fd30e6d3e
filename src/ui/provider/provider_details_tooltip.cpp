/*
 * Draws the provider details card and hosts its interactive children: a logo badge, a
 * `MarqueeText` for the location row, and `KitButton`s for copying the IP and for the footer link.
 * Geometry comes from the static layouts of `ProviderDetailsTooltipModel`, and text and row data
 * come from its instance. Copy feedback runs through the model's observer: `copyIPAddress` sets
 * the copied flag, `copiedChanged` moves `copyProgress_` between 0 and 1, and `paintCopyButton`
 * cross-fades the two symbols from that value. `paintEvent` draws the shadow, fill, footer band,
 * dividers, header text and every row that does not scroll; the scrolling row is covered by the
 * `MarqueeText`.
 */
#include "ui/provider/provider_details_tooltip.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/marquee_text.h"
#include "ui/kit/motion.h"
#include "ui/kit/outside_text.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"
#include "ui/provider/provider_logo_badge.h"
#include "ui/provider/tessivo_wordmark.h"
#include "ui/provider/tessivo_wordmark_model.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

namespace zembo {
namespace {

using Model = ProviderDetailsTooltipModel;

QFont titleFont() { return fonts::font(Model::kTitlePixelSize, FontWeight::bold); }
QFont subtitleFont() { return fonts::font(Model::kSubtitlePixelSize, FontWeight::medium); }
QFont rowFont() { return fonts::font(Model::kRowTextPixelSize, FontWeight::medium); }
QFont footerFont() { return fonts::font(Model::kFooterTextPixelSize, FontWeight::medium); }

// The header layout depends on the line heights of the title and subtitle fonts, so it is
// recomputed from their metrics on each call.
Model::HeaderLayout headerLayout() {
    return Model::headerLayout(QFontMetricsF(titleFont()).height(), QFontMetricsF(subtitleFont()).height());
}

// `toAlignedRect` rounds outward to whole pixels, which child widget geometry needs.
QRect pixelRect(const QRectF& rect) { return rect.toAlignedRect(); }

// One of the copy button's two symbols at its point of the cross-fade.
void drawCopySymbol(QPainter& painter, const QRectF& box, const QString& name, double size, FontWeight weight,
                    const QColor& color, double shown) {
    // A fully hidden symbol is skipped. At shown = 0.5, the symbol is drawn at half opacity and at
    // the scale halfway between `kCopySymbolStartScale` and 1.
    if (shown <= 0.0) {
        return;
    }
    const double scale = motion::interpolate(Model::kCopySymbolStartScale, 1.0, shown);
    painter.save();
    painter.setOpacity(shown);
    // Translating to the centre before scaling makes the symbol grow and shrink about the box
    // centre; the symbol is then drawn at the origin.
    painter.translate(box.center());
    painter.scale(scale, scale);
    symbols::draw(painter, QPointF(0, 0), name, size, weight, color);
    // Restoring keeps this symbol's opacity and transform off the second symbol and off later
    // painting.
    painter.restore();
}

}  // namespace

ProviderDetailsTooltip::ProviderDetailsTooltip(const ProviderDetails& details, const ViewColor& accent,
                                               const ProviderViewServices& services, QWidget* parent)
    : QWidget(parent),
      model_(details, {*services.analytics, *services.pasteboard, *services.workspace, *services.scheduler,
                       *services.random, services.homePageAddress}),
      accent_(accent) {
    setFixedSize(sizeHint());

    badge_ = new ProviderLogoBadge(details, Model::kBadgeSize, services, this);
    location_ = new MarqueeText(QString(), rowFont(), theme::color(ThemeColor::label), Model::kValueHeight,
                                *services.desktop, Model::kValueRepeatGap, this, *services.scheduler, *services.clock);

    copyButton_ = new KitButton(this);
    copyButton_->setFixedHint(
        QSize(static_cast<int>(Model::kCopyButtonSize), static_cast<int>(Model::kCopyButtonSize)));
    copyButton_->setToolTip(QString::fromLatin1(Model::kCopyHelpText));
    copyButton_->setAccessibleName(QString::fromLatin1(Model::kCopyHelpText));
    copyButton_->setPainter([this](QPainter& painter, const KitButton&) { paintCopyButton(painter); });
    // Row 0 is the IP row in `rows()`, so its value is the text copied.
    connect(copyButton_, &QAbstractButton::clicked, this, [this] { model_.copyIPAddress(model_.rows()[0].value); });

    footerButton_ = new KitButton(this);
    footerButton_->setFixedHint(Model::footerRect().size().toSize());
    footerButton_->move(Model::footerRect().topLeft().toPoint());
    footerButton_->setAccessibleName(QString::fromLatin1(Model::kFooterText) + QLatin1Char(' ') +
                                     QString::fromLatin1(TessivoWordmarkModel::kFallbackText));
    footerButton_->setPainter([this](QPainter& painter, const KitButton& button) { paintFooter(painter, button); });
    connect(footerButton_, &QAbstractButton::clicked, this, [this] { model_.openEnrichmentHomePage(); });
    // A credit without a home page is no link: nothing to click.
    footerButton_->setEnabled(model_.linksHomePage());

    // The flag passed in is ignored; `copiedChanged` reads `model_.copiedIP()`, which
    // `Feedback::set` has already updated.
    model_.setCopiedIPObserver([this](bool, bool animated) { copiedChanged(animated); });
    onColorSchemeChange(*this, [this] { applyScheme(); });
    refresh();
}

// The observer captures this widget, so it is cleared before the model member goes away.
ProviderDetailsTooltip::~ProviderDetailsTooltip() { model_.setCopiedIPObserver({}); }

QSize ProviderDetailsTooltip::sizeHint() const { return QSizeF(Model::kWidth, Model::kHeight).toSize(); }

void ProviderDetailsTooltip::setDetails(const ProviderDetails& details) {
    // The model must see the new details first: it compares the old and new IP to decide whether
    // the copy feedback resets.
    model_.setDetails(details);
    badge_->setDetails(details);
    refresh();
}

void ProviderDetailsTooltip::refresh() {
    badge_->move(headerLayout().badge.topLeft().toPoint());
    const auto rows = model_.rows();
    // Row 2 is the location row; the `MarqueeText` covers its value box and scrolls the text
    // there.
    location_->setGeometry(pixelRect(Model::rowLayout(2, rows[2].hasCopyButton).value));
    location_->setText(outside_text::displayLine(rows[2].value));
    // The copy button always takes the IP row's copy slot and is shown only while that row offers
    // copying.
    const auto ipRow = Model::rowLayout(0, true);
    copyButton_->move(ipRow.copyButton.topLeft().toPoint());
    copyButton_->setVisible(rows[0].hasCopyButton);
    update();
}

void ProviderDetailsTooltip::applyScheme() {
    location_->setForegroundColor(theme::color(ThemeColor::label));
    update();
}

void ProviderDetailsTooltip::copiedChanged(bool animated) {
    const double target = model_.copiedIP() ? 1.0 : 0.0;
    // Stopping any running animation keeps two animations from writing `copyProgress_` at once.
    if (copyAnimation_) {
        copyAnimation_->stop();
    }
    if (!animated) {
        copyProgress_ = target;
        copyButton_->update();
        return;
    }
    // The new animation starts from the current progress, so a reversal mid-way continues
    // smoothly. For example, going from 0.4 back to 0, progress 0.5 gives 0.2.
    const double from = copyProgress_;
    copyAnimation_ =
        motion::animate(this, Timing::easeInOut(Model::kCopyAnimationSeconds), [this, from, target](double progress) {
            copyProgress_ = motion::interpolate(from, target, progress);
            copyButton_->update();
        });
}

void ProviderDetailsTooltip::paintCopyButton(QPainter& painter) const {
    const QRectF box(0, 0, Model::kCopyButtonSize, Model::kCopyButtonSize);
    drawCopySymbol(painter, box, QString::fromLatin1(Model::kCopySymbol), Model::kCopySymbolPixelSize,
                   FontWeight::semibold, theme::color(ThemeColor::tertiaryLabel), 1.0 - copyProgress_);
    drawCopySymbol(painter, box, QString::fromLatin1(Model::kCopiedSymbol), Model::kCheckmarkPixelSize,
                   FontWeight::bold, theme::color(ThemeColor::systemGreen), copyProgress_);
}

void ProviderDetailsTooltip::paintFooter(QPainter& painter, const KitButton& button) const {
    const QFont font = footerFont();
    const QString text = QString::fromLatin1(Model::kFooterText);
    const QSizeF arrow = symbols::boxSize(Model::kFooterArrowPixelSize);
    auto layout =
        Model::footerLayout(QFontMetricsF(font).horizontalAdvance(text), TessivoWordmark::naturalSize(), arrow);
    // The layout is in card coordinates; the button starts at the footer.
    painter.translate(-Model::footerRect().topLeft());
    const QColor secondary = theme::color(ThemeColor::secondaryLabel);
    fonts::drawFittedText(painter, layout.text, Qt::AlignLeft | Qt::AlignVCenter, text, font, secondary,
                          Model::kFooterTextMinimumScale);
    TessivoWordmark::paint(painter, layout.wordmark);
    if (model_.linksHomePage()) {
        symbols::draw(painter, layout.arrow, QString::fromLatin1(Model::kFooterArrowSymbol),
                      Model::kFooterArrowPixelSize, FontWeight::semibold, secondary);
    }
    Q_UNUSED(button);
}

void ProviderDetailsTooltip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const auto colors = Model::colors(currentColorScheme());
    const QRectF bounds(0, 0, Model::kWidth, Model::kHeight);
    const QPainterPath card = drawing::roundedRect(bounds, Model::kCornerRadius);

    // The shadow falls where the card leaves room for it: its corners.
    QImage layer = drawing::layerImage(bounds.size(), drawing::devicePixelRatio(painter));
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        layerPainter.fillPath(card, Qt::black);
    }
    drawing::drawShadow(painter, layer, QPointF(0, 0), theme::color(colors.shadow), Model::kShadowBlur,
                        QPointF(0, Model::kShadowOffsetY));

    // Clipping to the rounded card makes the footer band and the dividers follow its corners.
    painter.setClipPath(card);
    drawing::fillPath(painter, card, theme::color(colors.cardFill));
    painter.fillRect(Model::footerRect(), theme::color(colors.footerBand));
    painter.fillRect(Model::firstDividerRect(), theme::color(colors.edge));
    painter.fillRect(Model::secondDividerRect(), theme::color(colors.edge));

    const QColor label = theme::color(ThemeColor::label);
    const QColor secondary = theme::color(ThemeColor::secondaryLabel);
    const auto header = headerLayout();
    fonts::drawFittedText(painter, header.title, Qt::AlignCenter, outside_text::displayLine(model_.title()),
                          titleFont(), label, Model::kTitleMinimumScale);
    fonts::drawFittedText(painter, header.subtitle, Qt::AlignCenter, outside_text::displayLine(model_.subtitle()),
                          subtitleFont(), secondary, Model::kSubtitleMinimumScale);

    const QColor accent = theme::color(accent_);
    const QFont font = rowFont();
    const auto rows = model_.rows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const auto& row = rows[static_cast<std::size_t>(i)];
        const auto layout = Model::rowLayout(i, row.hasCopyButton);
        symbols::draw(painter, layout.symbol, row.symbol, Model::kRowSymbolPixelSize, FontWeight::medium, accent);
        fonts::drawFittedText(painter, layout.label, Qt::AlignLeft | Qt::AlignVCenter, row.label, font, secondary);
        // Scrolling rows are left to the `MarqueeText` child, so their text is not drawn twice.
        if (!row.scrolls) {
            fonts::drawFittedText(painter, layout.value, Qt::AlignLeft | Qt::AlignVCenter,
                                  outside_text::displayLine(row.value), font, label, Model::kRowValueMinimumScale);
        }
    }
    // The edge is stroked last, over the fill and the footer band.
    drawing::strokePath(painter, card, theme::color(colors.edge), 1.0);
}

}  // namespace zembo

#include "moc_provider_details_tooltip.cpp"
