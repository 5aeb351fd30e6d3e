/*
 * Supplies the details card's data and geometry. It provides three rows derived from
 * `ProviderDetails`, the copy-IP action with timed feedback, the footer link, the scheme colours,
 * and static layouts of the header, rows and footer in card coordinates. Copy feedback lives in a
 * shared `Feedback` object whose observer hears every change. The reset timer holds only a weak
 * pointer and an ID, so a reset applies only to the latest copy and only while the model still
 * exists.
 */
#include "ui/provider/provider_details_tooltip_model.h"

#include "platform/web_address.h"

#include <algorithm>

namespace zembo {
namespace {

constexpr double kHeaderSidePadding = 20.0;
constexpr double kBadgeTopSpace = 18.0;
constexpr double kTitleTopSpace = 8.0;
constexpr double kSubtitleTopSpace = 3.0;
constexpr double kSubtitleBottomSpace = 12.0;
constexpr double kRowsLeading = 16.0;
constexpr double kRowsTrailing = 18.0;
constexpr double kRowItemSpacing = 9.0;
constexpr double kSymbolFrameWidth = 16.0;
constexpr double kLabelFrameWidth = 62.0;

}  // namespace

// The flag is stored before the observer is called, so an observer reading `copiedIP` sees the new
// value.
void ProviderDetailsTooltipModel::Feedback::set(bool copied, bool animated) {
    copiedIP = copied;
    if (observer) {
        observer(copied, animated);
    }
}

ProviderDetailsTooltipModel::ProviderDetailsTooltipModel(ProviderDetails details, Services services)
    : details_(std::move(details)), services_(std::move(services)), feedback_(std::make_shared<Feedback>()) {
    feedback_->copyFeedbackID = services_.random.uuidString();
}

// A reset still pending finds the feedback gone and does nothing.
ProviderDetailsTooltipModel::~ProviderDetailsTooltipModel() = default;

void ProviderDetailsTooltipModel::setDetails(ProviderDetails details) {
    // Compared before the move, while both addresses are still available.
    const bool newAddress = details.publicIP != details_.publicIP;
    details_ = std::move(details);
    // Only a new address clears a shown check mark, and it does so without animation; the same IP
    // keeps the feedback.
    if (newAddress && feedback_->copiedIP) {
        feedback_->set(false, false);
    }
}

std::array<ProviderDetailRow, 3> ProviderDetailsTooltipModel::rows() const {
    // The location row is the only one marked to scroll, and the IP row can carry a copy button
    // only while a public IP is known.
    return {{
        {QStringLiteral("globe"), QStringLiteral("IP"), details_.publicIP, false, details_.hasKnownPublicIP()},
        {QStringLiteral("cube"), QStringLiteral("ASN"), details_.asn, false, false},
        {QStringLiteral("location"), QStringLiteral("Location"), details_.locationWithFlag(), true, false},
    }};
}

void ProviderDetailsTooltipModel::copyIPAddress(const QString& ipText) {
    // Analytics records the copy only when the pasteboard accepts the string; the check mark shows
    // either way.
    if (services_.pasteboard.setString(ipText)) {
        services_.analytics.capture(ZemboPostHogEvent::ipCopied);
    }
    // Each copy gets a new ID. With copies at 0 s and 1 s, the first timer finds a different ID
    // and does nothing, and only the second timer clears the check mark.
    const QString id = services_.random.uuidString();
    feedback_->copyFeedbackID = id;
    feedback_->set(true, true);
    std::weak_ptr<Feedback> weak = feedback_;
    services_.scheduler.after(kCopyFeedbackSeconds, [weak, id] {
        const auto feedback = weak.lock();
        if (feedback && feedback->copyFeedbackID == id) {
            feedback->set(false, true);
        }
    });
}

namespace {

// The address is trimmed and parsed strictly, so stray whitespace does not spoil it.
QUrl homePageURL(const QString& address) { return QUrl(address.trimmed(), QUrl::StrictMode); }

}  // namespace

void ProviderDetailsTooltipModel::openEnrichmentHomePage() {
    // The click is reported even when there is no link to open.
    services_.analytics.capture(ZemboPostHogEvent::tessivoFooterClicked);
    if (!linksHomePage()) {
        return;
    }
    services_.workspace.openURL(homePageURL(services_.homePageAddress));
}

bool ProviderDetailsTooltipModel::linksHomePage() const {
    return isAbsoluteWebAddress(homePageURL(services_.homePageAddress));
}

ProviderTooltipColors ProviderDetailsTooltipModel::colors(ColorScheme scheme) {
    if (scheme == ColorScheme::dark) {
        return {ViewColor::black(0.985), ViewColor::white(0.17), ViewColor::white(0.095), ViewColor::black(0.2)};
    }
    return {ViewColor::white(0.98), ViewColor::black(0.12), ViewColor::black(0.055), ViewColor::black(0.14)};
}

ProviderDetailsTooltipModel::HeaderLayout ProviderDetailsTooltipModel::headerLayout(double titleLineHeight,
                                                                                    double subtitleLineHeight) {
    const double stack = kBadgeTopSpace + kBadgeSize + kTitleTopSpace + titleLineHeight + kSubtitleTopSpace +
                         subtitleLineHeight + kSubtitleBottomSpace;
    // The badge, title and subtitle stack is centred in the header: the leftover height is split
    // equally above and below, and y starts at the badge's top.
    double y = (kHeaderHeight - stack) / 2.0 + kBadgeTopSpace;
    HeaderLayout layout;
    layout.badge = {(kWidth - kBadgeSize) / 2.0, y, kBadgeSize, kBadgeSize};
    y += kBadgeSize + kTitleTopSpace;
    // The title and subtitle get the card width minus 20 points on each side.
    const double textWidth = kWidth - 2 * kHeaderSidePadding;
    layout.title = {kHeaderSidePadding, y, textWidth, titleLineHeight};
    y += titleLineHeight + kSubtitleTopSpace;
    layout.subtitle = {kHeaderSidePadding, y, textWidth, subtitleLineHeight};
    return layout;
}

ProviderDetailsTooltipModel::RowLayout ProviderDetailsTooltipModel::rowLayout(int index, bool hasCopyButton) {
    const double stack = 3 * kRowHeight + 2 * kRowSpacing;
    // The three rows are centred as one block in the rows area, and each index steps down by one
    // row height plus one spacing.
    const double top = rowsRect().top() + (kRowsHeight - stack) / 2.0 + index * (kRowHeight + kRowSpacing);
    RowLayout layout;
    layout.row = {kRowsLeading, top, kWidth - kRowsLeading - kRowsTrailing, kRowHeight};
    double x = layout.row.left();
    layout.symbol = {x, top, kSymbolFrameWidth, kRowHeight};
    // The symbol (16) and label (62) frames plus two gaps of 9 put the value 96 points past the
    // row's left edge, at x = 112.
    x += kSymbolFrameWidth + kRowItemSpacing;
    layout.label = {x, top, kLabelFrameWidth, kRowHeight};
    x += kLabelFrameWidth + kRowItemSpacing;
    double valueRight = layout.row.right();
    // The copy button sits at the row's right end, centred vertically, and the value box then ends
    // 9 points before it.
    if (hasCopyButton) {
        layout.copyButton = {valueRight - kCopyButtonSize, top + (kRowHeight - kCopyButtonSize) / 2.0, kCopyButtonSize,
                             kCopyButtonSize};
        valueRight = layout.copyButton.left() - kRowItemSpacing;
    }
    layout.value = {x, top + (kRowHeight - kValueHeight) / 2.0, valueRight - x, kValueHeight};
    return layout;
}

ProviderDetailsTooltipModel::FooterLayout ProviderDetailsTooltipModel::footerLayout(double textWidth,
                                                                                    QSizeF wordmarkSize,
                                                                                    QSizeF arrowSize) {
    const QRectF band = footerRect();
    const double left = kFooterPadding;
    const double right = kWidth - kFooterPadding;
    // This fixed part holds the wordmark, the arrow, three spacings and a minimum spacer. The text
    // gets at most what is left, and zero when nothing is left.
    const double fixed = wordmarkSize.width() + arrowSize.width() + 3 * kFooterSpacing + kFooterMinimumSpacer;
    const double text = std::clamp(textWidth, 0.0, std::max(0.0, right - left - fixed));
    const double centreY = band.center().y();
    FooterLayout layout;
    layout.text = {left, band.top(), text, band.height()};
    // The wordmark follows the text and the arrow is pinned to the right edge, so any slack falls
    // between them.
    layout.wordmark = {left + text + kFooterSpacing, centreY - wordmarkSize.height() / 2.0, wordmarkSize.width(),
                       wordmarkSize.height()};
    layout.arrow = {right - arrowSize.width(), centreY - arrowSize.height() / 2.0, arrowSize.width(),
                    arrowSize.height()};
    return layout;
}

}  // namespace zembo
