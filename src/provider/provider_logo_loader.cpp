#include "provider/provider_logo_loader.h"

namespace zembo {

ProviderLogoLoader::ProviderLogoLoader(HttpClient& client, Scheduler& scheduler)
    : client_(&client), scheduler_(&scheduler) {}

ProviderLogoLoader::~ProviderLogoLoader() = default;

std::shared_ptr<HttpTask> ProviderLogoLoader::load(const QUrl& url, Completion completion) {
    HttpRequest request;
    request.url = url;
    request.maxRedirects = 5;
    request.headers = {{"Accept", "image/png, image/jpeg, image/gif, image/x-icon, image/*;q=0.8"}};
    // Not a web address: the client refuses it without a request and
    // reports a failure on the next turn of the loop.
    HttpLimits limits;
    limits.idle = kIdleTimeout;
    limits.total = kTotalTimeout;
    limits.maxBodyBytes = kMaxBytes;
    std::weak_ptr<bool> alive = alive_;
    return client_->start(std::move(request), limits, *scheduler_,
                          [alive, completion = std::move(completion)](HttpResult outcome) {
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
