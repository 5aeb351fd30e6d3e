#pragma once

// The reading half of the history file's JSON: a strict reader that hands
// its events to a SAX handler of the JSON library. Nothing in it knows the
// records: a replacement keeps these two functions, hands the handler the same
// events in the same order and throws RecordCodingError where it does.

#include "telemetry/history/store_records.h"  // RecordCodingError

#include <cstddef>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

namespace zembo::history_json {

inline constexpr std::size_t kUnboundedText = std::numeric_limits<std::size_t>::max() - 1;

// Reads one JSON text, handing every value to the handler in document
// order, as nlohmann::json::sax_parse does. Throws RecordCodingError for
// text that is not one well-formed JSON value (a number too large for a
// double included) or nests deeper than kMaxJsonDepth. A text (string or
// key) longer than maxTextBytes is still checked whole but handed over cut
// to maxTextBytes + 1 bytes, maybe inside a character: the handler can
// tell it is too long, and it is never held at its full length.
void parseJson(std::string_view text, nlohmann::json_sax<nlohmann::json>& sax,
               std::size_t maxTextBytes = kUnboundedText);

// The next piece of a text, valid until the next call; empty at its end.
using JsonPieces = std::function<std::string_view()>;

// The same for a text handed over in pieces, so that a large file need not
// be held whole; a token may span pieces.
void parseJson(const JsonPieces& pieces, nlohmann::json_sax<nlohmann::json>& sax,
               std::size_t maxTextBytes = kUnboundedText);

}  // namespace zembo::history_json
