#include "provider/provider_logo_loader.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace zembo {

ProviderLogoLoader::ProviderLogoLoader(Scheduler& scheduler)
    : scheduler_(&scheduler), session_(makeSharedNetworkManager()) {
    session_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

ProviderLogoLoader::~ProviderLogoLoader() = default;

std::shared_ptr<HttpExchange> ProviderLogoLoader::load(const QUrl& url, Completion completion) {
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(5);
    request.setRawHeader("Accept", "image/png, image/jpeg, image/gif, image/x-icon, image/*;q=0.8");
    // Not a web address: HttpExchange refuses it without a request and
    // reports a failure on the next turn of the loop.
    const HttpLimits limits{kIdleTimeout, kTotalTimeout, kMaxBytes};
    std::weak_ptr<bool> alive = alive_;
    return HttpExchange::start(session_, *scheduler_, request, "GET", {}, limits,
                               [alive, completion = std::move(completion)](HttpOutcome outcome) {
                                   if (alive.expired()) {
                                       return;  // the loader is gone
                                   }
                                   if (!outcome.isHTTPSuccess()) {
                                       completion(std::nullopt);
                                       return;
                                   }
                                   completion(std::move(outcome.body));
                               });
}

}  // namespace zembo
