#pragma once

namespace zembo {

// The two looks of the provider views' own surfaces. Every scheme other
// than dark counts as light.
enum class ProviderColorScheme { light, dark };

// A fill of pure white or pure black at an opacity: every surface the
// provider views draw themselves is one of these.
struct GreyTint {
    double white = 0.0;  // 1 for white, 0 for black
    double opacity = 0.0;
    bool operator==(const GreyTint&) const = default;
};

}  // namespace zembo
