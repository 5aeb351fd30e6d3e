/*
 * Draws the provider's round badge and keeps its ProviderLogoBadgeModel told what the widget sees:
 * the details, each load's result and whether it is shown. The model decides when a logo must be
 * fetched and whether a result still applies; the widget fetches through the logo source, keeps
 * the decoded image and fades it in. Painting always lays down the yellow disc with the fallback
 * character first, and covers it with the logo only in the success phase. The load handle is kept
 * only while a load is still pending, so a newer load or the destructor can cancel it.
 */
#include "ui/provider/provider_logo_badge.h"

#include "ui/kit/fonts.h"
#include "ui/kit/motion.h"
#include "ui/kit/outside_text.h"
#include "ui/kit/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace zembo {

ProviderLogoBadge::ProviderLogoBadge(const ProviderDetails& details, double size, const ProviderViewServices& services,
                                     QWidget* parent)
    : QWidget(parent), services_(services), model_(size, *services.analytics, *services.scheduler) {
    // Rounded up so that a fractional size still fits the whole disc, e.g. 34.5 gives a 35 x 35
    // widget.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setDetails(details);
}

ProviderLogoBadge::~ProviderLogoBadge() {
    // A pending load is cancelled here; its completion also checks its QPointer, which is null by
    // then.
    if (load_) {
        load_->cancel();
    }
}

QSize ProviderLogoBadge::sizeHint() const {
    const int side = static_cast<int>(std::ceil(model_.size()));
    return {side, side};
}

void ProviderLogoBadge::setDetails(const ProviderDetails& details) {
    // The image is dropped whenever the phase is not success, so a logo from the previous address
    // is never drawn over the new details.
    const bool load = model_.setDetails(details);
    if (model_.phase() != ProviderLogoBadgeModel::LogoPhase::success) {
        logo_ = QImage();
    }
    if (load) {
        startLoad();
    }
    update();
}

void ProviderLogoBadge::startLoad() {
    if (load_) {
        load_->cancel();
        load_.reset();
    }
    // Dereferencing is valid: startLoad runs only after setDetails returned true, which it does
    // only when the new address is set.
    const QUrl url = *model_.logoURL();
    QPointer<ProviderLogoBadge> self(this);
    auto handle = services_.logos->load(url, [self, url](std::optional<QImage> image) {
        // The model refuses a result for an address no longer current or a phase no longer
        // loading, e.g. the old address's answer arriving after setDetails moved on.
        if (!self || !self->model_.logoLoadFinished(url, image.has_value())) {
            return;
        }
        self->load_.reset();
        if (image) {
            self->logo_ = std::move(*image);
            // Each new logo starts transparent and reaches full opacity over kLogoFadeSeconds.
            self->logoOpacity_ = 0.0;
            self->fade_ = motion::animate(self, Timing::easeInOut(ProviderLogoBadgeModel::kLogoFadeSeconds),
                                          [self](double progress) {
                                              if (self) {
                                                  self->logoOpacity_ = progress;
                                                  self->update();
                                              }
                                          });
        }
        // Repainted on failure too; the phase is now failure and the disc stays.
        self->update();
    });
    // A source that answered at once has nothing left to cancel.
    if (model_.phase() == ProviderLogoBadgeModel::LogoPhase::loading) {
        load_ = std::move(handle);
    }
}

void ProviderLogoBadge::showEvent(QShowEvent*) { model_.setOnScreen(true); }

void ProviderLogoBadge::hideEvent(QHideEvent*) { model_.setOnScreen(false); }

void ProviderLogoBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const double size = model_.size();
    // Centred in the widget, whose side is size rounded up, so the offset is under half a pixel.
    const QRectF disc((width() - size) / 2.0, (height() - size) / 2.0, size, size);
    QPainterPath circle;
    circle.addEllipse(disc);
    painter.setClipPath(circle);

    painter.fillPath(circle, theme::color(ThemeColor::systemYellow));
    const double inset = ProviderLogoBadgeModel::kCharacterInset;
    fonts::drawFittedText(painter, disc.adjusted(inset, 0, -inset, 0), Qt::AlignCenter,
                          outside_text::displayLine(model_.fallbackCharacter()),
                          fonts::font(model_.characterPixelSize(), FontWeight::black), Qt::black);

    if (model_.phase() != ProviderLogoBadgeModel::LogoPhase::success || logo_.isNull()) {
        return;
    }
    painter.setOpacity(logoOpacity_);
    painter.fillPath(circle, theme::white(ProviderLogoBadgeModel::kLogoBackingOpacity));
    // Scaled to fill the circle, aspect kept; the clip cuts the overflow.
    const QSizeF image = logo_.deviceIndependentSize();
    // The larger ratio fills the disc, e.g. a 100 x 50 image in a 35 badge gives max(0.35, 0.7) =
    // 0.7, drawn 70 x 35 with its sides clipped.
    const double scale = std::max(size / image.width(), size / image.height());
    const QSizeF drawn = image * scale;
    const QRectF target(disc.center().x() - drawn.width() / 2.0, disc.center().y() - drawn.height() / 2.0,
                        drawn.width(), drawn.height());
    painter.drawImage(target, logo_);
}

}  // namespace zembo

#include "moc_provider_logo_badge.cpp"
