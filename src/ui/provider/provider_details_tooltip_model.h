#pragma once

#include "analytics/product_analytics.h"
#include "platform/pasteboard.h"
#include "platform/random_source.h"
#include "platform/scheduler.h"
#include "platform/workspace.h"
#include "telemetry/model/provider_details.h"
#include "ui/kit/view_color.h"

#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace zembo {

// One line of the card's rows block.
struct ProviderDetailRow {
    QString symbol;
    QString label;
    QString value;
    bool scrolls = false;
    bool hasCopyButton = false;
    bool operator==(const ProviderDetailRow&) const = default;
};

// The card's own surfaces per scheme.
struct ProviderTooltipColors {
    ViewColor cardFill;
    ViewColor edge;  // the card's outline and both dividers
    ViewColor footerBand;
    ViewColor shadow;
};

// The provider details card: its sections, rows and texts, its geometry
// (card coordinates, y down), the copy feedback and the footer's link.
class ProviderDetailsTooltipModel {
public:
    static constexpr double kWidth = 264.0;
    static constexpr double kHeight = 252.0;
    static constexpr double kHeaderHeight = 115.0;
    static constexpr double kDividerHeight = 1.0;
    static constexpr double kRowsHeight = 90.0;
    static constexpr double kFooterHeight = 45.0;
    static constexpr double kCornerRadius = 20.0;
    static constexpr double kShadowBlur = 12.0;
    static constexpr double kShadowOffsetY = 7.0;
    static constexpr double kBadgeSize = 35.0;

    // Header texts: pixel size and the smallest scale before eliding.
    static constexpr double kTitlePixelSize = 15.0;
    static constexpr double kTitleMinimumScale = 0.68;
    static constexpr double kSubtitlePixelSize = 12.5;
    static constexpr double kSubtitleMinimumScale = 0.62;
    // Rows.
    static constexpr double kRowHeight = 18.0;
    static constexpr double kRowSpacing = 9.0;
    static constexpr double kRowSymbolPixelSize = 13.0;
    static constexpr double kRowTextPixelSize = 12.0;
    static constexpr double kRowValueMinimumScale = 0.78;
    static constexpr double kValueHeight = 16.0;
    static constexpr double kValueRepeatGap = 34.0;
    static constexpr double kCopyButtonSize = 17.0;
    static constexpr double kCopySymbolPixelSize = 10.5;
    static constexpr double kCheckmarkPixelSize = 11.0;
    static constexpr double kCopyFeedbackSeconds = 1.25;
    static constexpr double kCopyAnimationSeconds = 0.16;
    static constexpr double kCopySymbolStartScale = 0.74;
    // Footer.
    static constexpr double kFooterPadding = 16.0;
    static constexpr double kFooterSpacing = 5.0;
    static constexpr double kFooterMinimumSpacer = 4.0;
    static constexpr double kFooterTextPixelSize = 11.0;
    static constexpr double kFooterTextMinimumScale = 0.74;
    static constexpr double kFooterArrowPixelSize = 13.0;

    static constexpr const char* kCopyHelpText = "Copy IP address";
    static constexpr const char* kFooterText = "Enriched with";
    static constexpr const char* kCopySymbol = "doc.on.doc";
    static constexpr const char* kCopiedSymbol = "checkmark";
    static constexpr const char* kFooterArrowSymbol = "arrow.up.right";

    struct Services {
        ProductAnalytics& analytics;
        Pasteboard& pasteboard;
        Workspace& workspace;
        Scheduler& scheduler;
        RandomSource& random;
        // The enrichment service's home page, as configured.
        QString homePageAddress;
    };

    ProviderDetailsTooltipModel(ProviderDetails details, Services services);
    ~ProviderDetailsTooltipModel();
    ProviderDetailsTooltipModel(const ProviderDetailsTooltipModel&) = delete;
    ProviderDetailsTooltipModel& operator=(const ProviderDetailsTooltipModel&) = delete;

    // New details. A public IP other than the last one ends the copy
    // feedback at once, without animation.
    void setDetails(ProviderDetails details);
    const ProviderDetails& details() const { return details_; }

    QString title() const { return details_.displayName; }
    QString subtitle() const { return details_.fullName; }
    std::array<ProviderDetailRow, 3> rows() const;

    // The IP row's button: puts the text, exactly as shown, on the
    // clipboard and shows the check mark until 1.25 s after the last copy.
    void copyIPAddress(const QString& ipText);
    // The footer: reports the click, then opens the configured home page
    // when it is a web address.
    void openEnrichmentHomePage();
    // Whether the footer is a link: only with a home page to open. Without
    // one it is a plain credit, with no arrow and nothing to click, as the
    // support entries are left out without their page.
    bool linksHomePage() const;

    bool copiedIP() const { return feedback_->copiedIP; }
    QString copyFeedbackID() const { return feedback_->copyFeedbackID; }
    // Called whenever copiedIP changes; `animated` is false for the change
    // a new public IP makes.
    void setCopiedIPObserver(std::function<void(bool copied, bool animated)> observer) {
        feedback_->observer = std::move(observer);
    }

    static ProviderTooltipColors colors(ColorScheme scheme);

    // Geometry of the card.
    static QRectF headerRect() { return {0, 0, kWidth, kHeaderHeight}; }
    static QRectF firstDividerRect() { return {0, kHeaderHeight, kWidth, kDividerHeight}; }
    static QRectF rowsRect() { return {0, kHeaderHeight + kDividerHeight, kWidth, kRowsHeight}; }
    static QRectF secondDividerRect() { return {0, rowsRect().bottom(), kWidth, kDividerHeight}; }
    static QRectF footerRect() { return {0, kHeight - kFooterHeight, kWidth, kFooterHeight}; }

    struct HeaderLayout {
        QRectF badge;
        QRectF title;
        QRectF subtitle;
    };
    // The header's stack for the two text lines' heights, centred in the header.
    static HeaderLayout headerLayout(double titleLineHeight, double subtitleLineHeight);

    struct RowLayout {
        QRectF row;
        QRectF symbol;
        QRectF label;
        QRectF value;
        QRectF copyButton;  // empty when the row has no button
    };
    static RowLayout rowLayout(int index, bool hasCopyButton);

    struct FooterLayout {
        QRectF text;
        QRectF wordmark;
        QRectF arrow;
    };
    // The footer's row for the measured widths of its text, wordmark and
    // arrow; the text gives up width first when they do not fit.
    static FooterLayout footerLayout(double textWidth, QSizeF wordmarkSize, QSizeF arrowSize);

private:
    struct Feedback {
        bool copiedIP = false;
        QString copyFeedbackID;
        std::function<void(bool, bool)> observer;
        void set(bool copied, bool animated);
    };

    ProviderDetails details_;
    Services services_;
    std::shared_ptr<Feedback> feedback_;
};

}  // namespace zembo
