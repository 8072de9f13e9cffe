// SampleAndHold: Filtrix's sample-rate reduction. A phase advances by the step (input samples
// taken per sample, 1 / sampleRate .. 1) and each time it reaches 1 the current inputs are
// taken and held. A step of 1 takes every sample, so the signal passes unchanged; the smallest
// step takes one sample per second.
#pragma once

#include <cmath>

#include "filtrix/stereo.h"

namespace filtrix {

struct SampleAndHold {
  float phase = 0.0f;
  Stereo held = {};  // the inputs taken last, left and right

  // A phase or a held input that is not a finite number becomes 0.
  void clearNonFinite() {
    if (!std::isfinite(phase)) phase = 0.0f;
    held = clearedIn(held, notFinite(held));
  }

  void step(float stepSize, Stereo input) {
    phase = phase + stepSize;
    if (phase >= 1.0f) {
      phase = phase - 1.0f;
      held = input;
    }
  }
};

}  // namespace filtrix
