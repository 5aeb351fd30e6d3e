#pragma once

#include <QString>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <optional>

namespace zembo {

// A text without leading and trailing white space and line breaks (the
// Unicode white-space set, as QChar::isSpace has it), or nothing when
// nothing remains.
inline std::optional<QString> trimmedWhitespace(const QString& text) {
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

inline std::optional<QString> trimmedWhitespace(const std::optional<QString>& text) {
    return text ? trimmedWhitespace(*text) : std::nullopt;
}

// Whether the character is one of the bidirectional embedding, override
// and isolate characters (U+202A to U+202E, U+2066 to U+2069). Each one
// reorders the text after it, up to its closing character or the end of the
// paragraph: an unclosed one in a name reaches into what is drawn or pasted
// after the name.
inline bool isDirectionalFormatting(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// Outside text (web answers, names) as it may be shown, copied or kept: the
// C0 and C1 control characters and DEL go, except that a tab or a line break
// (U+0009 to U+000D, U+0085, U+2028, U+2029) becomes one space so the words
// on either side stay apart; the directional formatting characters go too.
// The left-to-right and right-to-left marks (U+200E, U+200F) stay:
// right-to-left names need them to place digits and punctuation, and unlike
// the characters removed a mark neither reverses letters nor opens a scope
// that reaches past the name.
inline QString withoutControlCharacters(const QString& text) {
    const auto isBreak = [](char16_t u) { return (u >= 0x09 && u <= 0x0d) || u == 0x85 || u == 0x2028 || u == 0x2029; };
    const auto isControl = [](char16_t u) { return u < 0x20 || (u >= 0x7f && u < 0xa0); };
    const auto touched = [&](QChar c) {
        const char16_t u = c.unicode();
        return isBreak(u) || isControl(u) || isDirectionalFormatting(c);
    };
    if (std::none_of(text.cbegin(), text.cend(), touched)) {
        return text;
    }
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isBreak(u)) {
            kept += QLatin1Char(' ');
        } else if (!isControl(u) && !isDirectionalFormatting(c)) {
            kept += c;
        }
    }
    return kept;
}

// The user-perceived characters (grapheme clusters) of a text, in order.
inline QStringList graphemes(const QString& text) {
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start) result << text.mid(start, end - start);
        start = end;
    }
    return result;
}

}  // namespace zembo
