// SweepOscillator: the vibrato's slow raised-cosine sweep.
//
// The phase runs through the 512 table positions and back, reversing when it reaches 1 or
// 510.9; each sweep takes the oscillator once from 0 up to 1 and back down. The step (table
// positions per sample, 0.0058 to 1.16) is taken up at the next turning point.
#pragma once

#include "framework/numeric.h"
#include "panswirl/cos_table.h"

namespace panswirl {

class SweepOscillator {
 public:
  // Advances one sample and answers the oscillator's value, 0 .. 1.
  float step(float phaseStep, const CosTable& table) {
    if (phase_ <= 1.0f) phaseDelta_ = phaseStep;
    if (phase_ >= 510.9f) phaseDelta_ = -phaseStep;
    // The phase is rounded to single precision at every sample (both builds do float arithmetic
    // in SSE registers): wider intermediates would move the turning points.
    phase_ = phase_ + phaseDelta_;
    const int index = zel::floorToInt(phase_);
    const float fraction = phase_ - static_cast<float>(index);
    value_ = table[index] * (1.0f - fraction) + table[index + 1] * fraction;
    return value_;
  }

  float value() const { return value_; }

 private:
  float phase_ = 0.0f;
  float phaseDelta_ = 0.0f;
  float value_ = 0.0f;
};

}  // namespace panswirl
