#pragma once

#include "telemetry/model/provider_details.h"
#include "ui/kit/view_color.h"
#include "ui/provider/provider_details_tooltip_model.h"
#include "ui/provider/provider_view_services.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace zembo {

class KitButton;
class MarqueeText;
class ProviderLogoBadge;

// The provider details card, 264 x 252: logo, names, the IP, ASN and
// location rows with the IP's copy button, and the enrichment footer that
// opens the service's page. Draws its own rounded card, edge and shadow.
class ProviderDetailsTooltip final : public QWidget {
    Q_OBJECT
public:
    ProviderDetailsTooltip(const ProviderDetails& details, const ViewColor& accent,
                           const ProviderViewServices& services, QWidget* parent = nullptr);
    ~ProviderDetailsTooltip() override;

    // New details; the copy feedback survives unless the public IP changed.
    void setDetails(const ProviderDetails& details);
    const ProviderDetailsTooltipModel& model() const { return model_; }

    ProviderLogoBadge* badge() const { return badge_; }
    KitButton* copyButton() const { return copyButton_; }
    KitButton* footerButton() const { return footerButton_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void copiedChanged(bool animated);
    void applyScheme();
    void paintCopyButton(QPainter& painter) const;
    void paintFooter(QPainter& painter, const KitButton& button) const;

    ProviderDetailsTooltipModel model_;
    ViewColor accent_;
    ProviderLogoBadge* badge_ = nullptr;
    MarqueeText* location_ = nullptr;
    KitButton* copyButton_ = nullptr;
    KitButton* footerButton_ = nullptr;
    // 0: the copy symbol shows, 1: the check mark; in between, both cross.
    double copyProgress_ = 0.0;
    QPointer<QVariantAnimation> copyAnimation_;
};

}  // namespace zembo
