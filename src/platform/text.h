#pragma once

#include <QString>
#include <QStringList>
#include <QTextBoundaryFinder>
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
