// Filtrix's parameter indices, as hosts number them. The engine's rows, the panel's placement
// table and the art recipe all name parameters from here; it includes only <cstdint>, so that
// every one of them can read it.
#pragma once

#include <cstdint>

namespace filtrix {

enum ParameterIndex : int32_t {
  kCutoff = 0,
  kResonance,
  kOverdrive,
  kOutput,
  kPanning,
  kDelayMix,
  kOscFreq,
  kRingMod,
  kDelayFeedback,
  kDelayDamping,
  kTempo,
  kEnvFollow,
  kLfoSpeed,
  kLfoDepth,
  kLfoPan,
  kLfoOsc,
  kSampleRate,
  kDelayTime,
  kEnvDecay,
  kSlope,
  kType,
  kOscShape,
  kRingPosition,
  kDelayCross,
  kLfoShape,
  kLfoReset,
  kBypass,
  kReserved,
  kVersion,
  kParameterCount,  // one past the last: the number of parameters
};

}  // namespace filtrix
