#pragma once

// The reading half of the history file's JSON: a strict reader that hands
// its events to a SAX handler of the JSON library. Nothing in it knows the
// records: a replacement keeps this one function, hands the handler the same
// events in the same order and throws RecordCodingError where it does.

#include "telemetry/history/store_records.h"  // RecordCodingError

#include <nlohmann/json.hpp>
#include <string_view>

namespace zembo::history_json {

// Reads one JSON text, handing every value to the handler in document
// order, as nlohmann::json::sax_parse does. Throws RecordCodingError for
// text that is not one well-formed JSON value (a number too large for a
// double included).
void parseJson(std::string_view text, nlohmann::json_sax<nlohmann::json>& sax);

}  // namespace zembo::history_json
