#pragma once

#include <QMetaType>

namespace zembo {

// How a view should move to a new value of the session: at once, along a
// spring (response in seconds and damping fraction), or along an ease-out
// curve of a fixed duration. The session only names the animation; the
// views play it.
struct SpeedTestAnimation {
    enum class Curve { immediate, spring, easeOut };

    Curve curve = Curve::immediate;
    double response = 0.0;         // spring: seconds
    double dampingFraction = 0.0;  // spring: 1 is critically damped
    double duration = 0.0;         // ease-out: seconds

    static constexpr SpeedTestAnimation immediate() { return {}; }
    static constexpr SpeedTestAnimation spring(double response, double dampingFraction) {
        return {Curve::spring, response, dampingFraction, 0.0};
    }
    static constexpr SpeedTestAnimation easeOut(double duration) { return {Curve::easeOut, 0.0, 0.0, duration}; }

    bool operator==(const SpeedTestAnimation&) const = default;
};

}  // namespace zembo

Q_DECLARE_METATYPE(zembo::SpeedTestAnimation)
