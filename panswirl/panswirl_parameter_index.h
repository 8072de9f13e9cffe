// Panswirl's parameter indices, as hosts number them. The engine and the tests name parameters
// from here; it includes only <cstdint>, so that any program can read it.
#pragma once

#include <cstdint>

namespace panswirl {

enum ParameterIndex : int32_t {
  kSweep = 0,
  kRange,
  kPan,
  kParameterCount,  // one past the last: the number of parameters
};

}  // namespace panswirl
