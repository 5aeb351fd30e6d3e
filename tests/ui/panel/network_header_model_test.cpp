/*
 * Checks the pure model behind the network header. networkHeaderContent turns a NetworkUsage and a
 * page into a symbol, its colour, a provider-pill flag, texts, a caption and a symbol size, with
 * no widget involved. One table-driven test runs the connection, Ethernet and hotspot flag
 * combinations that matter. The other compares the two pages' captions and symbol sizes.
 */
#include "qt_printers.h"

#include "ui/panel/network_header_model.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

TEST(NetworkHeader, SymbolColourAndPillPerNetworkKind) {
    // Each row holds the flags and what the header must show. A disconnected network wins over
    // Ethernet and hotspot, and Ethernet wins over the hotspot flag.
    struct Row {
        const char* kind;
        bool connected, ethernet, hotspot;
        const char* symbol;
        ViewColor colour;
    };
    const Row rows[] = {
        {"wifi", true, false, false, "wifi", ViewColor::theme(ThemeColor::label)},
        {"hotspot", true, false, true, "personalhotspot", ViewColor::theme(ThemeColor::label)},
        {"ethernet", true, true, false, "cable.connector", ViewColor::theme(ThemeColor::label)},
        {"ethernet flagged hotspot", true, true, true, "cable.connector", ViewColor::theme(ThemeColor::label)},
        {"disconnected", false, false, false, "wifi.slash", ViewColor::theme(ThemeColor::systemRed)},
        {"disconnected ethernet hotspot", false, true, true, "wifi.slash", ViewColor::theme(ThemeColor::systemRed)},
    };
    for (const Row& row : rows) {
        NetworkUsage network;
        // Markup and an ampersand in the name: the model must pass the text through as it is,
        // which the name check below compares.
        network.name = QStringLiteral("<b>Café</b> & Co");
        network.carrier = QStringLiteral("Example Telecom");
        network.isConnected = row.connected;
        network.isEthernet = row.ethernet;
        network.isPersonalHotspot = row.hotspot;
        const NetworkHeaderContent header = networkHeaderContent(network, NetworkHeaderPage::usage);
        EXPECT_EQ(header.symbol, row.symbol) << row.kind;
        EXPECT_EQ(header.symbolColor, row.colour) << row.kind;
        // The pill follows the connection alone, whatever the Ethernet and hotspot flags say.
        EXPECT_EQ(header.showsProviderPill, row.connected) << row.kind;
        EXPECT_EQ(header.name, network.name) << row.kind;  // the name row stays, disconnected too
        EXPECT_EQ(header.carrier, network.carrier) << row.kind;
    }
}

TEST(NetworkHeader, CaptionAndSymbolSizePerPage) {
    // A default NetworkUsage is enough here, because the caption and symbol size are expected to
    // depend on the page only.
    const NetworkHeaderContent usage = networkHeaderContent({}, NetworkHeaderPage::usage);
    const NetworkHeaderContent speed = networkHeaderContent({}, NetworkHeaderPage::speed);
    EXPECT_EQ(usage.caption, "Current Network");
    EXPECT_EQ(usage.symbolSize, 14);
    EXPECT_EQ(speed.caption, "Internet Speed");
    EXPECT_EQ(speed.symbolSize, 13);
}

}  // namespace
}  // namespace zembo
