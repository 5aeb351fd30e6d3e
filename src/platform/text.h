#pragma once

#include <QString>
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

}  // namespace zembo
