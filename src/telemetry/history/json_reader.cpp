#include "telemetry/history/json_reader.h"

#include "platform/bounded_json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace zembo::history_json {
namespace {

// A strict JSON reader (RFC 8259) that hands its events to a SAX handler
// exactly as the library's own parser does, but without the library
// lexer's per-character bookkeeping, which dominates reading a history of
// several years. Integers are read exactly (64-bit unsigned, or signed when
// negative, else floating); texts are checked to be well-formed UTF-8.
// The text may come in pieces: a token can span any number of them.
class Reader {
public:
    Reader(std::string_view text, const JsonPieces* pieces, nlohmann::json_sax<nlohmann::json>& sax,
           std::size_t maxTextBytes)
        : pieces_(pieces),
          pieceBegin_(text.data()),
          p_(text.data()),
          end_(text.data() + text.size()),
          sax_(sax),
          keptTextBytes_(maxTextBytes + 1) {}

    void run() {
        enum class Expect { value, valueOrEnd, key, keyOrEnd, afterValue };
        Expect expect = Expect::value;
        std::vector<char> open;  // '{' or '[' of each open container
        for (;;) {
            skipWhiteSpace();
            if (expect == Expect::afterValue) {
                if (open.empty()) {
                    if (p_ != end_) {
                        error("text after the value");
                    }
                    return;
                }
                const char c = next();
                if (c == ',') {
                    expect = open.back() == '{' ? Expect::key : Expect::value;
                } else if (c == '}' && open.back() == '{') {
                    open.pop_back();
                    accept(sax_.end_object());
                } else if (c == ']' && open.back() == '[') {
                    open.pop_back();
                    accept(sax_.end_array());
                } else {
                    error("expected ',' or the end of a container");
                }
                continue;
            }
            if (expect == Expect::key || expect == Expect::keyOrEnd) {
                if (expect == Expect::keyOrEnd && peek() == '}') {
                    ++p_;
                    open.pop_back();
                    accept(sax_.end_object());
                    expect = Expect::afterValue;
                    continue;
                }
                if (next() != '"') {
                    error("expected a key");
                }
                readString();
                finishText();
                accept(sax_.key(buffer_));
                skipWhiteSpace();
                if (next() != ':') {
                    error("expected ':'");
                }
                expect = Expect::value;
                continue;
            }
            // A value, or the end of an empty array.
            const char c = peek();
            if (expect == Expect::valueOrEnd && c == ']') {
                ++p_;
                open.pop_back();
                accept(sax_.end_array());
                expect = Expect::afterValue;
                continue;
            }
            expect = Expect::afterValue;
            if ((c == '{' || c == '[') && open.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
                error("nested too deeply");
            }
            switch (c) {
                case '{':
                    ++p_;
                    open.push_back('{');
                    accept(sax_.start_object(static_cast<std::size_t>(-1)));
                    expect = Expect::keyOrEnd;
                    break;
                case '[':
                    ++p_;
                    open.push_back('[');
                    accept(sax_.start_array(static_cast<std::size_t>(-1)));
                    expect = Expect::valueOrEnd;
                    break;
                case '"':
                    ++p_;
                    readString();
                    finishText();
                    accept(sax_.string(buffer_));
                    break;
                case 't':
                    literal("true");
                    accept(sax_.boolean(true));
                    break;
                case 'f':
                    literal("false");
                    accept(sax_.boolean(false));
                    break;
                case 'n':
                    literal("null");
                    accept(sax_.null());
                    break;
                default: readNumber(); break;
            }
        }
    }

private:
    [[noreturn]] void error(const char* problem) const {
        throw RecordCodingError("not JSON at byte " + std::to_string(consumed_ + (p_ - pieceBegin_)) + ": " + problem);
    }

    // Moves to the next non-empty piece once the current one is used up;
    // false at the end of the text.
    bool fill() {
        while (p_ == end_) {
            if (!pieces_) {
                return false;
            }
            const std::string_view piece = (*pieces_)();
            if (piece.empty()) {
                pieces_ = nullptr;
                return false;
            }
            consumed_ += end_ - pieceBegin_;
            pieceBegin_ = p_ = piece.data();
            end_ = piece.data() + piece.size();
        }
        return true;
    }

    // A handler may stop the reading by answering false.
    void accept(bool carryOn) const {
        if (!carryOn) {
            error("stopped by the reader");
        }
    }

    // Stops at the next other byte, or at the end of the text.
    void skipWhiteSpace() {
        do {
            while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) {
                ++p_;
            }
        } while (p_ == end_ && fill());
    }
    char peek() {
        if (p_ == end_ && !fill()) {
            error("unexpected end");
        }
        return *p_;
    }
    char next() {
        const char c = peek();
        ++p_;
        return c;
    }
    unsigned char nextByte() { return static_cast<unsigned char>(next()); }

    void literal(std::string_view word) {
        for (const char c : word) {
            if (p_ == end_ && !fill()) {
                error("invalid literal");
            }
            if (*p_ != c) {
                error("invalid literal");
            }
            ++p_;
        }
    }

    unsigned hexQuad() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = next();
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                error("invalid \\u escape");
            }
        }
        return value;
    }

    void appendCodePoint(unsigned cp) {
        if (cp < 0x80) {
            buffer_.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            buffer_.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            buffer_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            buffer_.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            buffer_.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            buffer_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            buffer_.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            buffer_.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            buffer_.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            buffer_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // One UTF-8 sequence whose first byte (0x80 or above) was just read.
    void copyUtf8Sequence(unsigned char lead) {
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        int continuation = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuation = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuation = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        } else {
            error("ill-formed UTF-8");
        }
        buffer_.push_back(static_cast<char>(lead));
        for (int i = 0; i < continuation; ++i) {
            const unsigned char byte = nextByte();
            if (byte < low || byte > high) {
                error("ill-formed UTF-8");
            }
            buffer_.push_back(static_cast<char>(byte));
            low = 0x80;
            high = 0xBF;
        }
    }

    // The high bit of each of eight bytes (in memory order, the first
    // lowest) that is a quote, a backslash, a control character or part of
    // a multi-byte sequence. Bytes after the first such byte may be marked
    // wrongly, but the lowest mark is always the first such byte: a borrow
    // only carries upwards from a byte that matched.
    static std::uint64_t plainTextEnds(std::uint64_t word) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
        const auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
        const std::uint64_t quote = hasZero(word ^ (kOnes * '"'));
        const std::uint64_t backslash = hasZero(word ^ (kOnes * '\\'));
        const std::uint64_t control = (word - kOnes * 0x20) & ~word & kHighs;
        return quote | backslash | control | (word & kHighs);
    }

    // The text of a string whose opening quote was just read, unescaped.
    void readString() {
        buffer_.clear();
        for (;;) {
            // Past the limit, the rest is read but not kept.
            if (buffer_.size() > keptTextBytes_) {
                buffer_.resize(keptTextBytes_);
            }
            const char* run = p_;
            // Eight bytes at a time, up to the first that ends the plain run.
            while (end_ - p_ >= 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, p_, 8);
                if (const std::uint64_t ends = plainTextEnds(word)) {
                    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
                    p_ += std::countr_zero(ends) / 8;
                    break;
                }
                p_ += 8;
            }
            // The last few bytes of a piece, one at a time.
            while (p_ != end_) {
                const auto byte = static_cast<unsigned char>(*p_);
                if (byte == '"' || byte == '\\' || byte < 0x20 || byte >= 0x80) {
                    break;
                }
                ++p_;
            }
            const std::size_t room = keptTextBytes_ - std::min(buffer_.size(), keptTextBytes_);
            buffer_.append(run, std::min(static_cast<std::size_t>(p_ - run), room));
            if (p_ == end_) {
                if (!fill()) {
                    error("unexpected end");
                }
                continue;  // the piece ended in plain text
            }
            const unsigned char byte = nextByte();
            if (byte == '"') {
                return;
            }
            if (byte < 0x20) {
                error("control character in a string");
            }
            if (byte >= 0x80) {
                copyUtf8Sequence(byte);
                continue;
            }
            switch (next()) {  // an escape
                case '"': buffer_.push_back('"'); break;
                case '\\': buffer_.push_back('\\'); break;
                case '/': buffer_.push_back('/'); break;
                case 'b': buffer_.push_back('\b'); break;
                case 'f': buffer_.push_back('\f'); break;
                case 'n': buffer_.push_back('\n'); break;
                case 'r': buffer_.push_back('\r'); break;
                case 't': buffer_.push_back('\t'); break;
                case 'u': {
                    unsigned cp = hexQuad();
                    if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        error("unpaired surrogate");
                    }
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (next() != '\\' || next() != 'u') {
                            error("unpaired surrogate");
                        }
                        const unsigned low = hexQuad();
                        if (low < 0xDC00 || low > 0xDFFF) {
                            error("unpaired surrogate");
                        }
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendCodePoint(cp);
                    break;
                }
                default: error("invalid escape");
            }
        }
    }

    // A text cut at the limit ends there, whatever followed the last run.
    void finishText() {
        if (buffer_.size() > keptTextBytes_) {
            buffer_.resize(keptTextBytes_);
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Integers up to 2^53 and powers of ten up to 10^22 are exact doubles.
    static constexpr std::uint64_t kExactInDouble = std::uint64_t{1} << 53;
    static constexpr long kExactPowersOfTen = 22;
    static constexpr std::array<double, kExactPowersOfTen + 1> kPowersOfTen = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

    static bool isNumberByte(char c) {
        static constexpr auto kTable = [] {
            std::array<bool, 256> table{};
            for (const char n : std::string_view("0123456789+-.eE")) {
                table[static_cast<unsigned char>(n)] = true;
            }
            return table;
        }();
        return kTable[static_cast<unsigned char>(c)];
    }

    // Most numbers (dates, byte counts, speeds) lie whole inside the piece,
    // with few digits and no exponent: they are read here in one pass,
    // straight from the piece, to the same value the general reading gives.
    // Anything else (a number at the piece's end, an exponent, more digits
    // than that reading takes exactly, a malformed number) is left to it,
    // from the number's start; returns whether the number was read.
    bool readPlainNumber() {
        const char* q = p_;
        const bool negative = q != end_ && *q == '-';
        if (negative) {
            ++q;
        }
        if (q == end_ || !isDigit(*q)) {
            return false;
        }
        // At most 19 digits are counted on: more wrap, and are left over.
        std::uint64_t significand = 0;
        long digits = 0;
        if (*q == '0') {
            ++q;
            ++digits;
        } else {
            for (; q != end_ && isDigit(*q); ++q, ++digits) {
                significand = significand * 10 + static_cast<std::uint64_t>(*q - '0');
            }
        }
        long fractionDigits = 0;
        const bool isInteger = q == end_ || *q != '.';
        if (!isInteger) {
            ++q;
            for (; q != end_ && isDigit(*q); ++q, ++fractionDigits) {
                significand = significand * 10 + static_cast<std::uint64_t>(*q - '0');
            }
            if (fractionDigits == 0) {
                return false;
            }
        }
        if (q == end_ || isNumberByte(*q) || digits + fractionDigits > 19) {
            return false;
        }
        if (isInteger) {
            constexpr std::uint64_t kLowestMagnitude = std::uint64_t{1} << 63;  // of the lowest signed value
            if (negative && significand > kLowestMagnitude) {
                return false;
            }
            p_ = q;
            accept(negative ? sax_.number_integer(static_cast<std::int64_t>(0 - significand))
                            : sax_.number_unsigned(significand));
            return true;
        }
        if (significand > kExactInDouble || fractionDigits > kExactPowersOfTen) {
            return false;
        }
        const double value = static_cast<double>(significand) / kPowersOfTen[static_cast<std::size_t>(fractionDigits)];
        numberText_.assign(p_, q);
        p_ = q;
        accept(sax_.number_float(negative ? -value : value, numberText_));
        return true;
    }

    // A number's bytes are gathered first (they may span pieces); anything
    // that may follow a number is none of them.
    void readNumber() {
        if (readPlainNumber()) {
            return;
        }
        numberText_.clear();
        do {
            const char* run = p_;
            while (p_ != end_ && isNumberByte(*p_)) {
                ++p_;
            }
            numberText_.append(run, static_cast<std::size_t>(p_ - run));
        } while (p_ == end_ && fill());
        if (numberText_.empty()) {
            error("invalid value");
        }
        const char* start = numberText_.data();
        const char* end = start + numberText_.size();
        const char* q = start;
        const bool negative = *q == '-';
        if (negative) {
            ++q;
        }
        if (q == end || !isDigit(*q)) {
            error("invalid value");
        }
        // Integer part: 0, or digits without a leading zero.
        const char* integerStart = q;
        if (*q == '0') {
            ++q;
        } else {
            while (q != end && isDigit(*q)) {
                ++q;
            }
        }
        const bool integerIsZero = *integerStart == '0';
        const long integerDigits = q - integerStart;
        bool isInteger = true;
        long fractionLeadingZeros = 0;
        const char* fractionStart = q;
        const char* fractionEnd = q;
        if (q != end && *q == '.') {
            isInteger = false;
            ++q;
            if (q == end || !isDigit(*q)) {
                error("invalid number");
            }
            bool seenNonZero = false;
            fractionStart = q;
            while (q != end && isDigit(*q)) {
                if (*q != '0') {
                    seenNonZero = true;
                } else if (!seenNonZero) {
                    ++fractionLeadingZeros;
                }
                ++q;
            }
            fractionEnd = q;
        }
        long exponent = 0;
        if (q != end && (*q == 'e' || *q == 'E')) {
            isInteger = false;
            ++q;
            bool negativeExponent = false;
            if (q != end && (*q == '+' || *q == '-')) {
                negativeExponent = *q == '-';
                ++q;
            }
            if (q == end || !isDigit(*q)) {
                error("invalid number");
            }
            while (q != end && isDigit(*q)) {
                exponent = std::min(exponent * 10 + (*q - '0'), 1000000L);
                ++q;
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
        }
        if (q != end) {
            error("invalid number");
        }
        if (isInteger) {
            if (negative) {
                std::int64_t value = 0;
                if (std::from_chars(start, end, value).ec == std::errc()) {
                    accept(sax_.number_integer(value));
                    return;
                }
            } else {
                std::uint64_t value = 0;
                if (std::from_chars(start, end, value).ec == std::errc()) {
                    accept(sax_.number_unsigned(value));
                    return;
                }
            }
            // Beyond 64 bits: read as floating, like the library does.
        }
        // Most numbers in a history (dates, speeds) have few digits and a
        // small exponent. Then the digits and the power of ten are both
        // exact doubles, and one multiplication or division rounds once,
        // correctly: the same double as the full conversion below.
        const long fractionDigits = fractionEnd - fractionStart;
        const long decimalExponent = exponent - fractionDigits;
        if (integerDigits + fractionDigits <= 19 && decimalExponent >= -kExactPowersOfTen &&
            decimalExponent <= kExactPowersOfTen) {
            // At most 19 digits: no overflow.
            std::uint64_t significand = 0;
            for (const char* d = integerStart; d != integerStart + integerDigits; ++d) {
                significand = significand * 10 + static_cast<std::uint64_t>(*d - '0');
            }
            for (const char* d = fractionStart; d != fractionEnd; ++d) {
                significand = significand * 10 + static_cast<std::uint64_t>(*d - '0');
            }
            if (significand <= kExactInDouble) {
                const auto digitsValue = static_cast<double>(significand);
                const double value = decimalExponent < 0
                                         ? digitsValue / kPowersOfTen[static_cast<std::size_t>(-decimalExponent)]
                                         : digitsValue * kPowersOfTen[static_cast<std::size_t>(decimalExponent)];
                accept(sax_.number_float(negative ? -value : value, numberText_));
                return;
            }
        }
        const char* digits = negative ? start + 1 : start;
        double value = 0.0;
        const auto result = std::from_chars(digits, end, value);
        if (result.ec == std::errc::result_out_of_range) {
            // Too small to represent reads as zero; too large is an error.
            const long magnitude = (integerIsZero ? -fractionLeadingZeros : integerDigits) + exponent;
            if (magnitude > 0) {
                error("number out of range");
            }
            value = 0.0;
        } else if (result.ec != std::errc() || result.ptr != end) {
            error("invalid number");
        }
        accept(sax_.number_float(negative ? -value : value, numberText_));
    }

    const JsonPieces* pieces_;
    std::ptrdiff_t consumed_ = 0;  // bytes of the pieces before this one
    const char* pieceBegin_;
    const char* p_;
    const char* end_;
    nlohmann::json_sax<nlohmann::json>& sax_;
    std::string buffer_;
    std::string numberText_;
    std::size_t keptTextBytes_;  // the longest text handed over
};

}  // namespace

void parseJson(std::string_view text, nlohmann::json_sax<nlohmann::json>& sax, std::size_t maxTextBytes) {
    Reader(text, nullptr, sax, maxTextBytes).run();
}

void parseJson(const JsonPieces& pieces, nlohmann::json_sax<nlohmann::json>& sax, std::size_t maxTextBytes) {
    Reader({}, &pieces, sax, maxTextBytes).run();
}

}  // namespace zembo::history_json
