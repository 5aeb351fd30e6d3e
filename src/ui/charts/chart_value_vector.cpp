/*
 * Implements the zero-padded element-wise arithmetic of ChartValueVector and the transition that
 * blends a shown series towards a target. combine widens the left operand with zeros before
 * applying an operation, so +, - and interpolated work on series of different lengths.
 * ChartSeriesTransition keeps a from/to pair with their maxima and a clamped progress, and derives
 * what is shown from them on each call.
 */
#include "ui/charts/chart_value_vector.h"

#include <algorithm>

namespace zembo {
namespace {

// Only a is ever grown, and a missing b element counts as 0, so the result has max(a.size(),
// b.size()) elements; a = {1, 2} minus b = {5} gives {-4, 2}.
template <typename Op>
void combine(std::vector<double>& a, const std::vector<double>& b, Op op) {
    if (a.size() < b.size()) {
        a.resize(b.size(), 0.0);
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = op(a[i], i < b.size() ? b[i] : 0.0);
    }
}

}  // namespace

ChartValueVector& ChartValueVector::operator+=(const ChartValueVector& other) {
    combine(values, other.values, [](double x, double y) { return x + y; });
    return *this;
}

ChartValueVector& ChartValueVector::operator-=(const ChartValueVector& other) {
    combine(values, other.values, [](double x, double y) { return x - y; });
    return *this;
}

ChartValueVector& ChartValueVector::scale(double factor) {
    for (double& v : values) {
        v *= factor;
    }
    return *this;
}

double ChartValueVector::magnitudeSquared() const {
    double sum = 0.0;
    for (double v : values) {
        sum += v * v;
    }
    return sum;
}

bool ChartValueVector::operator==(const ChartValueVector& other) const {
    // std::equal compares with ==, so NaN never equals itself.
    return values.size() == other.values.size() && std::equal(values.begin(), values.end(), other.values.begin());
}

// With from = {2}, to = {4, 6} and progress 0.5: step = {2, 6} scaled to {1, 3}, giving {3, 3}, so
// the new second sample is half grown from 0.
ChartValueVector interpolated(const ChartValueVector& from, const ChartValueVector& to, double progress) {
    ChartValueVector step = to - from;
    step.scale(progress);
    return from + step;
}

void ChartSeriesTransition::reset(const ChartValueVector& values, double maxValue) {
    fromValues_ = toValues_ = values;
    fromMax_ = toMax_ = maxValue;
    progress_ = 1.0;
}

void ChartSeriesTransition::retarget(const ChartValueVector& values, double maxValue) {
    // Both displayed values are read before any member is overwritten, so a retarget during an
    // animation starts from the frame on screen and does not jump.
    fromValues_ = displayedValues();
    fromMax_ = displayedMaxValue();
    toValues_ = values;
    toMax_ = maxValue;
    progress_ = 0.0;
}

void ChartSeriesTransition::setProgress(double progress) { progress_ = std::clamp(progress, 0.0, 1.0); }

ChartValueVector ChartSeriesTransition::displayedValues() const {
    // At progress 1 the target is returned as is; blending would keep a longer from's length,
    // since from {1, 2} to {3} blends to {3, 0}, which does not equal {3}.
    return progress_ >= 1.0 ? toValues_ : interpolated(fromValues_, toValues_, progress_);
}

double ChartSeriesTransition::displayedMaxValue() const { return fromMax_ + (toMax_ - fromMax_) * progress_; }

}  // namespace zembo
