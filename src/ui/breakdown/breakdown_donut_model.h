#pragma once

#include "telemetry/model/telemetry_samples.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace zembo {

// The breakdown ring: one segment per network, largest first from 154°,
// clockwise (angles in degrees, 0° to the right, growing downwards as the
// screen's y does), each followed by one gap that its round caps eat down
// to the visible gap.
struct BreakdownDonutGeometry {
    double lineWidth = 17;
    double donutSize = 188;
    double visibleSegmentGap = 6;
    double hitPadding = 12;
    double angleTolerance = 1.6;
    double startAngle = 154;

    // The ring's centre line.
    double centerRadius() const { return donutSize * 0.5 - lineWidth * 0.5; }
    // The angle that gap + line width spans on the centre line.
    double gapAngle() const;
};

// Sorted by value, descending and stable; none when the values sum to 0 or
// less. From 24 networks on the gaps alone would fill the ring: the gaps
// then share half of it so every segment still runs forwards.
std::vector<BreakdownArc> breakdownArcs(const std::vector<BreakdownNetwork>& networks,
                                        const BreakdownDonutGeometry& geometry = {});

// The network under a point of the donut's frame: inside the ring's band
// (65 to 106 px from the centre, both inclusive) and within a segment's
// angles widened by the tolerance; none in the hole, outside or in a gap.
std::optional<QString> donutHitTest(const std::vector<BreakdownNetwork>& networks, QPointF location, QSizeF size,
                                    const BreakdownDonutGeometry& geometry = {});

// Drawn in its colour when nothing is selected or it is the selected one.
bool isBreakdownNetworkEmphasised(const BreakdownNetwork& network, const std::optional<QString>& selectedId);

}  // namespace zembo
