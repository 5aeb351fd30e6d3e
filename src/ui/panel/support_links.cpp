#include "ui/panel/support_links.h"

#include "platform/app_config.h"
#include "platform/web_address.h"

namespace zembo {

std::optional<QUrl> configuredWebAddress(const AppConfig& config, const QString& key) {
    const std::optional<QString> text = config.value(key);
    if (!text) {
        return std::nullopt;
    }
    const QUrl url(*text, QUrl::StrictMode);
    if (!isAbsoluteWebAddress(url)) {
        return std::nullopt;
    }
    return url;
}

const std::optional<QUrl>& feedbackBoardURL() {
    static const std::optional<QUrl> url =
        configuredWebAddress(AppConfig::shared(), QString::fromLatin1(AppConfig::kFeedbackPageURL));
    return url;
}

const std::optional<QUrl>& supportCheckoutURL() {
    static const std::optional<QUrl> url =
        configuredWebAddress(AppConfig::shared(), QString::fromLatin1(AppConfig::kSupportPageURL));
    return url;
}

}  // namespace zembo
