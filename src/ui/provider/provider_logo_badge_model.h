#pragma once

#include "analytics/product_analytics.h"
#include "platform/scheduler.h"
#include "telemetry/model/provider_details.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace zembo {

// The state of one provider badge: the fallback disc's character, the load
// phase of the logo at the details' address, and the once-per-address
// report of a shown logo. The widget feeds it what it sees (details, load
// results, whether it is on screen) and draws what it says.
class ProviderLogoBadgeModel {
public:
    static constexpr double kCharacterScale = 0.46;
    static constexpr double kCharacterInset = 2.0;
    static constexpr double kLogoBackingOpacity = 0.96;
    static constexpr double kLogoFadeSeconds = 0.18;
    // Drawn when the display name is blank.
    static constexpr char16_t kBlankNameCharacter = u'\u2022';

    enum class LogoPhase {
        absent,   // no address: only the fallback disc, nothing is loaded
        loading,  // the fallback disc shows until the load ends
        failure,  // the fallback disc stays; nothing is retried
        success,  // the logo covers the disc
    };

    ProviderLogoBadgeModel(double size, ProductAnalytics& analytics, Scheduler& scheduler);
    ~ProviderLogoBadgeModel();
    ProviderLogoBadgeModel(const ProviderLogoBadgeModel&) = delete;
    ProviderLogoBadgeModel& operator=(const ProviderLogoBadgeModel&) = delete;

    // Takes new details. Returns true when the logo address changed to one
    // that must be loaded now (logoURL()); the previous load's result will
    // no longer apply.
    bool setDetails(const ProviderDetails& details);
    const ProviderDetails& details() const { return details_; }

    double size() const { return size_; }
    QString fallbackCharacter() const { return fallbackCharacter_; }
    double characterPixelSize() const { return size_ * kCharacterScale; }
    const std::optional<QUrl>& logoURL() const { return logoURL_; }
    LogoPhase phase() const { return phase_; }

    // The load of `url` ended. A result for an address the badge no longer
    // shows is ignored (returns false).
    bool logoLoadFinished(const QUrl& url, bool succeeded);

    // Whether the badge is on screen. Leaving the screen forgets the address
    // last reported, so the next showing of a loaded logo reports again.
    void setOnScreen(bool onScreen);

    const std::optional<QUrl>& lastTrackedLogoURL() const { return state_->lastTrackedLogoURL; }

private:
    struct State {
        std::optional<QUrl> lastTrackedLogoURL;
        ProductAnalytics* analytics = nullptr;
    };
    struct ReportTask {
        bool cancelled = false;
    };

    bool successContentShown() const { return onScreen_ && phase_ == LogoPhase::success; }
    void successContentMayHaveChanged(bool wasShown);

    double size_;
    Scheduler* scheduler_;
    ProviderDetails details_;
    QString fallbackCharacter_;
    std::optional<QUrl> logoURL_;
    LogoPhase phase_ = LogoPhase::absent;
    bool onScreen_ = false;
    std::shared_ptr<State> state_;
    std::shared_ptr<ReportTask> reportTask_;
};

// The first user-perceived character of the trimmed name, as written, or
// the bullet when the name is blank.
QString providerBadgeCharacter(const QString& displayName);

}  // namespace zembo
