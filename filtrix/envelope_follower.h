// EnvelopeFollower: the input level that pushes Filtrix's cutoff.
//
// The attack is instant: whenever the level (the mean magnitude of the two inputs) is above the
// envelope, the envelope takes it. The release multiplies the envelope by the decay factor
// (0 .. 1) at the start of every sample: 0.999999 takes over 15 seconds at 44.1 kHz to halve,
// 0.5^(1/500) halves it in 500 samples.
#pragma once

#include <cmath>

namespace filtrix {

struct EnvelopeFollower {
  float envelope = 0.0f;

  // An envelope that is not a finite number falls to 0.
  void clearNonFinite() {
    if (!std::isfinite(envelope)) envelope = 0.0f;
  }

  void decay(float factor) { envelope = envelope * factor; }
  void follow(float level) {
    if (envelope < level) envelope = level;
  }
};

}  // namespace filtrix
