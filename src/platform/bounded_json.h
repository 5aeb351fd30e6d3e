#pragma once

#include <QByteArray>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zembo {

// How deeply the arrays and objects of a JSON text read from outside (a web
// answer, a file of the user's) may nest. Copying, printing or comparing a
// document recurses once per level, so a deep one would end the program;
// no document of ours nests more than a few levels.
inline constexpr int kMaxJsonDepth = 64;

class JsonNestingError : public std::runtime_error {
public:
    JsonNestingError() : std::runtime_error("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels") {}
};

// Parses one JSON text without ever building a document deeper than
// kMaxJsonDepth: the parse stops at the first container past it. Throws
// nlohmann::json::exception for text that is not JSON and JsonNestingError
// for text nested too deeply.
nlohmann::json parseBoundedJson(std::string_view text);

// The same, without exceptions: a discarded value (is_discarded()) for text
// that is not JSON or is nested too deeply.
nlohmann::json parseBoundedJsonOrDiscarded(std::string_view text);

inline std::string_view textOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}
inline nlohmann::json parseBoundedJson(const QByteArray& text) { return parseBoundedJson(textOf(text)); }
inline nlohmann::json parseBoundedJsonOrDiscarded(const QByteArray& text) {
    return parseBoundedJsonOrDiscarded(textOf(text));
}

}  // namespace zembo
