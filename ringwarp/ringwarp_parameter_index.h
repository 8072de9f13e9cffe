// Ringwarp's parameter indices, as hosts number them. The engine, its editor and the tests name
// parameters from here; it includes only <cstdint>, so that any program can read it.
#pragma once

#include <cstdint>

namespace ringwarp {

enum ParameterIndex : int32_t {
  kDcoFreq = 0,
  kLfoRange,
  kLfoFreq,
  kLfoWaveform,
  kEnableLfo,
  kFmToDco,
  kInLevel,
  kEffect,
  kOutLevel,
  kMode,
  kDcoRange,
  kParameterCount,  // one past the last: the number of parameters
};

}  // namespace ringwarp
