#pragma once

#include "platform/text.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zembo {

struct NetworkContext;
struct NetworkTotal;

// Kind prefixes a shown network name may start with ("Wifi • ", "Ethernet."),
// longer forms first within each separator.
const QStringList& networkLabelPrefixes();

// Text helpers shared by the naming rules: white space and line breaks
// removed at both ends, and that form or nothing when it is empty.
QString trimmedText(const QString& text);

// The name without one leading kind prefix (compared ignoring case and
// diacritics); "Current network" when nothing is left.
QString cleanNetworkName(const QString& name);
// Trimmed, lowercased, with the common dash characters folded to "-".
QString normalizedNetworkName(const QString& name);
// True for placeholder names that do not identify a network.
bool isGenericNetworkName(const QString& name);
// The trimmed Wi-Fi name, or "Detecting network" when it is empty.
QString wifiNameOrPlaceholder(const QString& name);
// False for the Wi-Fi placeholder names.
bool isSpecificWiFiName(const QString& name);
// A Wi-Fi name without a leading kind prefix, for display.
QString wifiBaseName(const QString& name);
// "Wifi • name" or "Hotspot • name" for a specific name; placeholders unchanged.
QString wifiDisplayName(const QString& name, bool isHotspot);
// The key under which every record of the network is stored. Its form is
// persistent: it must never change for an existing network.
QString networkIdentityKey(const NetworkContext& context);

// The name shown for a stored network.
QString networkDisplayName(const NetworkTotal& total);
// The shown name and whether the network is an Ethernet link, with one
// look at the naming rules.
struct NetworkNaming {
    QString displayName;
    bool isEthernet = false;
};
NetworkNaming networkNaming(const NetworkTotal& total);
// Whether the stored name, once cleaned, is only a placeholder.
bool hasGenericCleanedName(const NetworkTotal& total);
// The same for a name as shown (kept per name: the rules ask at every tick).
bool hasGenericCleanedName(const QString& name);

}  // namespace zembo
