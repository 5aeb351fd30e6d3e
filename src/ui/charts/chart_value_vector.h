#pragma once

#include <vector>

namespace zembo {

// A whole chart series as one animatable value: every frame of an animation
// is from + (to - from) * progress, computed with the arithmetic below. Two
// operands of different lengths are padded with zeros to the longer length,
// so a sample that appears grows from 0 and one that goes away sinks to 0.
struct ChartValueVector {
    std::vector<double> values;

    static ChartValueVector zero() { return {}; }

    ChartValueVector& operator+=(const ChartValueVector& other);
    ChartValueVector& operator-=(const ChartValueVector& other);
    ChartValueVector& scale(double factor);
    double magnitudeSquared() const;

    friend ChartValueVector operator+(ChartValueVector a, const ChartValueVector& b) { return a += b; }
    friend ChartValueVector operator-(ChartValueVector a, const ChartValueVector& b) { return a -= b; }
    // Same length and every element equal; a NaN element is never equal, and
    // the empty (zero) value differs from a series of zeros.
    bool operator==(const ChartValueVector& other) const;
};

// from + (to - from) * progress.
ChartValueVector interpolated(const ChartValueVector& from, const ChartValueVector& to, double progress);

// The values a line shows while it moves from one series to another; the
// owner feeds the animation's progress (0 to 1).
class ChartSeriesTransition {
public:
    // Shows the values at once.
    void reset(const ChartValueVector& values, double maxValue);
    // Starts a move from what is shown now to the new values.
    void retarget(const ChartValueVector& values, double maxValue);
    void setProgress(double progress);

    ChartValueVector displayedValues() const;
    double displayedMaxValue() const;
    const ChartValueVector& targetValues() const { return toValues_; }

private:
    ChartValueVector fromValues_;
    ChartValueVector toValues_;
    double fromMax_ = 0.000001;
    double toMax_ = 0.000001;
    double progress_ = 1.0;
};

}  // namespace zembo
