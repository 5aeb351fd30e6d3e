#include "ui/charts/chart_value_vector.h"

#include <algorithm>

namespace zembo {
namespace {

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

ChartValueVector interpolated(const ChartValueVector& from, const ChartValueVector& to, double progress) {
    ChartValueVector step = to - from;
    step.scale(progress);
    return from + step;
}

}  // namespace zembo
