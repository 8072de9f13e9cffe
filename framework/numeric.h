// Conversions of values that may come from outside (a host, a file) into integers.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zel {

// Truncates toward zero, defined for every input: NaN gives 0, values beyond the int32 range
// (infinities included) give the nearest end of it.
inline int32_t truncateToInt(double value) noexcept {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// floor() into an int32 with the same guarantees.
inline int32_t floorToInt(double value) noexcept { return truncateToInt(std::floor(value)); }

// The same for a float, compared in single precision: the truncation of a float is itself a
// float, so the comparison is exact. The range is found on the bit pattern without its sign,
// which lies below that of 2^31 exactly for the magnitudes below it (and for no NaN).
inline int32_t floorToInt(float value) noexcept {
  if ((std::bit_cast<uint32_t>(value) & 0x7fffffffu) < std::bit_cast<uint32_t>(2147483648.0f)) [[likely]] {
    const int32_t truncated = static_cast<int32_t>(value);
    return value < static_cast<float>(truncated) ? truncated - 1 : truncated;
  }
  return truncateToInt(value);
}

}  // namespace zel
