// Conversions of values that may come from outside (a host, a file) into integers, and the full
// wrap of a phase in degrees, which is defined for every input in the same way.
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

// A phase in degrees brought into [0, 360) whatever it is: the remainder is taken in double
// precision; NaN and infinities give 0, and so does a tiny negative remainder, which plus a period
// rounds to exactly 360 in single precision. The effects' phases call it only when one period off
// is not enough (a step of a period or more, a negative step, no number at all).
inline float wrapDegrees(float degrees) noexcept {
  double wrapped = std::fmod(static_cast<double>(degrees), 360.0);
  if (std::isnan(wrapped)) return 0.0f;
  if (wrapped < 0.0) wrapped += 360.0;
  const float result = static_cast<float>(wrapped);
  return result < 360.0f ? result : 0.0f;
}

}  // namespace zel
