#pragma once

#include "provider/ip_api_response.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace zembo {

// Names searched for (as substrings of the lower-cased provider text) to tell
// a relay or cloud exit from the user's own provider, in the order tried.
// clang-format off
inline constexpr std::array<const char*, 11> relayKeywords = {
    "akamai", "apple", "cloudflare", "digitalocean", "fastly", "google",
    "icloud", "microsoft", "oracle", "private relay", "vpn",
};
// clang-format on

// Words and phrases dropped from registry names, in the order of removal
// (longer phrases first, so "mobile subscribers" goes before "subscribers").
// clang-format off
inline constexpr std::array<const char*, 18> providerNoiseWords = {
    "mobile subscribers", "mobile subscriber", "subscribers", "subscriber",
    "communications", "communication", "telecommunications", "telecommunication",
    "services", "service", "limited", "ltd", "plc", "inc", "llc",
    "network", "internet", "broadband",
};
// clang-format on

// The answer's isp, org and asname, trimmed, blanks dropped, joined by one
// space and lower-cased.
QString providerSearchText(const IPAPIResponse& answer);

// True for a proxy, VPN or relay exit, or a hosting address of a known relay
// or cloud provider.
bool isRelayProvider(const IPAPIResponse& answer);

// "Private Relay" for Apple's relay, else "Relay / VPN".
QString relayDisplayName(const IPAPIResponse& answer);

// The short name of a provider that is not a relay: isp, then org, then
// asname, then the fallback, cleaned.
QString providerDisplayName(const IPAPIResponse& answer, const QString& fallbackName);

// A bracketed brand name if there is one, else the name without noise words,
// tidied; nothing when no text is left. Only the first 256 UTF-16 units of
// the name are looked at (never half a character).
std::optional<QString> normalizeProviderName(const QString& rawName);

// Separators, camel case, spacing and capitalisation tidied; nothing when no
// text is left. Like normalizeProviderName, it looks at 256 units at most.
std::optional<QString> tidyProviderName(const QString& text);

// The texts between square brackets, left to right.
QStringList bracketedSegments(const QString& text);

}  // namespace zembo
