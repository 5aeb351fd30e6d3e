#include "ui/panel/panel_page.h"

#include "ui/kit/drawing.h"
#include "ui/kit/theme.h"
#include "ui/panel/network_header.h"
#include "ui/panel/panel_placeholders.h"

#include <QPainter>

namespace zembo {

PanelPage::PanelPage(QSize size, NetworkHeaderPage page, std::vector<QString> chipTitles,
                     std::function<void(int)> onChip, std::function<void(ZemboPanelView)> showPanel, QWidget* parent)
    : QWidget(parent),
      header_(new NetworkHeader(page, this)),
      selector_(new PeriodChipsPlaceholder(std::move(chipTitles), std::move(onChip), this)),
      gear_(new GearMenuPlaceholder(std::move(showPanel), this)) {
    setFixedSize(size);
    const QRect content = contentRect();
    header_->setGeometry(content.left(), content.top(), content.width(), header_->sizeHint().height());
    selector_->setGeometry(content.left(), controlRowTop(), content.width() - kGearSize - kControlSpacing,
                           kControlRowHeight);
    gear_->move(content.right() + 1 - kGearSize, controlRowTop());
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, [this] { update(); });
}

QWidget* PanelPage::periodSelector() const { return selector_; }

QRect PanelPage::contentRect() const {
    return {kPaddingX, kPaddingTop, width() - 2 * kPaddingX, height() - kPaddingTop - kPaddingBottom};
}

int PanelPage::bodyTop() const { return header_->geometry().bottom() + 1 + kHeaderBottomPadding; }

int PanelPage::controlRowTop() const { return contentRect().bottom() + 1 - kControlRowHeight; }

void PanelPage::setSelectedChip(int index) { selector_->setSelectedIndex(index); }

void PanelPage::setControlRowVisible(bool visible) {
    selector_->setVisible(visible);
    gear_->setVisible(visible);
}

void PanelPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing::fillPath(painter, drawing::roundedRect(QRectF(rect()), kCornerRadius),
                      theme::color(ThemeColor::panelCardBackground));
}

}  // namespace zembo
