// The breakdown page with one, three and many networks, a hovered chip and
// no data.
#include "gallery_registry.h"

#include "ui/breakdown/breakdown_panel.h"

#include <QWidget>

namespace {

using namespace zembo;

// Builds one network entry; the name is read as UTF-8 so "Café Libre" keeps its accented letter,
// while the symbol name is read as Latin-1.
BreakdownNetwork network(const char* name, const char* symbol, double gigabytes, const Color& color) {
    return BreakdownNetwork{QString::fromUtf8(name), QString::fromLatin1(symbol), gigabytes, color};
}

std::vector<BreakdownNetwork> networks(int count) {
    // Eight networks, largest first, so a smaller count keeps the largest ones.
    const std::vector<BreakdownNetwork> all = {
        network("Home Fibre 5G", "wifi", 14.2, paletteBlue()),
        network("Pixel Hotspot", "personalhotspot", 3.1, palettePurple()),
        network("Ethernet", "cable.connector", 1.4, paletteGreen()),
        network("Café Libre", "wifi", 0.62, paletteOrange()),
        network("Office Guest", "wifi", 0.35, paletteRed()),
        network("Airport Free WiFi", "wifi", 0.18, Color::systemColor(SystemColor::cyan)),
        network("Library", "wifi", 0.07, paletteBlue()),
        network("Train", "wifi", 0.02, palettePurple()),
    };
    // Keeps the first count entries, so count must lie from 0 to 8; breakdown(3) yields Home Fibre
    // 5G, Pixel Hotspot and Ethernet.
    return std::vector<BreakdownNetwork>(all.begin(), all.begin() + count);
}

std::unique_ptr<BreakdownPanel> breakdown(int count, std::optional<QString> hovered = std::nullopt) {
    auto panel = std::make_unique<BreakdownPanel>(gallery::chartEnvironment(), GearMenuActions{});
    ZemboTelemetry telemetry;
    // With count 0 no entry is made for today at all, so the panel gets a telemetry value with no
    // networks.
    if (count > 0) telemetry.breakdownNetworksByPeriod[BreakdownPeriod::today] = networks(count);
    panel->setTelemetry(telemetry);
    // The hovered-chip state passes the network's name, "Pixel Hotspot", as this id; every other
    // state passes nullopt, so nothing is hovered.
    panel->setHoveredNetworkId(hovered);
    return panel;
}

}  // namespace

// Each factory builds a new panel on every call, so the states share no widget.
ZEMBO_GALLERY_AREA(breakdown) {
    registry.add({QStringLiteral("breakdown/one"), [] { return breakdown(1); }, QSize(), std::nullopt});
    registry.add({QStringLiteral("breakdown/three"), [] { return breakdown(3); }, QSize(), std::nullopt});
    registry.add({QStringLiteral("breakdown/many"), [] { return breakdown(8); }, QSize(), std::nullopt});
    registry.add({QStringLiteral("breakdown/hovered-chip"),
                  [] { return breakdown(3, QStringLiteral("Pixel Hotspot")); }, QSize(), std::nullopt});
    registry.add({QStringLiteral("breakdown/empty"), [] { return breakdown(0); }, QSize(), std::nullopt});
}
