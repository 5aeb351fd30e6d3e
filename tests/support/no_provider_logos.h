#pragma once

#include "ui/provider/provider_logo_images.h"

namespace zembo::testing {

// Logos that never come: a load asks nothing and stays unanswered, so every
// badge keeps its fallback disc, as while a logo is still loading.
class NoProviderLogos final : public ProviderLogoSource {
public:
    std::shared_ptr<HttpTask> load(const QUrl&, Completion) override { return nullptr; }
};

}  // namespace zembo::testing
