#pragma once

#include "telemetry/model/provider_details.h"
#include "ui/provider/provider_logo_badge_model.h"
#include "ui/provider/provider_view_services.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>

class QVariantAnimation;

namespace zembo {

// The provider's round badge: a yellow disc with the name's first
// character, covered by the provider's logo once it has loaded. Always
// exactly size x size; it takes no clicks (its container does).
class ProviderLogoBadge final : public QWidget {
    Q_OBJECT
public:
    ProviderLogoBadge(const ProviderDetails& details, double size, const ProviderViewServices& services,
                      QWidget* parent = nullptr);
    ~ProviderLogoBadge() override;

    // New details; a new logo address starts its load.
    void setDetails(const ProviderDetails& details);
    const ProviderLogoBadgeModel& model() const { return model_; }
    // The loaded logo, null while there is none.
    const QImage& logo() const { return logo_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startLoad();

    ProviderViewServices services_;
    ProviderLogoBadgeModel model_;
    QImage logo_;
    double logoOpacity_ = 0.0;
    std::shared_ptr<HttpTask> load_;
    QPointer<QVariantAnimation> fade_;
};

}  // namespace zembo
