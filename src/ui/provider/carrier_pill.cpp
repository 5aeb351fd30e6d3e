/*
 * Wraps `CarrierPillModel` in a button widget: the model holds the name, the details and the open
 * state, and the widget mirrors them into a logo badge, a scrolling name text and a tooltip window
 * bridge. Every change goes through the model first: a new name or new details, a click, or the
 * pill hiding. The widget then pushes `presentedDetails` to the bridge. The bridge builds the
 * `ProviderTooltipWindow` through a factory and anchors it at the pill's bottom-right corner on
 * screen. `detailsPresentedChanged` follows every click, but after hiding it is emitted only when
 * the card was open.
 */
#include "ui/provider/carrier_pill.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/marquee_text.h"
#include "ui/kit/outside_text.h"
#include "ui/kit/theme.h"
#include "ui/provider/provider_logo_badge.h"
#include "ui/provider/provider_tooltip_window.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace zembo {

CarrierPill::CarrierPill(const QString& name, std::optional<ProviderDetails> details, QWidget* parent,
                         const ProviderViewServices& services)
    : QAbstractButton(parent), services_(services), model_(name, std::move(details), *services.analytics) {
    // The fixed size comes from the model's constants, so layout cannot stretch the capsule.
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::TabFocus);
    const ProviderDetails resolved = model_.resolvedDetails();

    badge_ = new ProviderLogoBadge(resolved, CarrierPillModel::kBadgeSize, services_, this);
    badge_->move(CarrierPillModel::badgeRect().topLeft().toPoint());

    nameText_ = new MarqueeText(QString(), fonts::font(CarrierPillModel::kNameFontPixelSize, FontWeight::medium),
                                theme::color(ThemeColor::label), CarrierPillModel::kNameHeight, *services_.desktop,
                                CarrierPillModel::kNameRepeatGap, this, *services_.scheduler, *services_.clock);
    nameText_->setGeometry(CarrierPillModel::nameRect().toAlignedRect());
    // The pill takes every click; the name's tool tip is the pill's too.
    nameText_->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The factory records the window in `window_` before handing over ownership. The anchor
    // callback is empty while the pill is hidden, so no card is placed for an invisible pill.
    bridge_ = std::make_unique<ProviderTooltipWindowBridgeModel>(
        *services_.scheduler,
        [this]() -> std::unique_ptr<ProviderTooltipPanel> {
            auto window = std::make_unique<ProviderTooltipWindow>(model_.resolvedDetails(), services_);
            window_ = window.get();
            return window;
        },
        [this]() -> std::optional<QPointF> {
            if (!isVisible()) {
                return std::nullopt;
            }
            return mapToGlobal(QPointF(width(), height()));
        });

    connect(this, &QAbstractButton::clicked, this, [this] { clickedOnce(); });
    onColorSchemeChange(*this, [this] {
        nameText_->setForegroundColor(theme::color(ThemeColor::label));
        update();
    });
    // `refresh` uses the badge, the name text and the bridge, so it can only run after all three
    // exist.
    refresh();
}

CarrierPill::~CarrierPill() = default;

QSize CarrierPill::sizeHint() const { return CarrierPillModel::size().toSize(); }

void CarrierPill::setName(const QString& name) {
    model_.setName(name);
    refresh();
}

void CarrierPill::setProviderDetails(std::optional<ProviderDetails> details) {
    model_.setDetails(std::move(details));
    refresh();
}

void CarrierPill::refresh() {
    const ProviderDetails resolved = model_.resolvedDetails();
    badge_->setDetails(resolved);
    nameText_->setText(outside_text::displayLine(resolved.displayName));
    setAccessibleName(outside_text::displayLine(model_.accessibleName()));
    // `presentedDetails` is empty while the card is closed. Each refresh therefore also carries
    // fresh details into an open card.
    bridge_->update(model_.presentedDetails());
    update();
}

void CarrierPill::clickedOnce() {
    model_.click();
    // The model toggles first, so the bridge and the signal both see the new state.
    bridge_->update(model_.presentedDetails());
    emit detailsPresentedChanged(model_.isDetailsPresented());
}

// Clicks in the corners outside the rounded ends do not press the button.
bool CarrierPill::hitButton(const QPoint& pos) const { return CarrierPillModel::hitTest(pos); }

bool CarrierPill::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // Only the name has a help tag; the rest of the pill has none.
        auto* help = static_cast<QHelpEvent*>(event);
        const QRect name = CarrierPillModel::nameRect().toAlignedRect();
        if (name.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), outside_text::toolTip(model_.helpText()), this, name);
        } else {
            QToolTip::hideText();
        }
        // Returning true consumes every tool tip event, so the base class never shows a tool tip
        // of its own.
        return true;
    }
    return QAbstractButton::event(event);
}

void CarrierPill::hideEvent(QHideEvent* event) {
    QAbstractButton::hideEvent(event);
    // Leaving the screen closes the card at once.
    const bool wasPresented = model_.isDetailsPresented();
    model_.disappeared();
    bridge_->dismantle();
    if (wasPresented) {
        emit detailsPresentedChanged(false);
    }
}

void CarrierPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath capsule = drawing::capsule(QRectF(QPointF(0, 0), CarrierPillModel::size()));
    // Only the capsule fill is painted here; the badge and the name are child widgets that draw
    // themselves.
    drawing::fillPath(painter, capsule, theme::color(CarrierPillModel::fill(currentColorScheme())));
}

}  // namespace zembo

#include "moc_carrier_pill.cpp"
