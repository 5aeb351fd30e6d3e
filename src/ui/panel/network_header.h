#pragma once

#include "telemetry/model/provider_details.h"
#include "ui/kit/fonts.h"
#include "ui/panel/network_header_model.h"

#include <QWidget>

#include <optional>

namespace zembo {

class CarrierPill;
class MarqueeText;
struct ProviderViewServices;

// The top row of the usage and speed pages: the page's caption, under it
// the current network's symbol and name (scrolling when too wide, the whole
// name as its tool tip), and at the right the provider pill while connected.
// The name scrolls, and the pill's card shows, on the desktop of the
// services given, in the steps of their scheduler and clock.
class NetworkHeader final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 12;        // between the title column and the pill
    static constexpr int kCaptionGap = 5;      // between the caption and the name row
    static constexpr int kNameRowSpacing = 5;  // between the symbol and the name
    static constexpr int kCaptionFontSize = 11;

    NetworkHeader(NetworkHeaderPage page, const ProviderViewServices& services, QWidget* parent = nullptr);

    void setNetwork(const NetworkUsage& network, const ProviderDetails& providerDetails);
    const NetworkHeaderContent& content() const { return content_; }
    MarqueeText* nameText() const { return name_; }
    // The provider pill; hidden while disconnected.
    CarrierPill* providerPill() const { return pill_; }
    QRectF captionRect() const;
    QRectF symbolRect() const;
    // The caption's fit, measured again only when its text or width changes.
    const fonts::FittedTextCache& captionFit() const { return captionFit_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();
    void applyScheme();
    double captionHeight() const;
    int titleColumnWidth() const;

    NetworkHeaderPage page_;
    NetworkHeaderContent content_;
    // The provider the pill was last given; none before the first network.
    std::optional<ProviderDetails> shownDetails_;
    MarqueeText* name_;
    CarrierPill* pill_;
    fonts::FittedTextCache captionFit_;
};

}  // namespace zembo
