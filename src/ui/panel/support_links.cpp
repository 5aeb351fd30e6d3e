/*
 * Reads the feedback and support page addresses from AppConfig. Each is none when its key is unset
 * or the text does not parse strictly into an absolute web address. The two getters differ only in
 * the key they pass.
 */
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

std::optional<QUrl> feedbackBoardURL(const AppConfig& config) {
    return configuredWebAddress(config, QString::fromLatin1(AppConfig::kFeedbackPageURL));
}

std::optional<QUrl> supportCheckoutURL(const AppConfig& config) {
    return configuredWebAddress(config, QString::fromLatin1(AppConfig::kSupportPageURL));
}

}  // namespace zembo
