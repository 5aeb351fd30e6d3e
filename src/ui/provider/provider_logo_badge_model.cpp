/*
 * Holds one badge's logo state and reports a shown logo to analytics. Every change of details,
 * load result or screen presence compares "shown" (on screen and success) before and after;
 * becoming shown posts a report through the scheduler, becoming hidden cancels it. The posted
 * report checks its own cancel flag and holds the shared state only weakly, so it does nothing
 * once the model is gone.
 */
#include "ui/provider/provider_logo_badge_model.h"

#include <QTextBoundaryFinder>

namespace zembo {

QString providerBadgeCharacter(const QString& displayName) {
    const QString trimmed = displayName.trimmed();
    if (trimmed.isEmpty()) {
        return QString(QChar(ProviderLogoBadgeModel::kBlankNameCharacter));
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    // The end of the first grapheme, so a letter with a combining accent stays whole; a result of
    // 0 or less falls back to the whole trimmed name.
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? trimmed.left(end) : trimmed;
}

ProviderLogoBadgeModel::ProviderLogoBadgeModel(double size, ProductAnalytics& analytics, Scheduler& scheduler)
    : size_(size), scheduler_(&scheduler), state_(std::make_shared<State>()) {
    state_->analytics = &analytics;
    fallbackCharacter_ = providerBadgeCharacter(details_.displayName);
}

ProviderLogoBadgeModel::~ProviderLogoBadgeModel() {
    // The posted closure owns the task, so flagging it stops a report still queued.
    if (reportTask_) {
        reportTask_->cancelled = true;
    }
}

bool ProviderLogoBadgeModel::setDetails(const ProviderDetails& details) {
    details_ = details;
    fallbackCharacter_ = providerBadgeCharacter(details.displayName);
    // An unchanged address, including none before and after, keeps the phase and any loaded logo;
    // nothing is reloaded.
    if (details.logoURL == logoURL_) {
        return false;
    }
    const bool wasShown = successContentShown();
    logoURL_ = details.logoURL;
    phase_ = logoURL_ ? LogoPhase::loading : LogoPhase::absent;
    successContentMayHaveChanged(wasShown);
    return logoURL_.has_value();
}

bool ProviderLogoBadgeModel::logoLoadFinished(const QUrl& url, bool succeeded) {
    // A result counts only once, while the current address is still loading.
    if (!logoURL_ || *logoURL_ != url || phase_ != LogoPhase::loading) {
        return false;
    }
    const bool wasShown = successContentShown();
    phase_ = succeeded ? LogoPhase::success : LogoPhase::failure;
    successContentMayHaveChanged(wasShown);
    return true;
}

void ProviderLogoBadgeModel::setOnScreen(bool onScreen) {
    if (onScreen == onScreen_) {
        return;
    }
    const bool wasShown = successContentShown();
    onScreen_ = onScreen;
    if (!onScreen) {
        // So the next time a loaded logo is shown, it is reported again.
        state_->lastTrackedLogoURL.reset();
    }
    successContentMayHaveChanged(wasShown);
}

void ProviderLogoBadgeModel::successContentMayHaveChanged(bool wasShown) {
    const bool shown = successContentShown();
    if (shown == wasShown) {
        return;
    }
    if (!shown) {
        // The report belongs to the shown logo: it goes when the logo goes.
        if (reportTask_) {
            reportTask_->cancelled = true;
            reportTask_.reset();
        }
        return;
    }
    auto task = std::make_shared<ReportTask>();
    reportTask_ = task;
    // Weak, so a report that runs after the model is destroyed finds no state and stops.
    std::weak_ptr<State> weakState = state_;
    const QUrl shownURL = *logoURL_;
    scheduler_->post([task, weakState, shownURL] {
        const auto state = weakState.lock();
        if (task->cancelled || !state) {
            return;
        }
        // Skips the capture when this address is already the last one reported.
        if (state->lastTrackedLogoURL == shownURL) {
            return;
        }
        state->lastTrackedLogoURL = shownURL;
        state->analytics->capture(ZemboPostHogEvent::ispLogoDisplayed);
    });
}

}  // namespace zembo
