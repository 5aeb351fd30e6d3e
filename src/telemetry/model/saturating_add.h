#pragma once

#include <cstdint>

namespace zembo {

// Adds byte counts without wrapping: a total that would pass the largest
// value stays there, rather than turning into a tiny one.
inline std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t sum = a + b;
    return sum < a ? UINT64_MAX : sum;
}

}  // namespace zembo
