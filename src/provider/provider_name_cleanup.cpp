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


QStringList providerCandidates(const IPAPIResponse& answer) {
    QStringList candidates;
    for (const auto* field : {&answer.isp, &answer.org, &answer.asname}) {
        if (auto text = trimmedWhitespace(*field)) {
            candidates << *text;
        }
    }
    return candidates;
}

// The user-perceived characters of a text.
QStringList graphemes(const QString& text) {
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start) {
            out << text.mid(start, end - start);
        }
        start = end;
    }
    return out;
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
    return normalizeProviderName(candidates.first()).value_or(candidates.first());
}

std::optional<QString> normalizeProviderName(const QString& rawName) {
    for (const QString& segment : bracketedSegments(rawName)) {
        if (auto tidy = tidyProviderName(segment)) {
            return tidy;
        }
    }
    QString name = rawName;
    name.replace(QRegularExpression(QStringLiteral("\\[[^\\]]+\\]"), kUnicode), QStringLiteral(" "));
    for (const char* word : providerNoiseWords) {
        const QString pattern = QStringLiteral("(?i)\\b") + QRegularExpression::escape(QLatin1String(word)) +
                                QStringLiteral("\\b");
        name.replace(QRegularExpression(pattern, kUnicode), QStringLiteral(" "));
    }
    return tidyProviderName(name);
}

std::optional<QString> tidyProviderName(const QString& text) {
    QString tidy = text;
    tidy.replace(QLatin1Char('_'), QLatin1Char(' '));
    tidy.replace(QLatin1Char('-'), QLatin1Char(' '));
    // [A-Z] and [a-z] are the ASCII ranges on purpose: only registry-style
    // acronyms and camel case are split.
    tidy.replace(QRegularExpression(QStringLiteral("([A-Z]{2,})([A-Z][a-z])"), kUnicode), QStringLiteral("\\1 \\2"));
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
