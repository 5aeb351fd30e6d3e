#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace zembo {

// Why an answer could not be decoded. The text says which key was wrong and
// how; it never holds the answer's values.
class JsonDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString description() const { return QString::fromUtf8(what()); }
};

// Strict reading of a web answer: the value must be a JSON object nested at
// most kMaxJsonDepth levels (deeper is not JSON we read); a missing
// key or JSON null reads as absent; any other JSON type than the one asked
// for fails the whole answer. Texts come without control and direction
// override characters (withoutControlCharacters). Each function throws
// JsonDecodingError.
namespace json_fields {

nlohmann::json parseObject(const QByteArray& body);
std::optional<QString> text(const nlohmann::json& object, const char* key);
std::optional<bool> boolean(const nlohmann::json& object, const char* key);
std::optional<double> number(const nlohmann::json& object, const char* key);
// A nested object, where it lies in the answer; null for a missing key or
// JSON null.
const nlohmann::json* object(const nlohmann::json& object, const char* key);

}  // namespace json_fields
}  // namespace zembo
