#include "telemetry/history/json_writer.h"

#include "telemetry/history/store_records.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zembo::history_json {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// The longest text of one escaped byte ("\u001f").
constexpr std::size_t kLongestEscape = 6;

// Writes one byte of UTF-8 text, escaped as JSON wants it.
char* escapeByte(char* p, unsigned char byte) {
    if (byte >= 0x20 && byte != '"' && byte != '\\') {
        *p++ = static_cast<char>(byte);
        return p;
    }
    *p++ = '\\';
    switch (byte) {
        case '"': *p++ = '"'; break;
        case '\\': *p++ = '\\'; break;
        case '\b': *p++ = 'b'; break;
        case '\f': *p++ = 'f'; break;
        case '\n': *p++ = 'n'; break;
        case '\r': *p++ = 'r'; break;
        case '\t': *p++ = 't'; break;
        default:
            *p++ = 'u';
            *p++ = '0';
            *p++ = '0';
            *p++ = kHex[byte >> 4];
            *p++ = kHex[byte & 0xF];
    }
    return p;
}

bool isPlain(char16_t c) { return c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\'; }

// Copies the leading run of characters that are printable ASCII needing no
// escape, one byte each; returns how many were copied.
std::size_t copyPlainAscii(const char16_t* from, std::size_t count, char* to) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight characters at a time: every one in 0x20..0x7f and neither a
    // quote nor a backslash (as signed 16-bit values, 0x8000 and above are
    // negative and so fail the first test).
    const __m128i belowPlain = _mm_set1_epi16(0x1f);
    const __m128i abovePlain = _mm_set1_epi16(0x80);
    const __m128i quote = _mm_set1_epi16('"');
    const __m128i backslash = _mm_set1_epi16('\\');
    for (; i + 8 <= count; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi16(chars, belowPlain), _mm_cmplt_epi16(chars, abovePlain));
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi16(chars, quote), _mm_cmpeq_epi16(chars, backslash));
        if (_mm_movemask_epi8(_mm_andnot_si128(special, inRange)) != 0xFFFF) {
            break;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(chars, chars));
    }
#endif
    for (; i < count && isPlain(from[i]); ++i) {
        to[i] = static_cast<char>(from[i]);
    }
    return i;
}

// Dates and many rates are whole numbers. Those below 2^53 are written
// here from their integer digits plus ".0", which is what the shortest form
// comes to, unless an exponent form is shorter ("8e+08"): that, like every
// other number, is left to the general conversion. Returns the end of the
// text, or null.
char* writeWholeNumber(double number, char* to) {
    constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
    if (!(number > -kExactIntegers && number < kExactIntegers) || number == 0 || std::trunc(number) != number) {
        return nullptr;
    }
    char* end = std::to_chars(to, to + 20, static_cast<std::int64_t>(number)).ptr;
    const auto digits = end - (*to == '-' ? to + 1 : to);
    std::ptrdiff_t zeros = 0;
    while (end[-1 - zeros] == '0') {
        ++zeros;
    }
    // "d.ddde+XX": the exponent of a number below 2^53 has two digits.
    const auto significant = digits - zeros;
    if (significant + (significant > 1 ? 1 : 0) + 4 < digits) {
        return nullptr;
    }
    *end++ = '.';
    *end++ = '0';
    return end;
}

// Speeds and their totals mostly have a few decimals ("42.5", "7.25"). A
// number of at least 1 and below 10^9, not whole, that is the double nearest to
// an integer over 10^k, k at most 6, is written here as that decimal: it is
// the shortest text that reads back the same (the double is closer to it
// than to any other decimal of k places, and no shorter one reaches it, as
// the smallest such k is taken), and for a number of at least 1 the plain
// form is always shorter than the exponent form. Returns the end of the
// text, or null for any other number.
char* writeShortDecimal(double number, char* to) {
    const double magnitude = std::fabs(number);
    // Whole numbers have their own road (and may need the exponent form).
    if (!(magnitude >= 1.0 && magnitude < 1e9) || std::trunc(magnitude) == magnitude) {
        return nullptr;
    }
    constexpr double kScales[] = {10.0, 100.0, 1e3, 1e4, 1e5, 1e6};
    for (std::size_t places = 1; places <= std::size(kScales); ++places) {
        const double scale = kScales[places - 1];
        const double scaled = std::nearbyint(magnitude * scale);
        if (scaled / scale != magnitude) {
            continue;
        }
        const auto digits = static_cast<std::uint64_t>(scaled);
        const auto unit = static_cast<std::uint64_t>(scale);
        if (number < 0) {
            *to++ = '-';
        }
        to = std::to_chars(to, to + 10, digits / unit).ptr;
        *to++ = '.';
        // The fraction with its leading zeros: "7.05" has the places "05".
        std::uint64_t fraction = digits % unit;
        for (std::size_t place = places; place-- > 0;) {
            to[place] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        return to + places;
    }
    return nullptr;
}

}  // namespace

void JsonWriter::grow(std::size_t atLeast) {
    if (atLeast <= capacity_) {
        return;
    }
    const std::size_t capacity = std::max(atLeast, capacity_ + capacity_ / 2);
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ != 0) {
        std::memcpy(buffer.get(), buffer_.get(), size_);
    }
    buffer_ = std::move(buffer);
    capacity_ = capacity;
}

void JsonWriter::appendEscaped(std::string_view utf8) {
    char* p = room(utf8.size() * kLongestEscape + 2);
    *p++ = '"';
    for (const char byte : utf8) {
        p = escapeByte(p, static_cast<unsigned char>(byte));
    }
    *p++ = '"';
    end(p);
}

void JsonWriter::appendEscaped(const QString& text) {
    // Most texts (window keys, labels) are printable ASCII that needs no
    // escape: runs of it go straight into the buffer, eight characters at a
    // time. The rest (a per-network key's separator, non-ASCII names) become
    // escaped UTF-8 here as well, through Qt's own conversion only when they
    // hold surrogates.
    const auto* chars = reinterpret_cast<const char16_t*>(text.constData());
    const auto count = static_cast<std::size_t>(text.size());
    const std::size_t start = size_;
    // A character of the BMP takes at most three bytes of UTF-8, one below
    // 0x20 at most six of escape.
    char* p = room(count * kLongestEscape + 2);
    *p++ = '"';
    for (std::size_t i = 0;;) {
        const std::size_t plain = copyPlainAscii(chars + i, count - i, p);
        p += plain;
        i += plain;
        if (i == count) {
            break;
        }
        const char16_t c = chars[i++];
        if (c < 0x80) {
            p = escapeByte(p, static_cast<unsigned char>(c));
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c < 0xE000) {
            // Pairs (and any unpaired half) as Qt converts them.
            size_ = start;
            const QByteArray bytes = text.toUtf8();
            appendEscaped(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            return;
        } else {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *p++ = '"';
    end(p);
}

void JsonWriter::key(const QString& name) {
    end(comma(room(1)));
    appendEscaped(name);
    char* p = room(1);
    *p++ = ':';
    end(p);
    needComma_ = false;
}

void JsonWriter::value(std::string_view text) {
    end(comma(room(1)));
    appendEscaped(text);
    needComma_ = true;
}

void JsonWriter::value(const QString& text) {
    end(comma(room(1)));
    appendEscaped(text);
    needComma_ = true;
}

void JsonWriter::value(bool flag) {
    char* p = comma(room(6));
    const std::string_view text = flag ? "true" : "false";
    std::memcpy(p, text.data(), text.size());
    end(p + text.size());
    needComma_ = true;
}

void JsonWriter::value(std::uint64_t number) {
    constexpr std::size_t kDigits = 20;
    char* p = comma(room(kDigits + 1));
    end(std::to_chars(p, p + kDigits, number).ptr);
    needComma_ = true;
}

void JsonWriter::value(std::int64_t number) {
    constexpr std::size_t kDigits = 20;  // with the sign
    char* p = comma(room(kDigits + 1));
    end(std::to_chars(p, p + kDigits, number).ptr);
    needComma_ = true;
}

void JsonWriter::value(double number, const char* field) {
    if (!std::isfinite(number)) {
        failField(field, "not a finite number");
    }
    // The shortest text that reads back as the same double; a whole number
    // keeps a ".0" so the text says it is a floating-point value.
    constexpr std::size_t kLongest = 24;  // "-2.2250738585072014e-308"
    char* p = comma(room(kLongest + 3));
    char* const start = p;
    if (char* whole = writeWholeNumber(number, p)) {
        end(whole);
        needComma_ = true;
        return;
    }
    if (char* decimal = writeShortDecimal(number, p)) {
        end(decimal);
        needComma_ = true;
        return;
    }
    p = std::to_chars(p, p + kLongest, number).ptr;
    if (std::none_of(start, p, [](char c) { return c == '.' || c == 'e'; })) {
        *p++ = '.';
        *p++ = '0';
    }
    end(p);
    needComma_ = true;
}

}  // namespace zembo::history_json
