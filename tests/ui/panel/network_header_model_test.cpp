#include "qt_printers.h"

#include "ui/panel/network_header_model.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

TEST(NetworkHeader, SymbolColourAndPillPerNetworkKind) {
    struct Row {
        const char* kind;
        bool connected, ethernet, hotspot;
        const char* symbol;
        PanelColor colour;
    };
    const Row rows[] = {
        {"wifi", true, false, false, "wifi", PanelColor::label},
        {"hotspot", true, false, true, "personalhotspot", PanelColor::label},
        {"ethernet", true, true, false, "cable.connector", PanelColor::label},
        {"ethernet flagged hotspot", true, true, true, "cable.connector", PanelColor::label},
        {"disconnected", false, false, false, "wifi.slash", PanelColor::systemRed},
        {"disconnected ethernet hotspot", false, true, true, "wifi.slash", PanelColor::systemRed},
    };
    for (const Row& row : rows) {
        NetworkUsage network;
        network.name = QStringLiteral("<b>Café</b> & Co");
        network.carrier = QStringLiteral("Example Telecom");
        network.isConnected = row.connected;
        network.isEthernet = row.ethernet;
        network.isPersonalHotspot = row.hotspot;
        const NetworkHeaderContent header = networkHeaderContent(network, NetworkHeaderPage::usage);
        EXPECT_EQ(header.symbol, row.symbol) << row.kind;
        EXPECT_EQ(header.symbolColor, row.colour) << row.kind;
        EXPECT_EQ(header.showsProviderPill, row.connected) << row.kind;
        EXPECT_EQ(header.name, network.name) << row.kind;  // the name row stays, disconnected too
        EXPECT_EQ(header.carrier, network.carrier) << row.kind;
    }
}

TEST(NetworkHeader, CaptionAndSymbolSizePerPage) {
    const NetworkHeaderContent usage = networkHeaderContent({}, NetworkHeaderPage::usage);
    const NetworkHeaderContent speed = networkHeaderContent({}, NetworkHeaderPage::speed);
    EXPECT_EQ(usage.caption, "Current Network");
    EXPECT_EQ(usage.symbolSize, 14);
    EXPECT_EQ(speed.caption, "Internet Speed");
    EXPECT_EQ(speed.symbolSize, 13);
}

}  // namespace
}  // namespace zembo
