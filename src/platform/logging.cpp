/*
 * Defines the program's logging category, which shows info and above, and makes text safe to print
 * on a terminal. escapeControlCharacters turns newline, tab and carriage return into backslash
 * escapes and every other C0, DEL or C1 code into a two-digit hex escape. printLine escapes text,
 * writes it as UTF-8 and flushes it.
 */
#include "platform/logging.h"

#include <cstdio>

namespace zembo {

// Debug lines stay out of the terminal unless asked for (QT_LOGGING_RULES="zembo.debug=true").
Q_LOGGING_CATEGORY(zemboLog, "zembo", QtInfoMsg)

QString escapeControlCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\n') {
            out += QLatin1String("\\n");
        } else if (u == '\t') {
            out += QLatin1String("\\t");
        } else if (u == '\r') {
            out += QLatin1String("\\r");
        } else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0)) {
            // For example ESC (0x1b) becomes the four characters \x1b, and 0x9b becomes \x9b.
            out += QStringLiteral("\\x%1").arg(static_cast<unsigned>(u), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

void printLine(const QString& text) {
    const QByteArray bytes = escapeControlCharacters(text).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace zembo
