/*
 * Tests withoutControlCharacters on a table of texts. The expected results show that control
 * characters and bidirectional embeddings, overrides and isolates are dropped. Tab, line breaks
 * and the Unicode separators each become one space, while direction marks, accents and characters
 * beyond the basic plane stay.
 */
#include "platform/text.h"

#include "qt_printers.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

// Builds a text from UTF-16 code units given by number, so the cases can name invisible or control
// characters exactly.
QString units(std::initializer_list<char16_t> codes) {
    QString text;
    for (const char16_t code : codes) {
        text += QChar(code);
    }
    return text;
}

// Note that "\r\t" gives two spaces: each character is replaced on its own, and runs are not
// merged.
TEST(WithoutControlCharactersTest, OutsideTextLosesControlsAndDirectionOverrides) {
    struct Case {
        const char* name;
        QString text;
        QString kept;
    };
    // clang-format off
    const Case cases[] = {
        {"plain text is kept", "Comcast Cable", "Comcast Cable"},
        {"escape sequence", "Evil\x1b[2J\x1b[31mISP", "Evil[2J[31mISP"},
        {"bell and NUL", QString("Acme") + QChar(0) + "\x07Net", "AcmeNet"},
        {"DEL and the C1 range", "A" + units({0x7f, 0x80, 0x9b, 0x9f}) + "B", "AB"},
        {"tab and line breaks become spaces", "two\nlines\r\ttab\v\f", "two lines  tab  "},
        {"next line and the Unicode separators", "a" + units({0x85}) + "b" + units({0x2028}) + "c" + units({0x2029}),
         "a b c "},
        {"right-to-left override", "Evil" + units({0x202e}) + "gnp.exe", "Evilgnp.exe"},
        {"every embedding, override and pop", units({0x202a, 0x202b, 0x202c, 0x202d, 0x202e}) + "x", "x"},
        {"every isolate", "y" + units({0x2066, 0x2067, 0x2068, 0x2069}), "y"},
        {"direction marks stay", "a" + units({0x200e}) + "1" + units({0x200f}), "a" + units({0x200e}) + "1" + units({0x200f})},
        {"no-break space and accents stay", QString::fromUtf8("Caf\u00e9\u00a0T\u00e9l\u00e9com"),
         QString::fromUtf8("Caf\u00e9\u00a0T\u00e9l\u00e9com")},
        {"characters beyond the basic plane stay", QString::fromUtf8("Kim\u2019s \U0001F4F1"),
         QString::fromUtf8("Kim\u2019s \U0001F4F1")},
        {"nothing left", units({0x1b, 0x202e, 0x00}), ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A text made only of removed characters gives an empty result, not a null one.
        EXPECT_EQ(withoutControlCharacters(c.text), c.kept);
    }
}

}  // namespace
}  // namespace zembo
