#include "provider/provider_name_cleanup.h"

#include "platform/text.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace zembo {
namespace {

// Registry names come from anywhere in the world: word boundaries, case
// folding and white space must follow Unicode, not ASCII.
constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

// White space as the names' original matching rules define it: tab, line
// feed, form feed, carriage return and the Unicode separators.
const QString kWhiteSpaceRun = QStringLiteral("[\\t\\n\\f\\r\\p{Z}]+");

// No registry name comes near this; anything longer is cut before it is
// cleaned, so a forged answer cannot make the cleanup take long.
constexpr qsizetype kMaxCleanedNameLength = 256;

QString boundedName(const QString& name) {
    if (name.size() <= kMaxCleanedNameLength) {
        return name;
    }
    qsizetype length = kMaxCleanedNameLength;
    if (name.at(length - 1).isHighSurrogate()) {
        --length;  // never half a character
    }
    return name.left(length);
}

bool isAsciiUpper(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool isAsciiLower(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }

// What replacing "([A-Z]{2,})([A-Z][a-z])" by "$1 $2" does, in one pass: a
// run of three or more ASCII capitals followed by an ASCII lower-case letter
// is split before its last capital. The pattern itself backtracks over every
// run of capitals, which takes time growing with the square of its length.
QString splitAcronymsFromWords(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (!isAsciiUpper(text.at(i))) {
            out += text.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < size && isAsciiUpper(text.at(end))) {
            ++end;
        }
        if (end - i >= 3 && end < size && isAsciiLower(text.at(end))) {
            out += QStringView(text).sliced(i, end - i - 1);
            out += QLatin1Char(' ');
            out += text.at(end - 1);
        } else {
            out += QStringView(text).sliced(i, end - i);
        }
        i = end;
    }
    return out;
}

QStringList providerCandidates(const IPAPIResponse& answer) {
    QStringList candidates;
    for (const auto* field : {&answer.isp, &answer.org, &answer.asname}) {
        if (auto text = trimmedWhitespace(*field)) {
            candidates << *text;
        }
    }
    return candidates;
}

QString capitaliseWord(const QString& word) {
    const QStringList characters = graphemes(word);
    if (characters.size() < 5 && word.toUpper() == word) {
        return word;  // an acronym, a number or a punctuation mark
    }
    if (characters.isEmpty()) {
        return word;
    }
    return characters.first().toUpper() + word.mid(characters.first().size()).toLower();
}

}  // namespace

QString providerSearchText(const IPAPIResponse& answer) {
    return providerCandidates(answer).join(QLatin1Char(' ')).toLower();
}

bool isRelayProvider(const IPAPIResponse& answer) {
    if (answer.proxy.value_or(false)) {
        return true;
    }
    if (!answer.hosting.value_or(false)) {
        return false;
    }
    const QString text = providerSearchText(answer);
    for (const char* keyword : relayKeywords) {
        if (text.contains(QLatin1String(keyword))) {
            return true;
        }
    }
    return false;
}

QString relayDisplayName(const IPAPIResponse& answer) {
    const QString text = providerSearchText(answer);
    for (const char* marker : {"icloud", "private relay", "apple"}) {
        if (text.contains(QLatin1String(marker))) {
            return QStringLiteral("Private Relay");
        }
    }
    return QStringLiteral("Relay / VPN");
}

QString providerDisplayName(const IPAPIResponse& answer, const QString& fallbackName) {
    QStringList candidates = providerCandidates(answer);
    if (candidates.isEmpty()) {
        const QString fallback = fallbackName.trimmed();
        if (fallback.isEmpty()) {
            return fallbackName;
        }
        candidates << fallback;
    }
    const QString candidate = boundedName(candidates.first());
    return normalizeProviderName(candidate).value_or(candidate);
}

std::optional<QString> normalizeProviderName(const QString& rawName) {
    const QString bounded = boundedName(rawName);
    for (const QString& segment : bracketedSegments(bounded)) {
        if (auto tidy = tidyProviderName(segment)) {
            return tidy;
        }
    }
    QString name = bounded;
    name.replace(QRegularExpression(QStringLiteral("\\[[^\\]]+\\]"), kUnicode), QStringLiteral(" "));
    for (const char* word : providerNoiseWords) {
        // Whole words, where a combining mark belongs to the word it follows:
        // "Service" followed by U+0301 is not the noise word, and removing it
        // would leave the mark on its own.
        const QString pattern = QStringLiteral("(?i)(?<![\\w\\p{M}])") +
                                QRegularExpression::escape(QLatin1String(word)) + QStringLiteral("(?![\\w\\p{M}])");
        name.replace(QRegularExpression(pattern, kUnicode), QStringLiteral(" "));
    }
    return tidyProviderName(name);
}

std::optional<QString> tidyProviderName(const QString& text) {
    QString tidy = boundedName(text);
    tidy.replace(QLatin1Char('_'), QLatin1Char(' '));
    tidy.replace(QLatin1Char('-'), QLatin1Char(' '));
    // [A-Z] and [a-z] are the ASCII ranges on purpose: only registry-style
    // acronyms and camel case are split.
    tidy = splitAcronymsFromWords(tidy);
    tidy.replace(QRegularExpression(QStringLiteral("([a-z])([A-Z])"), kUnicode), QStringLiteral("\\1 \\2"));
    tidy.replace(QRegularExpression(kWhiteSpaceRun, kUnicode), QStringLiteral(" "));
    tidy = tidy.trimmed();
    if (tidy.isEmpty()) {
        return std::nullopt;
    }
    QStringList words = tidy.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words) {
        word = capitaliseWord(word);
    }
    const QString result = words.join(QLatin1Char(' ')).trimmed();
    if (result.isEmpty()) {
        return std::nullopt;
    }
    return result;
}

QStringList bracketedSegments(const QString& text) {
    QStringList segments;
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]]+)\\]"));
    if (!bracketed.isValid()) {
        return segments;
    }
    auto it = bracketed.globalMatch(text);
    while (it.hasNext()) {
        segments << it.next().captured(1);
    }
    return segments;
}

}  // namespace zembo
