/*
 * Turns a network's usage state and the page it heads into the values the header draws. The symbol
 * name comes from a fixed order of checks; each other field is copied or chosen by connection
 * state or page.
 */
#include "ui/panel/network_header_model.h"

namespace zembo {
namespace {

// Disconnection wins over every kind, and a wired link over a hotspot flag.
QString networkSymbol(const NetworkUsage& network) {
    if (!network.isConnected) {
        return QStringLiteral("wifi.slash");
    }
    if (network.isEthernet) {
        return QStringLiteral("cable.connector");
    }
    if (network.isPersonalHotspot) {
        return QStringLiteral("personalhotspot");
    }
    return QStringLiteral("wifi");
}

}  // namespace

NetworkHeaderContent networkHeaderContent(const NetworkUsage& network, NetworkHeaderPage page) {
    NetworkHeaderContent content;
    content.caption =
        page == NetworkHeaderPage::usage ? QStringLiteral("Current Network") : QStringLiteral("Internet Speed");
    content.symbolSize = page == NetworkHeaderPage::usage ? 14 : 13;
    content.symbol = networkSymbol(network);
    // A disconnected network gets a red symbol and no provider pill, because both follow
    // isConnected.
    content.symbolColor = ViewColor::theme(network.isConnected ? ThemeColor::label : ThemeColor::systemRed);
    content.name = network.name;
    content.showsProviderPill = network.isConnected;
    content.carrier = network.carrier;
    return content;
}

}  // namespace zembo
