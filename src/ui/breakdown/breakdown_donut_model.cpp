/*
 * Computes the ring's layout and hit testing without any widget: breakdownArcs turns network
 * values into start and end angles, donutHitTest maps a point back to a network by running that
 * layout again, and isBreakdownNetworkEmphasised chooses colour or faint. All take plain values,
 * so the donut's drawing and its hover read the same arcs.
 */
#include "ui/breakdown/breakdown_donut_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zembo {

double BreakdownDonutGeometry::gapAngle() const {
    // Arc length over radius gives radians; with the defaults 23 / 85.5 × 180 / π ≈ 15.41°, so 24
    // networks (24 × 15.41 ≥ 360) reach the fallback below.
    return (visibleSegmentGap + lineWidth) / centerRadius() * 180.0 / std::numbers::pi;
}

std::vector<BreakdownArc> breakdownArcs(const std::vector<BreakdownNetwork>& networks,
                                        const BreakdownDonutGeometry& geometry) {
    std::vector<BreakdownNetwork> sorted = networks;
    // Stable, so networks with equal values keep their input order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const BreakdownNetwork& a, const BreakdownNetwork& b) { return a.value > b.value; });
    double total = 0.0;
    for (const BreakdownNetwork& n : sorted) {
        total += n.value;
    }
    std::vector<BreakdownArc> arcs;
    if (sorted.empty() || !(total > 0.0)) {
        return arcs;
    }
    const auto count = static_cast<double>(sorted.size());
    double gap = geometry.gapAngle();
    if (count * gap >= 360.0) {
        // Example: 30 networks get 6° gaps, 180° in all, leaving 180° for the segments.
        gap = 180.0 / count;
    }
    const double available = 360.0 - count * gap;
    double angle = geometry.startAngle;
    for (const BreakdownNetwork& n : sorted) {
        const double sweep = n.value / total * available;
        arcs.push_back(BreakdownArc{n, angle, angle + sweep});
        // Angles are not wrapped: values 3 and 1 with the default gap run 154–400.9° and
        // 416.3–498.6°, a gap short of 514 = 154 + 360.
        angle += sweep + gap;
    }
    return arcs;
}

namespace {

double normalizedDegrees(double degrees) {
    double a = std::fmod(degrees, 360.0);
    // fmod keeps the sign, so -30 becomes 330 and 400.9 becomes 40.9.
    return a < 0.0 ? a + 360.0 : a;
}

}  // namespace

std::optional<QString> donutHitTest(const std::vector<BreakdownNetwork>& networks, QPointF location, QSizeF size,
                                    const BreakdownDonutGeometry& geometry) {
    const double dx = location.x() - size.width() * 0.5;
    const double dy = location.y() - size.height() * 0.5;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // The centre line's radius, 85.5 px for a 188 px frame; with the 20.5 px half band that gives
    // the 65 to 106 px band.
    const double r = std::min(size.width(), size.height()) * 0.5 - geometry.lineWidth * 0.5;
    const double halfBand = geometry.lineWidth * 0.5 + geometry.hitPadding;
    if (distance < r - halfBand || distance > r + halfBand) {
        return std::nullopt;
    }
    // atan2 with y growing downwards yields clockwise angles, as the layout uses.
    const double a = normalizedDegrees(std::atan2(dy, dx) * 180.0 / std::numbers::pi);
    for (const BreakdownArc& arc : breakdownArcs(networks, geometry)) {
        const double s = normalizedDegrees(arc.startAngle - geometry.angleTolerance);
        const double e = normalizedDegrees(arc.endAngle + geometry.angleTolerance);
        // When the window crosses 0°, s exceeds e and the test wraps: an arc of 340–380° becomes
        // 338.4–21.6°, so 10° matches.
        if (s <= e ? (s <= a && a <= e) : (a >= s || a <= e)) {
            return arc.network.name;
        }
    }
    return std::nullopt;
}

bool isBreakdownNetworkEmphasised(const BreakdownNetwork& network, const std::optional<QString>& selectedId) {
    return !selectedId || *selectedId == network.name;
}

}  // namespace zembo
