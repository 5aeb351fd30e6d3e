/*
 * Lays out and paints the header row: the caption is painted directly, while the scrolling name
 * and the provider pill are child widgets that placeChildren positions. setNetwork turns a network
 * into NetworkHeaderContent and pushes it into the children only when that content or the provider
 * details differ from what is shown. The caption, symbol and name positions all come from
 * captionHeight, kCaptionGap and the name line height, so paintEvent and placeChildren agree on
 * where the name row starts. A colour scheme change re-colours the name, and painting reads the
 * theme again.
 */
#include "ui/panel/network_header.h"

#include "ui/kit/fonts.h"
#include "ui/kit/marquee_text.h"
#include "ui/kit/outside_text.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"
#include "ui/provider/carrier_pill.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zembo {
namespace {

// The pill model's sizes are truncated to whole pixels for layout.
const QSize kPillSize(static_cast<int>(CarrierPillModel::kWidth), static_cast<int>(CarrierPillModel::kHeight));

QFont captionFont() { return fonts::font(NetworkHeader::kCaptionFontSize, FontWeight::medium); }

}  // namespace

NetworkHeader::NetworkHeader(NetworkHeaderPage page, const ProviderViewServices& services, QWidget* parent)
    : QWidget(parent),
      page_(page),
      content_(networkHeaderContent({}, page)),
      name_(new MarqueeText({}, fonts::font(kNetworkNameFontSize, FontWeight::bold), theme::color(ThemeColor::label),
                            kNetworkNameLineHeight, *services.desktop, kNetworkNameRepeatGap, this, *services.scheduler,
                            *services.clock)),
      pill_(new CarrierPill({}, std::nullopt, this, services)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    onColorSchemeChange(*this, [this] { applyScheme(); });
    // shownDetails_ is still empty here, so this first call always goes through and fills the
    // children.
    setNetwork({}, {});
}

void NetworkHeader::setNetwork(const NetworkUsage& network, const ProviderDetails& providerDetails) {
    NetworkHeaderContent content = networkHeaderContent(network, page_);
    // Every published value passes here; most change nothing the row shows.
    if (shownDetails_ && content == content_ && providerDetails == *shownDetails_) return;
    content_ = std::move(content);
    shownDetails_ = providerDetails;
    name_->setText(content_.name);
    // A network name is outside data: shown literally, never read as markup.
    name_->setToolTip(outside_text::toolTip(content_.name));
    pill_->setName(content_.carrier);
    pill_->setProviderDetails(providerDetails);
    // Hiding the pill also widens the title column, since titleColumnWidth reads
    // showsProviderPill.
    pill_->setVisible(content_.showsProviderPill);
    placeChildren();
    update();
}

// Rounded up to whole pixels so the name row starts on a pixel boundary.
double NetworkHeader::captionHeight() const { return std::ceil(QFontMetricsF(captionFont()).height()); }

int NetworkHeader::titleColumnWidth() const {
    // E.g. width 316 and a pill 100 wide gives 316 − 100 − 12 = 204; a narrow header clamps to 0.
    return content_.showsProviderPill ? std::max(0, width() - kPillSize.width() - kSpacing) : width();
}

QRectF NetworkHeader::captionRect() const { return {0, 0, static_cast<double>(titleColumnWidth()), captionHeight()}; }

QRectF NetworkHeader::symbolRect() const {
    const QSizeF box = symbols::boxSize(content_.symbolSize);
    const double rowTop = captionHeight() + kCaptionGap;
    // Centres the symbol on the name line: with a caption 14 high, a 20-pixel line and a 16-pixel
    // box, its top is 14 + 5 + 2 = 21.
    return {0, rowTop + (kNetworkNameLineHeight - box.height()) / 2.0, box.width(), box.height()};
}

QSize NetworkHeader::sizeHint() const {
    const int titleHeight = static_cast<int>(captionHeight()) + kCaptionGap + kNetworkNameLineHeight;
    // The height is the taller of the caption-and-name stack and the pill.
    return {316, std::max(titleHeight, kPillSize.height())};
}

// A zero minimum width lets layouts shrink the header, and the name scrolls instead.
QSize NetworkHeader::minimumSizeHint() const { return {0, sizeHint().height()}; }

void NetworkHeader::resizeEvent(QResizeEvent*) { placeChildren(); }

void NetworkHeader::placeChildren() {
    const QRectF symbol = symbolRect();
    // The symbol's right edge is rounded up before the spacing is added, so the name never
    // overlaps the symbol.
    const int nameLeft = static_cast<int>(std::ceil(symbol.right())) + kNameRowSpacing;
    name_->setGeometry(nameLeft, static_cast<int>(captionHeight()) + kCaptionGap,
                       std::max(0, titleColumnWidth() - nameLeft), kNetworkNameLineHeight);
    // The pill is pinned to the right edge at the top, whether or not it is visible.
    pill_->move(width() - kPillSize.width(), 0);
}

void NetworkHeader::applyScheme() {
    // The name child keeps its own colour, so it must be told; the caption and symbol read the
    // theme on each paint.
    name_->setForegroundColor(theme::color(ThemeColor::label));
    update();
}

void NetworkHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF caption = captionRect();
    const QFont font = captionFont();
    // The fitted caption comes from captionFit_, which measures again only when the text or width
    // changes.
    fonts::drawFittedText(painter, caption, Qt::AlignLeft | Qt::AlignVCenter,
                          captionFit_.fit(content_.caption, font, caption.width(), 1.0), font,
                          theme::color(ThemeColor::secondaryLabel));
    symbols::draw(painter, symbolRect(), content_.symbol, content_.symbolSize, FontWeight::bold,
                  theme::color(content_.symbolColor));
}

}  // namespace zembo

#include "moc_network_header.cpp"
