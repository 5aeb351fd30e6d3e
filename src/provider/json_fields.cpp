#include "provider/json_fields.h"

#include "platform/bounded_json.h"
#include "platform/text.h"

namespace zembo::json_fields {
namespace {

std::string typeName(const nlohmann::json& value) { return value.type_name(); }

[[noreturn]] void mismatch(const char* key, const char* expected, const nlohmann::json& found) {
    throw JsonDecodingError(std::string("typeMismatch: \"") + key + "\" must be " + expected + ", found " +
                            typeName(found));
}

const nlohmann::json* present(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

}  // namespace

nlohmann::json parseObject(const QByteArray& body) {
    // The parser stops at a NUL byte as if the text ended there, so
    // "{...}\0junk" would pass; JSON text never holds one.
    if (body.contains('\0')) {
        throw JsonDecodingError("dataCorrupted: the data is not valid JSON (a NUL byte)");
    }
    nlohmann::json root;
    try {
        root = parseBoundedJson(body);
    } catch (const JsonNestingError& error) {
        throw JsonDecodingError(std::string("dataCorrupted: the data is not valid JSON (") + error.what() + ")");
    } catch (const nlohmann::json::exception& error) {
        // Not only syntax errors: a number too large for a double (1e400)
        // is an out_of_range error, and it is the answer's fault as well.
        throw JsonDecodingError(std::string("dataCorrupted: the data is not valid JSON (") + error.what() + ")");
    }
    if (!root.is_object()) {
        throw JsonDecodingError("typeMismatch: the answer must be a JSON object, found " + typeName(root));
    }
    return root;
}

std::optional<QString> text(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = present(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        mismatch(key, "a string", *value);
    }
    // Every text of a web answer enters here, so no control or direction
    // override character of one reaches a name, a stored setting or a copy.
    return withoutControlCharacters(QString::fromStdString(value->get<std::string>()));
}

std::optional<bool> boolean(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = present(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_boolean()) {
        mismatch(key, "a Boolean", *value);
    }
    return value->get<bool>();
}

std::optional<double> number(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = present(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_number()) {
        mismatch(key, "a number", *value);
    }
    return value->get<double>();
}

const nlohmann::json* object(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = present(object, key);
    if (value && !value->is_object()) {
        mismatch(key, "an object", *value);
    }
    return value;
}

}  // namespace zembo::json_fields
