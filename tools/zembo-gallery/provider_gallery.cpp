// The provider views: the carrier pill alone and opened with its details
// card, for a provider with a logo, without one, with a hostile name, and
// while the lookup is pending.
#include "gallery_registry.h"

#include "ui/kit/kit_button.h"
#include "ui/kit/theme.h"
#include "ui/provider/carrier_pill.h"
#include "ui/provider/provider_details_tooltip.h"
#include "ui/provider/provider_tooltip_window_model.h"

#include <QPainter>
#include <QWidget>

namespace {

using namespace zembo;

// Every logo is one drawn here, delivered at once.
class DrawnLogos final : public ProviderLogoSource {
public:
    // The URL is ignored and every logo is painted fresh: a 64 by 64 square in one solid colour
    // with two white bars forming a T. The completion runs before load returns, so the logo is in
    // place at once, and the task handed back is null.
    std::shared_ptr<HttpTask> load(const QUrl&, Completion completion) override {
        QImage logo(64, 64, QImage::Format_ARGB32_Premultiplied);
        logo.fill(QColor(226, 0, 116));
        QPainter painter(&logo);
        painter.fillRect(QRect(14, 14, 36, 9), Qt::white);
        painter.fillRect(QRect(27, 14, 10, 36), Qt::white);
        // The painter is ended before the image leaves, so the completion gets the finished
        // drawing and no painter is still open on it.
        painter.end();
        completion(logo);
        return nullptr;
    }
};

// Copying always reports success and opening a link always reports failure. The pictures can show
// the copied state without touching the real clipboard, and nothing is launched.
class NoDesktop final : public Pasteboard, public Workspace {
public:
    bool setString(const QString&) override { return true; }
    bool openURL(const QUrl&) override { return false; }
};

ProviderViewServices galleryServices() {
    static DrawnLogos logos;
    static NoDesktop desktop;
    ProviderViewServices services;
    services.analytics = &gallery::silentAnalytics();
    services.scheduler = &QtScheduler::shared();
    services.clock = &SystemClock::shared();
    services.logos = &logos;
    services.pasteboard = &desktop;
    services.workspace = &desktop;
    services.random = &SystemRandom::shared();
    services.desktop = &gallery::desktop();
    services.homePageAddress = QStringLiteral("https://tessivo.example/");
    return services;
}

// Only withLogo sets logoURL; the no-logo variant keeps the default QUrl, and every other field is
// the same in both.
ProviderDetails telekom(bool withLogo) {
    ProviderDetails details;
    details.displayName = QStringLiteral("Telekom");
    details.fullName = QStringLiteral("Deutsche Telekom AG");
    details.publicIP = QStringLiteral("198.51.100.4");
    details.asn = QStringLiteral("AS3320");
    details.location = QStringLiteral("Berlin, Germany");
    details.countryCode = QStringLiteral("DE");
    details.countryName = QStringLiteral("Germany");
    if (withLogo) {
        details.logoURL = QUrl(QStringLiteral("https://logos.example/telekom.png"));
    }
    return details;
}

// Each field mixes in HTML tags, an entity, a terminal escape, tabs or CR/LF, so the picture shows
// how the pill and the card render such text. countryName is left unset.
ProviderDetails hostile() {
    ProviderDetails details;
    details.displayName = QStringLiteral("<b>Evil</b>\n\x1b[31mISP");
    details.fullName = QStringLiteral("<img src=x onerror=alert(1)> &amp; Co\tKG");
    details.publicIP = QStringLiteral("203.0.113.66");
    details.asn = QStringLiteral("AS64500<i>");
    details.location = QStringLiteral("<a href='x'>Nowhere</a>\r\n, Atlantis");
    details.countryCode = QStringLiteral("ZZ");
    return details;
}

// name becomes the suffix of the state names. An empty details is the pending case.
struct Variant {
    const char* name;
    QString network;
    std::optional<ProviderDetails> details;
};

// Each entry becomes two states, provider/pill-<name> and provider/open-<name>.
std::vector<Variant> variants() {
    return {
        {"logo", QStringLiteral("Home Wi-Fi"), telekom(true)},
        {"no-logo", QStringLiteral("Home Wi-Fi"), telekom(false)},
        {"hostile", QStringLiteral("Home Wi-Fi"), hostile()},
        {"pending", QStringLiteral("Acme Wi-Fi"), std::nullopt},
    };
}

// The pill where the header places it, and the open card where its window
// goes: 8 below the pill, its right edge 4 left of the pill's.
constexpr int kMargin = 12;
constexpr int kPillX = 160;
// Width is 160 + 122 + 12 = 294 and height is 12 + 31 + 8 + 252 + 12 = 315. The pill is 122 by 31
// at (160, 12), with the remaining height left for the card beneath it.
const QSize kOpenSize(kPillX + 122 + kMargin, kMargin + 31 + 8 + 252 + kMargin);

// The holder owns the pill and the card as Qt children, so returning the holder hands over both.
std::unique_ptr<QWidget> openPill(const Variant& variant, bool copied) {
    auto holder = std::make_unique<QWidget>();
    holder->setFixedSize(kOpenSize);
    auto* pill = new CarrierPill(variant.network, variant.details, holder.get(), galleryServices());
    pill->move(kPillX, kMargin);
    // The card is fed what the pill's model resolved, not variant.details, so the pending and
    // unavailable cases show what the pill itself settled on.
    const ProviderDetails shown = pill->model().resolvedDetails();
    auto* card =
        new ProviderDetailsTooltip(shown, ProviderTooltipWindowBridgeModel::kAccent, galleryServices(), holder.get());
    // The frame is anchored at the pill's bottom-right corner, (160 + 122, 12 + 31) = (282, 43),
    // and only its top-left corner is used to place the card inside the holder.
    const QRectF frame = ProviderTooltipWindowBridgeModel::frameFor(QPointF(kPillX + 122, kMargin + 31));
    card->move(frame.topLeft().toPoint());
    // The click goes through the card's own button, so the picture shows the state after a real
    // copy. The gallery pasteboard always reports success.
    if (copied) {
        card->copyButton()->click();
    }
    return holder;
}

}  // namespace

ZEMBO_GALLERY_AREA(provider) {
    for (const Variant& variant : variants()) {
        const QString suffix = QString::fromLatin1(variant.name);
        // The lambda captures the variant by value, so each maker keeps its own copy after the
        // loop ends. The box is 146 by 55, the pill plus a 12 margin on every side.
        registry.add(QStringLiteral("provider/pill-") + suffix, QSize(122 + 2 * kMargin, 31 + 2 * kMargin), [variant] {
            auto holder = std::make_unique<QWidget>();
            auto* pill = new CarrierPill(variant.network, variant.details, holder.get(), galleryServices());
            pill->move(kMargin, kMargin);
            return holder;
        });
        registry.add(QStringLiteral("provider/open-") + suffix, kOpenSize,
                     [variant] { return openPill(variant, false); });
    }
    registry.add(QStringLiteral("provider/open-copied"), kOpenSize, [] {
        // Same data as the logo variant; only the copy click differs.
        return openPill({"copied", QStringLiteral("Home Wi-Fi"), telekom(true)}, true);
    });
    registry.add(QStringLiteral("provider/open-unavailable"), kOpenSize, [] {
        // The unavailable details are built from the network name itself, which is also the pill's
        // network.
        return openPill({"unavailable", QStringLiteral("Local Network"),
                         ProviderDetails::lookupUnavailable(QStringLiteral("Local Network"))},
                        false);
    });
    registry.add(QStringLiteral("provider/pill-long-name"), QSize(122 + 2 * kMargin, 31 + 2 * kMargin), [] {
        auto holder = std::make_unique<QWidget>();
        ProviderDetails details = telekom(false);
        // Only displayName is replaced, with a name far longer than the others, in the same 146 by
        // 55 box, to show how the pill fits it.
        details.displayName = QStringLiteral("Vodafone Kabel Deutschland GmbH");
        auto* pill = new CarrierPill(QStringLiteral("Home"), details, holder.get(), galleryServices());
        pill->move(kMargin, kMargin);
        return holder;
    });
}
