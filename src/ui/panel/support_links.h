#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace zembo {

class AppConfig;

// The two outside pages of the support and feedback entries. Both are
// deployment values of AppConfig ("feedbackPageURL", "supportPageURL"), with
// no built-in address: a missing one, or one that is not an absolute http or
// https address, is none, and the entries that need it are left out.

// The configured address under the key, when it is an absolute web address.
std::optional<QUrl> configuredWebAddress(const AppConfig& config, const QString& key);

// The product's public feedback board.
std::optional<QUrl> feedbackBoardURL(const AppConfig& config);
// The checkout page where a user can support the product.
std::optional<QUrl> supportCheckoutURL(const AppConfig& config);

}  // namespace zembo
