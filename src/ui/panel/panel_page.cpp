/*
 * Lays out the card shared by both panel pages. The header sits fixed at the top of the padded
 * content rectangle. The control row, an optional period selector plus the gear button, is pinned
 * to the content's bottom. One animated shown-fraction sets both the row's drop below the page and
 * its opacity, and each change to it re-places the row. Painting fills only the card.
 */
#include "ui/panel/panel_page.h"

#include "ui/controls/gear_menu.h"
#include "ui/kit/drawing.h"
#include "ui/kit/theme.h"
#include "ui/panel/network_header.h"

#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zembo {

PanelPage::PanelPage(QSize size, NetworkHeaderPage page, const ProviderViewServices& provider, QWidget* parent)
    : QWidget(parent),
      header_(new NetworkHeader(page, provider, this)),
      gear_(new GearMenuButton([this] { return buildGearMenu(); }, this)),
      controlRowShown_(this, 1.0, [this] { placeControlRow(); }) {
    setFixedSize(size);
    const QRect content = contentRect();
    header_->setGeometry(content.left(), content.top(), content.width(), header_->sizeHint().height());
    placeControlRow();
    onColorSchemeChange(*this, [this] { update(); });
}

void PanelPage::setPeriodSelector(QWidget* selector) {
    selector_ = selector;
    placeControlRow();
}

QRect PanelPage::contentRect() const {
    return {kPaddingX, kPaddingTop, width() - 2 * kPaddingX, height() - kPaddingTop - kPaddingBottom};
}

int PanelPage::bodyTop() const { return header_->geometry().bottom() + 1 + kHeaderBottomPadding; }

int PanelPage::controlRowTop() const { return contentRect().bottom() + 1 - kControlRowHeight; }

void PanelPage::setControlRowVisible(bool visible, std::optional<Timing> timing) {
    const double target = visible ? 1.0 : 0.0;
    // A repeated request for the same target returns early, so a running animation toward it is
    // not restarted.
    if (target == controlRowShown_.target()) return;
    controlRowShown_.moveTo(target, timing);
}

void PanelPage::placeControlRow() {
    const double shown = controlRowShown_.value();
    // Out of the way below the page's bottom edge, where the page clips it.
    const int drop = static_cast<int>(std::lround((1.0 - shown) * (height() - controlRowTop())));
    const QRect content = contentRect();
    // Shown while it is on its way in, and until it is fully out.
    const bool visible = controlRowShown_.target() > 0.0 || shown > 0.001;
    const double opacity = std::clamp(shown, 0.0, 1.0);
    auto place = [&](QWidget* widget, QRect frame) {
        widget->setGeometry(frame.translated(0, drop));
        widget->setVisible(visible);
        // At full opacity the effect is removed rather than set to 1, so a settled row draws with
        // no opacity effect.
        if (opacity >= 1.0) {
            widget->setGraphicsEffect(nullptr);
            return;
        }
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect;
            widget->setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    };
    if (selector_) {
        // The selector takes the row's width left of the gear and the spacing gap.
        place(selector_,
              QRect(content.left(), controlRowTop(), content.width() - kGearSize - kControlSpacing, kControlRowHeight));
    }
    place(gear_, QRect(QPoint(content.right() + 1 - kGearSize, controlRowTop()), gear_->size()));
}

void PanelPage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Every frame of every child's animation paints the card under it:
    // away from the corners as a plain rectangle, else along the outline,
    // which is made once per size.
    const QColor fill = theme::color(ThemeColor::panelCardBackground);
    const QRectF band = drawing::solidBandHolding(QRectF(rect()), kCornerRadius, event->region());
    if (!band.isEmpty()) {
        painter.fillRect(band, fill);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (cardSize_ != size()) {
        card_ = drawing::roundedRect(QRectF(rect()), kCornerRadius);
        cardSize_ = size();
    }
    drawing::fillPath(painter, card_, fill);
}

}  // namespace zembo

#include "moc_panel_page.cpp"
