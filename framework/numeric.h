// Conversions of values that may come from outside (a host, a file) into integers.
#pragma once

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

}  // namespace zel
