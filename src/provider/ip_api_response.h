#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zembo {

// The decoded answer of the IP lookup service. Every field is optional; the
// answer is outside input and never stored.
struct IPAPIResponse {
    std::optional<QString> status = std::nullopt;
    std::optional<QString> message = std::nullopt;
    std::optional<QString> query = std::nullopt;
    std::optional<QString> isp = std::nullopt;
    std::optional<QString> org = std::nullopt;
    std::optional<QString> asInfo = std::nullopt;  // JSON key "as": "AS" digits, a space and the name
    std::optional<QString> asname = std::nullopt;
    std::optional<QString> city = std::nullopt;
    std::optional<QString> regionName = std::nullopt;
    std::optional<QString> country = std::nullopt;
    std::optional<QString> countryCode = std::nullopt;
    std::optional<bool> mobile = std::nullopt;
    std::optional<bool> proxy = std::nullopt;
    std::optional<bool> hosting = std::nullopt;

    // Strict decoding: the body must be a JSON object; a missing key or null
    // leaves a field absent, unknown keys are ignored, and a value of the
    // wrong JSON type fails the whole answer (nothing, with the reason in
    // `error` when given).
    static std::optional<IPAPIResponse> decode(const QByteArray& body, QString* error = nullptr);
};

}  // namespace zembo
