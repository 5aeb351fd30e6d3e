/*
 * Turns raw network names into shown names and persistent identity keys, and tells placeholder
 * names from real ones. Kind prefixes such as "Wifi • " are matched grapheme by grapheme after
 * case and diacritic folding, and cleanNetworkName strips at most one of them, falling back to
 * "Current network" when nothing is left. isGenericNetworkName, networkIdentityKey and the
 * per-name NameFacts all build on that cleaned form, so changing the prefix list or the folding
 * changes the stored keys. A one-entry memo in cleanNetworkName and a bounded hash in nameFacts,
 * both per thread, keep repeated lookups of the same names cheap.
 */
#include "telemetry/network/network_naming.h"

#include "platform/text.h"
#include "telemetry/history/store_records.h"
#include "telemetry/network/network_context.h"

#include <QHash>
#include <QTextBoundaryFinder>
#include <vector>

namespace zembo {
namespace {

// cleanedName returns this when nothing is left, and isGenericNetworkName tests for equality with
// it, so a name that is literally "Current network" is generic too.
const QString kCurrentNetwork = QStringLiteral("Current network");

qsizetype graphemeCount(const QString& text) { return graphemes(text).size(); }

// The text without its first `count` grapheme clusters.
QString dropGraphemes(const QString& text, qsizetype count) {
    // Each toNextBoundary call passes one grapheme cluster. Asking for more clusters than the text
    // has gives an empty string; for example, dropping 3 from "ab" gives "".
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1) {
            return QString();
        }
        position = next;
    }
    return text.mid(position);
}

bool isGraphemeBoundary(const QString& text, qsizetype position) {
    if (position <= 0 || position >= text.size()) {
        return true;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

// Case folded, decomposed, combining marks dropped: the form in which two
// texts compare equal ignoring case and diacritics.
QString foldCaseAndDiacritics(const QString& text) {
    const QString decomposed = text.toCaseFolded().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        // Decomposition splits "é" into "e" plus a non-spacing mark, so "Café" and "CAFE" both
        // fold to "cafe".
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing) {
            continue;
        }
        out += c;
    }
    return out;
}

// The label prefixes in their folded form, with their length in characters.
struct FoldedPrefix {
    QString folded;
    qsizetype graphemeCount = 0;
};

const std::vector<FoldedPrefix>& foldedLabelPrefixes() {
    // Built once, in networkLabelPrefixes order, so longer forms are still tried first. The
    // grapheme count comes from the unfolded prefix because dropGraphemes cuts the unfolded text.
    static const std::vector<FoldedPrefix> prefixes = [] {
        std::vector<FoldedPrefix> folded;
        for (const QString& prefix : networkLabelPrefixes()) {
            folded.push_back({foldCaseAndDiacritics(prefix), graphemeCount(prefix)});
        }
        return folded;
    }();
    return prefixes;
}

// The characters of a text, each folded on first use.
class FoldedCharacters {
public:
    explicit FoldedCharacters(const QString& text) : characters_(graphemes(text)) {}
    qsizetype size() const { return characters_.size(); }
    // Folds on demand up to index i and keeps the results, so cleanedName folds each grapheme at
    // most once across all the prefixes it tries.
    const QString& at(qsizetype i) {
        while (static_cast<qsizetype>(folded_.size()) <= i) {
            folded_.push_back(foldCaseAndDiacritics(characters_.at(static_cast<qsizetype>(folded_.size()))));
        }
        return folded_[static_cast<std::size_t>(i)];
    }

private:
    QStringList characters_;
    std::vector<QString> folded_;
};

// Whether the text starts with the folded prefix compared ignoring case and
// diacritics, the match ending on a character boundary of the text.
bool hasFoldedPrefix(FoldedCharacters& text, const QString& foldedPrefix) {
    QString folded;
    // Decides as soon as the folded text reaches the prefix's length, so a match always ends on a
    // grapheme boundary. For example, "Wi-Fi • Home" against "wi-fi • " compares equal after 8
    // folded characters, while "WI-FI •" runs out at 7 and gives false.
    for (qsizetype i = 0; i < text.size(); ++i) {
        folded += text.at(i);
        if (folded.size() >= foldedPrefix.size()) {
            return folded == foldedPrefix;
        }
        if (!foldedPrefix.startsWith(folded)) {
            return false;
        }
    }
    return false;
}

QString cleanedName(const QString& name) {
    QString t = trimmedText(name);
    FoldedCharacters characters(t);
    // For example, "  WI-FI • " trims to "WI-FI •". It fails "Wi-Fi • " and matches "Wi-Fi •", and
    // dropping that prefix's 7 graphemes leaves nothing, so the result is "Current network". Only
    // the first matching prefix is removed.
    for (const FoldedPrefix& prefix : foldedLabelPrefixes()) {
        if (hasFoldedPrefix(characters, prefix.folded)) {
            t = dropGraphemes(t, prefix.graphemeCount);
            break;
        }
    }
    // The remainder is trimmed only to decide emptiness.
    if (trimmedText(t).isEmpty()) {
        return kCurrentNetwork;
    }
    return t;
}

bool isOneOf(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (text == QLatin1String(word)) {
            return true;
        }
    }
    return false;
}

}  // namespace

const QStringList& networkLabelPrefixes() {
    static const QStringList prefixes{
        QStringLiteral("Wifi \u2022 "),    QStringLiteral("Wi-Fi \u2022 "),
        QStringLiteral("Hotspot \u2022 "), QStringLiteral("Ethernet \u2022 "),
        QStringLiteral("Wifi \u2022"),     QStringLiteral("Wi-Fi \u2022"),
        QStringLiteral("Hotspot \u2022"),  QStringLiteral("Ethernet \u2022"),
        QStringLiteral("Wifi \u00B7 "),    QStringLiteral("Wi-Fi \u00B7 "),
        QStringLiteral("Hotspot \u00B7 "), QStringLiteral("Ethernet \u00B7 "),
        QStringLiteral("Wifi \u00B7"),     QStringLiteral("Wi-Fi \u00B7"),
        QStringLiteral("Hotspot \u00B7"),  QStringLiteral("Ethernet \u00B7"),
        QStringLiteral("Wifi. "),          QStringLiteral("Wi-Fi. "),
        QStringLiteral("Hotspot. "),       QStringLiteral("Ethernet. "),
        QStringLiteral("Wifi."),           QStringLiteral("Wi-Fi."),
        QStringLiteral("Hotspot."),        QStringLiteral("Ethernet."),
        QStringLiteral("Wifi "),           QStringLiteral("Wi-Fi "),
        QStringLiteral("Hotspot "),        QStringLiteral("Ethernet "),
    };
    return prefixes;
}

QString trimmedText(const QString& text) { return text.trimmed(); }

QString cleanNetworkName(const QString& name) {
    // Every tick asks again about the same one or two names; the answer of
    // the last one is kept per thread.
    thread_local QString lastName;
    thread_local QString lastCleaned;
    // Without this flag, an empty first name would match the empty lastName and return an empty
    // string instead of "Current network".
    thread_local bool known = false;
    if (!known || name != lastName) {
        lastCleaned = cleanedName(name);
        lastName = name;
        known = true;
    }
    return lastCleaned;
}

QString normalizedNetworkName(const QString& name) {
    QString n = trimmedText(name).toLower();
    // A name written with any of these dashes compares equal to the same name written with '-'.
    for (const char16_t dash : {u'\u2011', u'\u2010', u'\u2012', u'\u2013', u'\u2014'}) {
        n.replace(QChar(dash), QLatin1Char('-'));
    }
    return n;
}

bool isGenericNetworkName(const QString& name) {
    const QString n = normalizedNetworkName(name);
    if (n.isEmpty()) {
        return true;
    }
    // Names that are only a kind prefix, such as "Wifi •", clean to the placeholder and are caught
    // here.
    if (cleanNetworkName(name) == kCurrentNetwork) {
        return true;
    }
    if (isOneOf(n, {"wi-fi", "wifi", "hotspot", "connected network", "detecting network", "disconnected",
                    "local network"})) {
        return true;
    }
    // The trailing space makes "Network 2" generic but not "Networks".
    return n.startsWith(QLatin1String("network "));
}

QString wifiNameOrPlaceholder(const QString& name) {
    const QString trimmed = trimmedText(name);
    return trimmed.isEmpty() ? QStringLiteral("Detecting network") : trimmed;
}

bool isSpecificWiFiName(const QString& name) {
    const QString t = trimmedText(name).toLower();
    if (t.isEmpty()) {
        return false;
    }
    // This is narrower than isGenericNetworkName: "Local network" and "Network 2" count as
    // specific here.
    return !isOneOf(t, {"wi-fi", "wifi", "hotspot", "connected network", "detecting network", "disconnected"});
}

QString wifiBaseName(const QString& name) {
    const QString trimmed = trimmedText(name);
    QString t = trimmed;
    const QString lowered = t.toLower();
    for (const QString& prefix : networkLabelPrefixes()) {
        const QString loweredPrefix = prefix.toLower();
        // Compared in lower case only, with no diacritic folding. The boundary check keeps a
        // prefix from matching when it would end inside a grapheme of the text.
        if (lowered.startsWith(loweredPrefix) && isGraphemeBoundary(lowered, loweredPrefix.size())) {
            t = trimmedText(dropGraphemes(t, graphemeCount(prefix)));
            break;
        }
    }
    // A name that is only a prefix, such as "Wifi •", keeps its trimmed original.
    return t.isEmpty() ? trimmed : t;
}

QString wifiDisplayName(const QString& name, bool isHotspot) {
    if (!isSpecificWiFiName(name)) {
        return name;
    }
    // Replaces an existing prefix rather than stacking a new one: "Hotspot • Home" with isHotspot
    // false gives "Wifi • Home".
    return (isHotspot ? QStringLiteral("Hotspot \u2022 ") : QStringLiteral("Wifi \u2022 ")) + wifiBaseName(name);
}

QString networkIdentityKey(const NetworkContext& context) {
    QString kind;
    switch (context.connectionKind) {
        case NetworkConnectionKind::Wifi: kind = QStringLiteral("wifi"); break;
        case NetworkConnectionKind::Hotspot: kind = QStringLiteral("hotspot"); break;
        case NetworkConnectionKind::Ethernet: kind = QStringLiteral("ethernet"); break;
    }
    const std::optional<QString> interfaceName = trimmedWhitespace(context.interfaceName);

    // Wired keys ignore the name and use the gateway address first, then the interface name, then
    // "unknown".
    if (context.connectionKind == NetworkConnectionKind::Ethernet) {
        if (const std::optional<QString> gateway = trimmedWhitespace(context.gatewayAddress)) {
            return kind + QStringLiteral("|gateway:") + *gateway;
        }
        return kind + QStringLiteral("|interface:") + interfaceName.value_or(QStringLiteral("unknown"));
    }

    const QString normalized = normalizedNetworkName(cleanNetworkName(context.displayName));
    // A connected network with a specific name is keyed by its cleaned, normalized form, so "Wi-Fi
    // • Home" and "wifi • HOME" both give "wifi|home". Otherwise the key uses the lowercased
    // BSSID, then the interface name.
    if (context.isConnected && !isGenericNetworkName(context.displayName) &&
        normalized != QLatin1String("current network")) {
        return kind + QLatin1Char('|') + normalized;
    }
    if (const std::optional<QString> bssid = trimmedWhitespace(context.bssid)) {
        return kind + QStringLiteral("|bssid:") + bssid->toLower();
    }
    return kind + QLatin1Char('|') + interfaceName.value_or(QStringLiteral("unknown"));
}

namespace {

// What the naming rules say about one stored display name. They are pure
// but costly (case and diacritic folding over many prefixes), and the
// builders ask them for every network several times per tick, so the
// answers are kept per name.
struct NameFacts {
    bool isGeneric = false;         // the name or its cleaned form is a placeholder
    bool cleanedIsGeneric = false;  // the cleaned form alone is a placeholder
    bool namesEthernet = false;     // the name itself says Ethernet
    bool hotspotPrefixed = false;   // the name, in lower case, begins "hotspot • "
};

const QString& hotspotPrefix() {
    static const QString kPrefix = QStringLiteral("hotspot \u2022 ");
    return kPrefix;
}

NameFacts nameFacts(const QString& name) {
    thread_local QHash<QString, NameFacts> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd()) {
        return it.value();
    }
    // Once the cache holds more than 4096 names it is dropped whole rather than losing one entry,
    // which bounds memory per thread.
    if (cache.size() > 4096) {
        cache.clear();
    }
    const QString cleaned = cleanNetworkName(name);
    NameFacts facts;
    facts.cleanedIsGeneric = isGenericNetworkName(cleaned);
    // The name is generic when either its raw or its cleaned form is a placeholder.
    // cleanedIsGeneric alone answers hasGenericCleanedName.
    facts.isGeneric = facts.cleanedIsGeneric || isGenericNetworkName(name);
    const QString normalized = normalizedNetworkName(name);
    // A bare "Ethernet" matches through the cleaned form, since no prefix fits it. "Ethernet •
    // Office" matches through the raw form.
    facts.namesEthernet = normalizedNetworkName(cleaned) == QLatin1String("ethernet") ||
                          normalized.startsWith(QLatin1String("ethernet ")) ||
                          normalized.startsWith(QStringLiteral("ethernet \u2022"));
    facts.hotspotPrefixed = name.toLower().startsWith(hotspotPrefix());
    cache.insert(name, facts);
    return facts;
}

QString displayNameOf(const NetworkTotal& total, const NameFacts& facts) {
    const QString& name = total.displayName;
    // Generic names of either form are all shown the same way.
    if (facts.isGeneric) {
        return QStringLiteral("Detecting network");
    }
    if (total.isPersonalHotspot) {
        return name;
    }
    // Only networks not marked as a personal hotspot are relabelled: "Hotspot • Cafe" becomes
    // "Wifi • Cafe". The cut removes the lower-case prefix's length from the original name.
    if (facts.hotspotPrefixed) {
        return QStringLiteral("Wifi \u2022 ") + name.mid(hotspotPrefix().size());
    }
    return name;
}

}  // namespace

bool hasGenericCleanedName(const NetworkTotal& total) { return hasGenericCleanedName(total.displayName); }

bool hasGenericCleanedName(const QString& name) { return nameFacts(name).cleanedIsGeneric; }

QString networkDisplayName(const NetworkTotal& total) { return displayNameOf(total, nameFacts(total.displayName)); }

NetworkNaming networkNaming(const NetworkTotal& total) {
    const NameFacts facts = nameFacts(total.displayName);
    return NetworkNaming{displayNameOf(total, facts),
                         total.identityKey.startsWith(QLatin1String("ethernet|")) || facts.namesEthernet};
}

}  // namespace zembo
