// The history file's own JSON reader must accept exactly the texts the
// JSON library accepts and report the same values in the same order.
#include "telemetry/history/json_reader.h"

#include "platform/bounded_json.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zembo::history_json {
namespace {

using nlohmann::json;

// Turns each SAX callback into one short string, so the library's parse and this reader's parse
// compare as plain vectors. "i" and "u" keep a signed and an unsigned reading apart, "s" and "k"
// mark strings and keys, and containers are their brackets.
class RecordingSax final : public nlohmann::json_sax<json> {
public:
    std::vector<std::string> events;

    bool null() override { return add("null"); }
    bool boolean(bool value) override { return add(value ? "true" : "false"); }
    bool number_integer(number_integer_t value) override { return add("i" + std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add("u" + std::to_string(value)); }
    bool number_float(number_float_t value, const string_t&) override {
        char text[64];
        // %a prints the exact binary value in hex, so two doubles match only when equal bit for
        // bit, and -0.0 ("-0x0p+0") stays apart from 0.0 ("0x0p+0").
        std::snprintf(text, sizeof text, "f%a", value);
        return add(text);
    }
    bool string(string_t& value) override { return add("s" + value); }
    bool binary(binary_t&) override { return add("binary"); }
    bool start_object(std::size_t) override { return add("{"); }
    bool key(string_t& value) override { return add("k" + value); }
    bool end_object() override { return add("}"); }
    bool start_array(std::size_t) override { return add("["); }
    bool end_array() override { return add("]"); }
    // Returning false stops the library at its first error, so sax_parse returns false and
    // libraryEvents reports a rejection.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool add(std::string event) {
        events.push_back(std::move(event));
        return true;
    }
};

// Events of an accepted text, or nothing when the text is rejected.
std::optional<std::vector<std::string>> libraryEvents(const std::string& text) {
    RecordingSax sax;
    if (!json::sax_parse(text, &sax)) {
        return std::nullopt;
    }
    return sax.events;
}

// Events of a text our reader accepts, or nothing when it rejects it.
template <typename Parse>
std::optional<std::vector<std::string>> eventsOf(Parse parse) {
    RecordingSax sax;
    // This reader rejects by throwing RecordCodingError. Any other exception escapes and fails the
    // test rather than counting as a rejection.
    try {
        parse(sax);
    } catch (const RecordCodingError&) {
        return std::nullopt;
    }
    return sax.events;
}

std::optional<std::vector<std::string>> ourEvents(const std::string& text) {
    return eventsOf([&](RecordingSax& sax) { parseJson(text, sax); });
}

// The same text handed over in pieces of pieceSize bytes (the last shorter).
std::optional<std::vector<std::string>> ourEventsInPieces(const std::string& text, std::size_t pieceSize,
                                                          std::size_t maxTextBytes = kUnboundedText) {
    std::size_t offset = 0;
    // Each call hands over the next pieceSize bytes. Clamping the start to the text's size makes
    // every call past the end return an empty view: "[1,2]" in pieces of 2 gives "[1", ",2", "]",
    // then "" from then on.
    const JsonPieces pieces = [&]() -> std::string_view {
        const std::string_view piece = std::string_view(text).substr(std::min(offset, text.size()), pieceSize);
        offset += piece.size();
        return piece;
    };
    return eventsOf([&](RecordingSax& sax) { parseJson(pieces, sax, maxTextBytes); });
}

void expectSameAsLibrary(const std::string& text) {
    const auto expected = libraryEvents(text);
    const auto actual = ourEvents(text);
    // Acceptance must agree first; the events are compared only when both readers accept.
    EXPECT_EQ(actual.has_value(), expected.has_value()) << "text: " << text;
    if (actual && expected) {
        EXPECT_EQ(*actual, *expected) << "text: " << text;
    }
    // Every token may be cut anywhere by the pieces of a file.
    for (const std::size_t pieceSize : {1, 2, 3, 5}) {
        // Pieces are checked against this reader's own whole-text result, so a splitting fault
        // shows apart from a reading difference. One-byte pieces cut every escape, number and
        // multi-byte character.
        EXPECT_EQ(ourEventsInPieces(text, pieceSize), actual) << "pieces of " << pieceSize << ", text: " << text;
    }
}

const std::string kDocument =
    R"({"networkTotals":{"wifi|home":{"identityKey":"wifi|home","displayName":"Wifi \u2022 Home",)"
    R"("isPersonalHotspot":false,"receivedBytes":18446744073709551615,"sentBytes":0}},)"
    R"("usageBuckets":["Today",{"wifi|home\u001fday:2024-12-14:08":{"label":"08","markerDate":787396470.125,)"
    R"("windowKey":null}}],"usageTrendValues":[1.5e-06,-0.0,2E+3,0.1],"savedAt":-12.5,"x":[[],{},[{}]]})";

TEST(HistoryJsonReader, AcceptsWhatTheLibraryAcceptsWithTheSameValues) {
    // 18446744073709551615 and -9223372036854775808 are the 64-bit unsigned maximum and signed
    // minimum. The texts one past each, and the 30-digit number, check that both readers pick the
    // same event kind. The last text repeats key "a", so both values must come out in order.
    const std::vector<std::string> texts = {
        kDocument,
        " \t\r\n{ \"a\" : [ 1 , 2 ] } \n",
        "3",
        "\"top\"",
        "  null  ",
        "[1,-2,3.5,-0,0,1e3,1E-2,0.5e+2,18446744073709551615,18446744073709551616,-9223372036854775808,"
        "-9223372036854775809,123456789012345678901234567890,true,false,null,\"\"]",
        R"(["\"\\\/\b\f\n\r\t\u0041\u00e9\u20AC\ud83d\ude00\u0000"])",
        "[\"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF \xEF\xBF\xBF\"]",
        R"({"":{"":[]}, "a":{"a":1,"a":2}})",
    };
    for (const auto& text : texts) {
        expectSameAsLibrary(text);
    }
}

// Covers leading zeros, unfinished numbers, missing or extra separators, trailing text, bad
// escapes, lone surrogates, raw control characters in strings, overlong and surrogate UTF-8, code
// points above U+10FFFF, and cut or stray UTF-8 bytes.
TEST(HistoryJsonReader, RejectsWhatTheLibraryRejects) {
    // clang-format off
    const std::vector<std::string> texts = {
        "",           "   ",          "{",           "}",          "[1,]",         "{\"a\":1,}",     "[01]",
        "[-01]",      "[1.]",         "[.5]",        "[+1]",       "[1e]",         "[1e+]",          "[-]",
        "[--1]",      "[tru]",        "[nul]",       "[True]",     "{\"a\" 1}",    "{1:2}",          "{\"a\":}",
        "[1]x",       "[1] [2]",      "]",           "[}",         "{]",           "[1 2]",          "{\"a\":1 \"b\":2}",
        "\"\\x\"",    "\"\\u12\"",    "\"\\u12G4\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"",
        "\"\\ud800x\"", "\"a\tb\"",   "\"a\nb\"",    "\"abc",      "\"\xC0\x80\"", "\"\xC1\xBF\"",   "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",       "\"\xE2\x82\"", "\"\x80\"",  "\"\xFF\"",     "\"\xF5\x80\x80\x80\"", "'a'",
        "[1,,2]",     "{,}",          "nullnull",    "[NaN]",      "[Infinity]",   "[0x10]",
    };
    // clang-format on
    for (const auto& text : texts) {
        expectSameAsLibrary(text);
    }
}

TEST(HistoryJsonReader, AgreesWithTheLibraryOnEveryTruncationAndByteChange) {
    // Each prefix, from the empty text to the whole document, ends the input inside a different
    // token or between two.
    for (std::size_t length = 0; length <= kDocument.size(); ++length) {
        expectSameAsLibrary(kDocument.substr(0, length));
    }
    // 17 replacement bytes. kDocument is all ASCII, so the 0xC3 lead byte is never followed by a
    // continuation byte.
    const std::string replacements = "\"\\,:{}[]0-.eE x\x01\xC3";
    for (std::size_t i = 0; i < kDocument.size(); ++i) {
        for (char c : replacements) {
            std::string changed = kDocument;
            changed[i] = c;
            expectSameAsLibrary(changed);
        }
    }
}

// Every decimal must read as the same double as the library's, bit for
// bit: around the limits of exact digits (2^53) and exact powers of ten
// (10^22), with the point anywhere, and for many digit strings at random.
// Containers nest at most kMaxJsonDepth levels (a history's go four deep),
// however the text is cut into pieces. A text past the length limit is
// handed over cut to one byte more, yet still checked to its end.
TEST(HistoryJsonReader, BoundsTheNestingAndTheTextsHandedOver) {
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
    };
    // 1 << 20 bytes exceeds every text here, so that size hands each text over in one piece.
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
        SCOPED_TRACE(pieceSize);
        EXPECT_TRUE(ourEventsInPieces(nested(kMaxJsonDepth), pieceSize));
        EXPECT_FALSE(ourEventsInPieces(nested(kMaxJsonDepth + 1), pieceSize));
        EXPECT_FALSE(ourEventsInPieces(nested(100000), pieceSize));

        using Events = std::vector<std::string>;
        struct Case {
            std::string text;
            std::optional<Events> events;
        };
        // With a limit of 4 bytes, a text of up to 4 bytes comes through whole, and a longer one
        // is cut to 5 bytes counted in UTF-8. "abcdefgh" gives "abcde", and "étude, long" gives
        // é's two bytes plus "tud". A bad escape or byte after the cut still rejects the text.
        const Case cases[] = {
            {R"({"abcd":"wxyz"})", Events{"{", "kabcd", "swxyz", "}"}},
            {R"({"abcdefgh":"étude, long"})", Events{"{", "kabcde", "s\xc3\xa9tud", "}"}},
            {R"(["abcdefgh\x"])", std::nullopt},
            {"[\"abcdefgh\xff\"]", std::nullopt},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(ourEventsInPieces(c.text, pieceSize, 4), c.events);
        }
    }
}

TEST(HistoryJsonReader, ReadsEveryDecimalToTheLibrarysDouble) {
    std::vector<std::string> digitStrings = {"1",
                                             "5",
                                             "9",
                                             "17",
                                             "4503599627370497",
                                             "724203000",
                                             "9007199254740991",
                                             "9007199254740992",
                                             "9007199254740993",
                                             "18014398509481985",
                                             "12345678901234567890",
                                             "18446744073709551617"};
    // Xorshift with shifts 13, 7 and 17 from a fixed seed, so every run draws the same 300 digit
    // strings.
    std::uint64_t state = 88172645463325252ULL;  // a fixed xorshift sequence
    for (int i = 0; i < 300; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // state % 18 runs from 0 to 17, so each string keeps the first 1 to 18 digits.
        digitStrings.push_back(std::to_string(state).substr(0, 1 + state % 18));
    }
    std::string text = "[";
    for (const std::string& digits : digitStrings) {
        for (const int exponent : {-324, -300, -25, -23, -22, -21, -7, -1, 0, 1, 7, 15, 21, 22, 23, 25, 280}) {
            const std::string suffix = "e" + std::to_string(exponent);
            // For "17" with e-7 the four spellings are "17e-7", "1.70e-7", "-0.00017e-7" and
            // "17.5e-7".
            for (const std::string& number :
                 {digits + suffix, digits.substr(0, 1) + "." + digits.substr(1) + "0" + suffix,
                  "-0.000" + digits + suffix, digits + ".5" + suffix}) {
                text += number + ",";
            }
        }
        // Splits after half the digits and appends a 1: "17" gives "17.0" and "17.1".
        text += digits + ".0," + digits.substr(0, digits.size() / 2 + 1) + "." + digits.substr(digits.size() / 2 + 1) +
                "1,";
    }
    text += "0.0]";
    const auto expected = libraryEvents(text);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(ourEvents(text), expected);
    EXPECT_EQ(ourEventsInPieces(text, 7), expected);
}

TEST(HistoryJsonReader, NumbersBeyondADoubleAreRejectedAndTinyOnesReadAsZero) {
    // The library reads 1e400 as infinity, which no field can hold: this
    // reader refuses it. An underflow is just zero.
    EXPECT_FALSE(ourEvents("[1e400]").has_value());
    // About -1.2 × 10^309, past the largest double, so a negative overflow is refused like a
    // positive one.
    EXPECT_FALSE(ourEvents("[-123456789e301]").has_value());
    // "f0x0p+0" is %a for positive zero, so an underflow reads as +0 and is not rejected.
    EXPECT_EQ(ourEvents("[1e-400]"), (std::vector<std::string>{"[", "f0x0p+0", "]"}));
    EXPECT_EQ(ourEvents("[0.00000e-999999999999]"), (std::vector<std::string>{"[", "f0x0p+0", "]"}));
}

}  // namespace
}  // namespace zembo::history_json
