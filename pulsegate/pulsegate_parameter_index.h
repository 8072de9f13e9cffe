// Pulsegate's parameter indices, as hosts number them. The engine, its editor and the tests name
// parameters from here; it includes only <cstdint>, so that any program can read it.
#pragma once

#include <cstdint>

namespace pulsegate {

enum ParameterIndex : int32_t {
  kBpm = 0,
  kInputLevel,
  kIntensity,
  kOutputMix,
  kOutputLevel,
  kWaveform,
  kResolution,
  kStereo,
  kTempo,           // the tempo in thousandths of a BPM, not normalised
  kParameterCount,  // one past the last: the number of parameters
};

}  // namespace pulsegate
