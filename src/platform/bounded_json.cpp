#include "platform/bounded_json.h"

namespace zembo {

nlohmann::json parseBoundedJson(std::string_view text) {
    using Event = nlohmann::json::parse_event_t;
    // The depth given is the number of containers already open around the
    // one that starts; the parser itself keeps its own state on the heap.
    const auto bounded = [](int depth, Event event, nlohmann::json&) {
        if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxJsonDepth) {
            throw JsonNestingError();
        }
        return true;
    };
    return nlohmann::json::parse(text.begin(), text.end(), bounded);
}

nlohmann::json parseBoundedJsonOrDiscarded(std::string_view text) {
    try {
        return parseBoundedJson(text);
    } catch (const nlohmann::json::exception&) {
    } catch (const JsonNestingError&) {
    }
    return nlohmann::json(nlohmann::json::value_t::discarded);
}

}  // namespace zembo
