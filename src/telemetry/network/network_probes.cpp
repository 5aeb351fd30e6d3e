/*
 * Works out which network the machine is on from several platform sources, turning their raw
 * answers into Wi-Fi names, base-station ids, hotspot marks and IPv4 details. NetworkProbes only
 * borrows its four sources, and each probe asks them synchronously, turning anything unreadable
 * into an absent value. currentWiFiReading works through the sources in a fixed order and stops at
 * the first non-blank name: the Wi-Fi client for each candidate interface, then the client's
 * default interface, then the status dictionaries, and finally the iw command. The free helpers
 * decode those dictionaries and iw's text, so a name from any source passes through the same
 * sanitizing.
 */
#include "telemetry/network/network_probes.h"

#include "telemetry/network/network_naming.h"

#include <array>

namespace zembo {
namespace {

// Key order is the order of preference: firstTextValue returns the value of the first key that
// holds non-blank text.
const std::array<const char*, 3> kSsidKeys{"SSID_STR", "SSIDString", "SSID"};
const std::array<const char*, 3> kBssidKeys{"BSSID", "BSSID_STR", "BSSIDString"};
// dictionaryMarksPersonalHotspot checks these keys first, before it scans every key.
const std::array<const char*, 4> kPersonalHotspotKeys{"IsPersonalHotspot", "PersonalHotspot", "Personal Hotspot",
                                                      "kSCNetworkInterfaceTypePersonalHotspot"};

// Case folded, decomposed and without combining marks.
QString foldForSearch(const QString& text) {
    const QString decomposed = text.toCaseFolded().normalized(QString::NormalizationForm_D);
    QString out;
    for (const QChar c : decomposed) {
        if (!c.isMark()) {
            out += c;
        }
    }
    return out;
}

bool containsIgnoringCaseAndDiacritics(const QString& text, const QString& word) {
    return foldForSearch(text).contains(foldForSearch(word));
}

// These test the stored type exactly, without conversion, so the text "1" never counts as a number
// and the number 1 never counts as text.
bool isTextValue(const QVariant& value) { return value.metaType().id() == QMetaType::QString; }
bool isDataValue(const QVariant& value) { return value.metaType().id() == QMetaType::QByteArray; }
bool isBoolValue(const QVariant& value) { return value.metaType().id() == QMetaType::Bool; }

bool isNumberValue(const QVariant& value) {
    switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::ULong: return true;
        default: return false;
    }
}

// The textual description of a dictionary value: scalars as Qt writes them
// ("true", "1", the text itself), lists and dictionaries element by element.
QString describe(const QVariant& value) {
    // For example, a map with Enabled true and Modes [1, 2] is described as "{Enabled = true;
    // Modes = (1, 2)}", with keys in the map's sorted order. The only use of this text is
    // dictionaryMarksPersonalHotspot's search for "true".
    if (value.metaType().id() == QMetaType::QVariantList || value.metaType().id() == QMetaType::QStringList) {
        QStringList parts;
        for (const QVariant& element : value.toList()) {
            parts << describe(element);
        }
        return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (value.metaType().id() == QMetaType::QVariantMap) {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            parts << it.key() + QStringLiteral(" = ") + describe(it.value());
        }
        return QLatin1Char('{') + parts.join(QStringLiteral("; ")) + QLatin1Char('}');
    }
    return value.toString();
}

// The first value under the keys that is non-blank text, or data that
// decodes as UTF-8 to non-blank text; returned trimmed.
template <std::size_t N>
std::optional<QString> firstTextValue(const QVariantMap& dictionary, const std::array<const char*, N>& keys) {
    // A blank value or one of another type does not end the search. If "SSID_STR" is blank and
    // "SSID" holds data, the data is decoded and used.
    for (const char* key : keys) {
        const auto it = dictionary.constFind(QLatin1String(key));
        if (it == dictionary.constEnd()) {
            continue;
        }
        std::optional<QString> text;
        if (isTextValue(*it)) {
            text = it->toString();
        } else if (isDataValue(*it)) {
            text = decodeSsidBytes(it->toByteArray());
        }
        if (const std::optional<QString> trimmed = trimmedWhitespace(text)) {
            return trimmed;
        }
    }
    return std::nullopt;
}

// Replaces iw's \xNN escapes by the bytes they stand for.
QByteArray unescapeIwText(const QByteArray& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape needs the four characters "\xNN" starting at i, hence i + 3 < size. A sequence
        // with bad hex digits is copied literally, backslash included. For example, "my\x20net"
        // becomes "my net".
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            bool ok = false;
            const int value = text.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        bytes.append(text[i]);
    }
    return bytes;
}

}  // namespace

const QStringList& fixedWiFiCandidateNames() {
    static const QStringList names{QStringLiteral("en0"), QStringLiteral("en1")};
    return names;
}

bool isAllowedWiFiNameScalar(char32_t scalar) {
    if (scalar == 0 || scalar == 0x200B || scalar == 0x200C || scalar == 0x200D || scalar == 0x2060 ||
        scalar == 0xFEFF) {
        return false;
    }
    const QChar::Category category = QChar::category(scalar);
    return category != QChar::Other_Control && category != QChar::Other_Format;
}

std::optional<QString> sanitizedWiFiName(const std::optional<QString>& name) {
    if (!name) {
        return std::nullopt;
    }
    QString kept;
    kept.reserve(name->size());
    // Walks whole code points, so a character stored as a surrogate pair is kept or dropped as one
    // unit.
    for (const char32_t scalar : name->toUcs4()) {
        if (!isAllowedWiFiNameScalar(scalar)) {
            continue;
        }
        // No-break spaces become plain spaces so that the final trim also removes them at the
        // ends; a leading no-break space before "Home" gives "Home".
        if (scalar == 0x00A0) {
            kept += QLatin1Char(' ');
        } else {
            kept += QString::fromUcs4(&scalar, 1);
        }
    }
    return trimmedWhitespace(kept);
}

bool dictionaryMarksPersonalHotspot(const QVariantMap& dictionary) {
    const QString hotspot = QStringLiteral("hotspot");
    for (const char* key : kPersonalHotspotKeys) {
        const auto it = dictionary.constFind(QLatin1String(key));
        if (it == dictionary.constEnd()) {
            continue;
        }
        // A known key counts when it holds true, any non-zero number, or text that mentions
        // "hotspot", ignoring case and diacritics.
        if (isBoolValue(*it) && it->toBool()) {
            return true;
        }
        if (isNumberValue(*it) && it->toDouble() != 0.0) {
            return true;
        }
        if (isTextValue(*it) && containsIgnoringCaseAndDiacritics(it->toString(), hotspot)) {
            return true;
        }
    }
    // After that, any key whose name contains "hotspot" counts when its described value contains
    // "true". For example, a key "HotspotActive" holding a list with true is described as "(true)"
    // and counts.
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (containsIgnoringCaseAndDiacritics(it.key(), hotspot) &&
            containsIgnoringCaseAndDiacritics(describe(it.value()), QStringLiteral("true"))) {
            return true;
        }
    }
    return false;
}

QStringList uniqueNonEmptyNames(const QStringList& names) {
    QStringList unique;
    for (const QString& name : names) {
        if (!name.isEmpty() && !unique.contains(name)) {
            unique << name;
        }
    }
    return unique;
}

bool hasHotspotNameWord(const QString& name) {
    const QString lowered = name.toLower();
    // These are plain lower-case substring tests, so "Office iPhone" matches through "iphone".
    for (const char* word : {"personal hotspot", "hotspot", "iphone", "ipad", "androidap"}) {
        if (lowered.contains(QLatin1String(word))) {
            return true;
        }
    }
    return false;
}

std::optional<QString> ssidFromWiFiLinkOutput(const QByteArray& output) {
    const QByteArray text = output.trimmed();
    // Output that does not start with "Connected to " yields nothing, even if an SSID line
    // follows.
    if (!text.startsWith("Connected to ")) {
        return std::nullopt;
    }
    for (const QByteArray& rawLine : text.split('\n')) {
        QByteArray line = rawLine;
        // Indentation and a trailing carriage return are removed so that the "SSID: " test matches
        // whatever the line layout. The first SSID line wins, and mid(6) skips its six-character
        // label.
        while (line.startsWith('\t') || line.startsWith(' ')) {
            line.remove(0, 1);
        }
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (line.startsWith("SSID: ")) {
            return decodeSsidBytes(unescapeIwText(line.mid(6)));
        }
    }
    return std::nullopt;
}

NetworkProbes::NetworkProbes(NetworkInterfaces& interfaces, WiFiClient& wifiClient, WiFiStatusStore& wifiStatusStore,
                             ProcessRunner& processRunner)
    : interfaces_(interfaces),
      wifiClient_(wifiClient),
      wifiStatusStore_(wifiStatusStore),
      processRunner_(processRunner) {}

InterfaceIPv4Info NetworkProbes::interfaceIPv4Info(const QString& interfaceName) {
    InterfaceIPv4Info info;
    for (const QString& address : interfaces_.ipv4Addresses(interfaceName)) {
        if (const std::optional<QString> trimmed = trimmedWhitespace(address)) {
            info.addresses << *trimmed;
        }
    }
    info.router = interfaceIPv4Router(interfaceName);
    return info;
}

std::optional<QString> NetworkProbes::interfaceIPv4Router(const QString& interfaceName) {
    if (std::optional<QString> router = trimmedWhitespace(interfaces_.ipv4Router(interfaceName))) {
        return router;
    }
    // The system-wide IPv4 entry: the default route's router.
    if (const std::optional<DefaultRoute> route = interfaces_.defaultRoute(AddressFamily::IPv4)) {
        return trimmedWhitespace(route->gateway);
    }
    return std::nullopt;
}

bool NetworkProbes::hasHotspotAddressPrefix(const QString& interfaceName) {
    const InterfaceIPv4Info info = interfaceIPv4Info(interfaceName);
    QStringList candidates;
    if (info.router) {
        candidates << *info.router;
    }
    candidates << info.addresses;
    for (const QString& candidate : candidates) {
        for (const char* prefix : {"172.20.10.", "192.168.43.", "192.168.42.", "192.168.137."}) {
            if (candidate.startsWith(QLatin1String(prefix))) {
                return true;
            }
        }
    }
    return false;
}

std::optional<WiFiReading> NetworkProbes::airPortStoreReading(const QString& interfaceName) {
    // State is asked before Setup. The first dictionary that yields any of a name, a base-station
    // id or a hotspot mark is returned as it is, so a State dictionary with only a BSSID ends the
    // search without consulting Setup.
    for (const WiFiStatusDomain domain : {WiFiStatusDomain::State, WiFiStatusDomain::Setup}) {
        const std::optional<QVariant> value = wifiStatusStore_.wifiStatus(domain, interfaceName);
        if (!value || value->metaType().id() != QMetaType::QVariantMap) {
            continue;
        }
        const QVariantMap dictionary = value->toMap();
        WiFiReading reading;
        reading.ssid = sanitizedWiFiName(firstTextValue(dictionary, kSsidKeys));
        reading.bssid = firstTextValue(dictionary, kBssidKeys);
        reading.isPersonalHotspot = dictionaryMarksPersonalHotspot(dictionary);
        if (reading.ssid || reading.bssid || reading.isPersonalHotspot) {
            return reading;
        }
    }
    return std::nullopt;
}

std::optional<WiFiReading> NetworkProbes::networksetupWiFiReading(const QString& interfaceName) {
    // No child process for an interface the system does not report as
    // wireless (a wired link, an unknown name): the answer would be an error
    // anyway, and detection runs every few seconds all day.
    if (interfaceName.isEmpty() || !interfaces_.isWirelessInterface(interfaceName)) {
        return std::nullopt;
    }
    const ProcessOutcome outcome =
        processRunner_.run(kWiFiLinkCommand, {QStringLiteral("dev"), interfaceName, QStringLiteral("link")},
                           kWiFiLinkCommandTimeoutSeconds);
    if (!outcome.started || outcome.timedOut || outcome.crashed || outcome.exitStatus != 0) {
        return std::nullopt;
    }
    // Output that is empty, that decodeSsidBytes rejects, or that is not for a connected interface
    // gives no reading.
    if (!decodeSsidBytes(outcome.standardOutput) || outcome.standardOutput.trimmed().isEmpty()) {
        return std::nullopt;
    }
    if (!outcome.standardOutput.trimmed().startsWith("Connected to ")) {
        return std::nullopt;
    }
    // Only the name is filled in. A connected interface without an SSID line still gives a
    // reading, with every field absent and isPersonalHotspot false.
    WiFiReading reading;
    reading.ssid = sanitizedWiFiName(ssidFromWiFiLinkOutput(outcome.standardOutput));
    return reading;
}

bool NetworkProbes::isWiFiInterface(const QString& interfaceName) {
    const std::optional<QString> name = trimmedWhitespace(interfaceName);
    if (!name) {
        return false;
    }
    // The interface counts as Wi-Fi as soon as one source recognizes it: the client's list first,
    // then any status-store reading (a hotspot mark alone is enough), then iw.
    if (wifiClient_.interfaceNames().contains(*name)) {
        return true;
    }
    if (airPortStoreReading(*name)) {
        return true;
    }
    if (const std::optional<WiFiReading> reading = networksetupWiFiReading(*name)) {
        // An iw reading counts only when it has a name, because that path never sets a
        // base-station id or a hotspot mark.
        if (trimmedWhitespace(reading->ssid) || trimmedWhitespace(reading->bssid)) {
            return true;
        }
        return reading->isPersonalHotspot;
    }
    return false;
}

WiFiReading NetworkProbes::currentWiFiReading(const QString& interfaceName) {
    const QStringList clientInterfaces = wifiClient_.interfaceNames();
    // The requested interface comes first, then the fixed names, then the client's interfaces,
    // with duplicates and empty names dropped. So asking for "en1" when the client lists "en0"
    // tries "en1", then "en0".
    const QStringList candidates =
        uniqueNonEmptyNames(QStringList{interfaceName} + fixedWiFiCandidateNames() + clientInterfaces);

    // These are kept across all sources: the first non-blank base-station id seen, and whether any
    // status dictionary marked a personal hotspot. They make up the answer when no source has a
    // name.
    std::optional<QString> fallbackBSSID;
    bool hotspotSeen = false;
    auto rememberBSSID = [&](const std::optional<QString>& bssid) {
        if (!fallbackBSSID) {
            fallbackBSSID = trimmedWhitespace(bssid);
        }
    };

    for (const QString& candidate : candidates) {
        const std::optional<WiFiInterfaceStatus> status = wifiClient_.interfaceWithName(candidate);
        if (!status) {
            continue;
        }
        const std::optional<QString> ssid = sanitizedWiFiName(status->ssid);
        const std::optional<QString> bssid = trimmedWhitespace(status->bssid);
        if (ssid) {
            // A name from the Wi-Fi client is returned at once, and this path never reports a
            // personal hotspot.
            return WiFiReading{ssid, bssid, false};
        }
        rememberBSSID(bssid);
    }

    if (const std::optional<WiFiInterfaceStatus> status = wifiClient_.defaultInterface()) {
        const std::optional<QString> ssid = sanitizedWiFiName(status->ssid);
        const std::optional<QString> bssid = trimmedWhitespace(status->bssid);
        if (ssid) {
            return WiFiReading{ssid, bssid, false};
        }
        rememberBSSID(bssid);
    }

    // Every candidate's status dictionaries are tried before any iw process starts, so the
    // costlier command runs only when no cheaper source has a name.
    for (const QString& candidate : candidates) {
        if (const std::optional<WiFiReading> reading = airPortStoreReading(candidate)) {
            if (trimmedWhitespace(reading->ssid)) {
                return *reading;
            }
            rememberBSSID(reading->bssid);
            hotspotSeen = hotspotSeen || reading->isPersonalHotspot;
        }
    }

    for (const QString& candidate : candidates) {
        if (const std::optional<WiFiReading> reading = networksetupWiFiReading(candidate)) {
            if (trimmedWhitespace(reading->ssid)) {
                return *reading;
            }
        }
    }

    // No source had a name, but the remembered base-station id and hotspot mark are still
    // returned.
    return WiFiReading{std::nullopt, fallbackBSSID, hotspotSeen};
}

}  // namespace zembo
