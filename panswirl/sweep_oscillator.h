// SweepOscillator: the vibrato's slow raised-cosine sweep.
//
// The phase runs through the 512 table positions and back, reversing when it reaches 1 or
// 510.9; each sweep takes the oscillator once from 0 up to 1 and back down. The step (table
// positions per sample, 0.0058 to 1.16) is taken up at the next turning point.
#pragma once

#include <bit>
#include <cstdint>

#include "framework/numeric.h"
#include "panswirl/cos_table.h"

namespace panswirl {

class SweepOscillator {
 public:
  // Advances one sample and returns the oscillator's value, 0 .. 1.
  float step(float phaseStep, const CosTable& table) {
    // The turning points come once a sweep: a branch that is almost never taken keeps the choice
    // of the step off the phase's chain from sample to sample. Between the turning points the
    // phase is a positive float, whose bit patterns run in the order of the values: one unsigned
    // comparison lets those through, and every other phase takes the two tests themselves.
    if (std::bit_cast<uint32_t>(phase_) - kAboveLowTurn >= kBetweenTurns) [[unlikely]] {
      if (phase_ <= kLowTurn) phaseDelta_ = phaseStep;
      if (phase_ >= kHighTurn) phaseDelta_ = -phaseStep;
    }
    // The phase is rounded to single precision at every sample (both builds do float arithmetic
    // in SSE registers): wider intermediates would move the turning points.
    phase_ = phase_ + phaseDelta_;
    const int index = zel::floorToInt(phase_);
    const float fraction = phase_ - static_cast<float>(index);
    const float* pair = table.pairAt(index);
    return pair[0] * (1.0f - fraction) + pair[1] * fraction;
  }

 private:
  static constexpr float kLowTurn = 1.0f;
  static constexpr float kHighTurn = 510.9f;
  // The bit patterns of the floats above kLowTurn and below kHighTurn, counted from the first.
  static constexpr uint32_t kAboveLowTurn = std::bit_cast<uint32_t>(kLowTurn) + 1;
  static constexpr uint32_t kBetweenTurns = std::bit_cast<uint32_t>(kHighTurn) - kAboveLowTurn;

  float phase_ = 0.0f;
  float phaseDelta_ = 0.0f;
};

}  // namespace panswirl
