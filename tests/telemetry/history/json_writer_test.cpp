// The history file's JSON writer: texts escaped exactly as the JSON library
// escapes their UTF-8 and numbers in the file's fixed forms, so that a file
// read and written again keeps its bytes.
#include "telemetry/history/json_writer.h"

#include "telemetry/history/store_records.h"

#include <charconv>
#include <gtest/gtest.h>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zembo::history_json {
namespace {

std::string written(const QString& text) {
    JsonWriter writer;
    writer.beginArray();
    writer.value(text);
    writer.beginObject();
    writer.key(text);
    writer.value(true);
    writer.endObject();
    writer.endArray();
    return std::string(writer.text());
}

TEST(JsonWriter, TextsAreEscapedAsTheJsonLibraryEscapesTheirUtf8) {
    // Plain runs of several lengths with the character to escape or convert
    // at the start, inside and at the end of a run of eight.
    const QString plain8 = QStringLiteral("day:2026");
    // clang-format off
    const std::vector<QString> texts = {
        QString(),
        QStringLiteral("08"),
        plain8,
        plain8 + plain8,
        plain8 + QStringLiteral("-12-14:23"),
        plain8 + QStringLiteral("\""),
        QStringLiteral("\\") + plain8,
        QStringLiteral("day:202\n6-1"),
        QString(QChar(0x01)) + QStringLiteral("a\tb\rc\bd\fe") + QChar(0x1f) + QChar(0x7f),
        plain8 + QStringLiteral("|café central"),
        // Plain runs resume after each character to escape or convert.
        QStringLiteral("wifi|home") + QChar(0x1f) + plain8 + plain8 + QStringLiteral("\"\n") + plain8 +
            QStringLiteral("é") + plain8 + QStringLiteral("€x"),
        QStringLiteral("Wifi • Café \"Zoë\" \\ ⚡ ok"),
        QStringLiteral("ÿĀ߿ࠀ￿"),  // the edges of two- and three-byte UTF-8
        plain8 + QString::fromUtf8("\xF0\x9F\x98\x80") + plain8,  // a pair of surrogates
        plain8 + QChar(0xD800) + QStringLiteral("a"),              // halves of a pair alone
        QStringLiteral("b") + QChar(0xDC00),
    };
    // clang-format on
    for (const QString& text : texts) {
        const std::string expected = nlohmann::json(text.toStdString()).dump();
        EXPECT_EQ(written(text), "[" + expected + ",{" + expected + ":true}]") << text.toStdString();
    }
}

TEST(JsonWriter, NumbersKeepTheFilesForms) {
    struct Case {
        double value;
        const char* text;
    };
    // Shortest text that reads back the same; a whole number keeps ".0".
    const Case cases[] = {{5.0, "5.0"},
                          {0.1, "0.1"},
                          {-0.0, "-0.0"},
                          {794878200.0, "794878200.0"},
                          {794878200.25, "794878200.25"},
                          {1e22, "1e+22"},
                          {1.5e-06, "1.5e-06"},
                          {123456789012345680000.0, "123456789012345683968.0"},
                          {-2.2250738585072014e-308, "-2.2250738585072014e-308"}};
    for (const Case& c : cases) {
        JsonWriter writer;
        writer.value(c.value, "rate");
        EXPECT_EQ(writer.text(), c.text);
    }

    JsonWriter writer;
    writer.beginArray();
    writer.value(std::numeric_limits<std::uint64_t>::max());
    writer.value(std::numeric_limits<std::int64_t>::min());
    writer.value(false);
    writer.endArray();
    EXPECT_EQ(writer.text(), "[18446744073709551615,-9223372036854775808,false]");

    EXPECT_THROW(writer.value(std::numeric_limits<double>::infinity(), "rate"), RecordCodingError);
    EXPECT_THROW(writer.value(std::numeric_limits<double>::quiet_NaN(), "rate"), RecordCodingError);
}

// Whole numbers (dates above all) take a shorter road than other numbers;
// it must end at the same text: digits and ".0", or the exponent form where
// that is shorter ("1e+05", "1.2e+07") and not where it only ties ("10000").
TEST(JsonWriter, WholeNumbersReadAsTheGeneralShortestForm) {
    const auto general = [](double value) {
        char buffer[64];
        std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
        if (text.find_first_of(".e") == std::string::npos) {
            text += ".0";
        }
        return text;
    };
    std::vector<double> values = {1,
                                  10000,
                                  100000,
                                  120000,
                                  12000000,
                                  794878200,
                                  800000000,
                                  123456789012345,
                                  9007199254740991.0,
                                  9007199254740992.0,
                                  9007199254740994.0,
                                  1e16,
                                  1e22};
    for (const double significand : {1.0, 7.0, 12.0, 120.0, 7948782.0, 123456789.0}) {
        for (double scale = 1; significand * scale < 1e17; scale *= 10) {
            values.push_back(significand * scale);
        }
    }
    for (const double value : values) {
        for (const double signed_ : {value, -value}) {
            JsonWriter writer;
            writer.value(signed_, "date");
            EXPECT_EQ(writer.text(), general(signed_));
        }
    }
}

// Numbers with a few decimal places (speeds, their totals) take a shorter
// road too; it must end at the general shortest text, decimal for decimal,
// and leave every other number to the general conversion.
TEST(JsonWriter, DecimalsReadAsTheGeneralShortestForm) {
    const auto general = [](double value) {
        char buffer[64];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    };
    std::vector<double> values = {
        1.5,        7.25, 42.125, 7.05,      1.000001,         9.999999, 1.0000001, 999999999.5,   999999999.999999,
        123456.789, 0.5,  0.999,  1e9 + 0.5, 3.14159265358979, 1e-7 + 1, 100.0625,  65536.00390625};
    for (const double near : {42.5, 7.05, 1.000001}) {
        values.push_back(std::nextafter(near, 0.0));
        values.push_back(std::nextafter(near, 1e10));
    }
    // Integers over a power of ten in every place count, and plain doubles.
    std::mt19937_64 random(20261215);
    constexpr double kScales[] = {10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
    for (int i = 0; i < 20000; ++i) {
        const double scale = kScales[random() % std::size(kScales)];
        values.push_back(static_cast<double>(random() % 2000000000000ULL) / scale);
        values.push_back(std::uniform_real_distribution<double>(0.5, 2e9)(random));
    }
    for (const double value : values) {
        for (const double signed_ : {value, -value}) {
            JsonWriter writer;
            writer.value(signed_, "rate");
            std::string expected = general(signed_);
            if (expected.find_first_of(".e") == std::string::npos) {
                expected += ".0";
            }
            ASSERT_EQ(writer.text(), expected) << signed_;
        }
    }
}

// Writes `count` records labelled from `label` in pieces of 64 bytes; returns
// the pieces and, in expected, the whole text they must make.
std::vector<std::string> writeRecords(const QString& label, int count, std::string& expected,
                                      JsonWriterMemory* memory = nullptr) {
    std::vector<std::string> pieces;
    JsonWriter writer([&pieces](std::string_view piece) { pieces.emplace_back(piece); }, 64, memory);
    writer.beginObject();
    writer.key("records");
    writer.beginArray();
    expected = R"({"records":[)";
    for (int i = 0; i < count; ++i) {
        const QString text = label.arg(i);
        writer.beginObject();
        writer.key("label");
        writer.value(text);
        writer.endObject();
        expected += (i ? "," : "") + std::string(R"({"label":")") + text.toStdString() + "\"}";
    }
    writer.endArray();
    writer.endObject();
    writer.flush();
    expected += "]}";
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string whole;
    for (const std::string& piece : pieces) {
        EXPECT_EQ(piece.back(), '}');
        whole += piece;
    }
    return whole;
}

TEST(JsonWriter, PiecesEndWithAnObjectAndMakeTheWholeText) {
    std::string expected;
    const std::vector<std::string> pieces = writeRecords(QStringLiteral("label %1 • é"), 40, expected);
    ASSERT_GT(pieces.size(), 5u);
    EXPECT_EQ(joined(pieces), expected);
}

// Memory kept from one writer to the next: a record longer than a piece
// grows it, and a later, shorter text written in the same bytes still comes
// out whole and alone.
TEST(JsonWriter, MemoryKeptBetweenWritersCarriesNoTextOver) {
    JsonWriterMemory memory;
    std::string expected;
    const QString longLabel = QString(300, QLatin1Char('x')) + QStringLiteral(" %1");
    EXPECT_EQ(joined(writeRecords(longLabel, 3, expected, &memory)), expected);
    ASSERT_NE(memory.bytes, nullptr);
    EXPECT_GT(memory.capacity, 300u);
    const char* const kept = memory.bytes.get();

    const std::vector<std::string> pieces = writeRecords(QStringLiteral("n%1"), 40, expected, &memory);
    ASSERT_GT(pieces.size(), 5u);
    EXPECT_EQ(joined(pieces), expected);
    EXPECT_EQ(memory.bytes.get(), kept);
}

}  // namespace
}  // namespace zembo::history_json
