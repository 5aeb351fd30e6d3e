#pragma once

#include "platform/text.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zembo {

struct NetworkContext;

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

}  // namespace zembo
