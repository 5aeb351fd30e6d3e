#include "ui/panel/panel_page.h"

#include "ui/kit/drawing.h"
#include "ui/kit/gear_menu.h"
#include "ui/kit/theme.h"
#include "ui/panel/network_header.h"

#include <QPainter>

namespace zembo {

PanelPage::PanelPage(QSize size, NetworkHeaderPage page, QWidget* parent)
    : QWidget(parent),
      header_(new NetworkHeader(page, this)),
      gear_(new GearMenuButton([this] { return buildGearMenu(); }, this)) {
    setFixedSize(size);
    const QRect content = contentRect();
    header_->setGeometry(content.left(), content.top(), content.width(), header_->sizeHint().height());
    gear_->move(content.right() + 1 - kGearSize, controlRowTop());
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, [this] { update(); });
}

void PanelPage::setPeriodSelector(QWidget* selector) {
    selector_ = selector;
    const QRect content = contentRect();
    selector_->setGeometry(content.left(), controlRowTop(), content.width() - kGearSize - kControlSpacing,
                           kControlRowHeight);
}

QRect PanelPage::contentRect() const {
    return {kPaddingX, kPaddingTop, width() - 2 * kPaddingX, height() - kPaddingTop - kPaddingBottom};
}

int PanelPage::bodyTop() const { return header_->geometry().bottom() + 1 + kHeaderBottomPadding; }

int PanelPage::controlRowTop() const { return contentRect().bottom() + 1 - kControlRowHeight; }

void PanelPage::setControlRowVisible(bool visible) {
    if (selector_) selector_->setVisible(visible);
    gear_->setVisible(visible);
}

void PanelPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Every frame of every child's animation paints the card under it: the
    // outline is made once per size.
    if (cardSize_ != size()) {
        card_ = drawing::roundedRect(QRectF(rect()), kCornerRadius);
        cardSize_ = size();
    }
    drawing::fillPath(painter, card_, theme::color(ThemeColor::panelCardBackground));
}

}  // namespace zembo
