#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringDecoder>
#include <QVariant>
#include <optional>

namespace zembo {

// What a Wi-Fi interface reports about the network it is joined to.
struct WiFiInterfaceStatus {
    QString interfaceName;
    std::optional<QString> ssid;   // decoded network name, untrimmed
    std::optional<QString> bssid;  // base-station id as the system writes it
};

// The system's Wi-Fi service: its Wi-Fi interfaces and what each is joined to.
class WiFiClient {
public:
    virtual ~WiFiClient() = default;
    // Names of every Wi-Fi interface, in the system's order.
    virtual QStringList interfaceNames() = 0;
    // The Wi-Fi interface of that name, or nothing when it is not a Wi-Fi interface.
    virtual std::optional<WiFiInterfaceStatus> interfaceWithName(const QString& name) = 0;
    // The system's default Wi-Fi interface, when it has one.
    virtual std::optional<WiFiInterfaceStatus> defaultInterface() = 0;
};

// Where a Wi-Fi status dictionary comes from: the live state, or the
// interface's saved setup.
enum class WiFiStatusDomain { State, Setup };

// Per-interface Wi-Fi status dictionaries (text keys, values of any type:
// strings, byte arrays, booleans, numbers) kept by the system's network
// configuration. A missing entry is nothing.
class WiFiStatusStore {
public:
    virtual ~WiFiStatusStore() = default;
    virtual std::optional<QVariant> wifiStatus(WiFiStatusDomain domain, const QString& interfaceName) = 0;
};

// Strict UTF-8 decoding of a network name as the radio carries it (raw
// bytes): nothing when the bytes are not valid UTF-8.
inline std::optional<QString> decodeSsidBytes(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace zembo
