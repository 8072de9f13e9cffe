// GateCycle: where the gate's waveform stands in its cycle for each channel, in degrees, and the
// table position (0.1 degree steps) that each sample reads.
//
// Both phases advance by the same step, 0 or more degrees per sample. In mono both channels
// share the left phase; in stereo the right phase runs a quarter cycle (90 degrees) ahead. A
// phase is brought into [0, 360) before it is read, whatever the step, so a position always lies
// in 0 .. 3600.
#pragma once

#include <cmath>
#include <cstdint>

#include "pulsegate/gate_choices.h"

namespace pulsegate {

class GateCycle {
 public:
  struct Positions {
    int32_t left;
    int32_t right;
  };

  void setStep(float degreesPerSample) { step_ = degreesPerSample; }

  // Re-aligns the right phase when the Stereo value differs from the one seen before (exactly,
  // as a float): a quarter cycle ahead of the left in stereo, on the left in mono. An unchanged
  // value leaves both phases running as they are.
  void followStereo(float stereo) {
    if (stereo == lastStereo_) return;
    lastStereo_ = stereo;
    right_ = isStereo(stereo) ? left_ + 90.0f : left_;
  }

  // This sample's positions; then both phases advance by the step.
  Positions next() {
    left_ = wrap(left_);
    right_ = wrap(right_);
    const Positions at{position(left_), position(right_)};
    left_ += step_;
    right_ += step_;
    return at;
  }

 private:
  // One subtraction is all a step below a cycle ever needs.
  static float wrap(float phase) {
    if (phase >= 360.0f) phase -= 360.0f;
    if (phase >= 0.0f && phase < 360.0f) [[likely]]
      return phase;
    return wrapFully(phase);
  }

  // A phase more than a cycle ahead (a step of a cycle or more: a sample rate below about
  // 134 Hz), or no number at all (an infinite step).
  static float wrapFully(float phase) {
    double wrapped = std::fmod(static_cast<double>(phase), 360.0);
    if (std::isnan(wrapped)) return 0.0f;
    if (wrapped < 0.0) wrapped += 360.0;
    const float result = static_cast<float>(wrapped);
    return result < 360.0f ? result : 0.0f;
  }

  // phase is in [0, 360), so the product is at most 3600.
  static int32_t position(float phase) { return static_cast<int32_t>(phase * 10.0f); }

  float step_ = 0.0f;
  float left_ = 0.0f;
  float right_ = 0.0f;
  float lastStereo_ = 0.0f;
};

}  // namespace pulsegate
