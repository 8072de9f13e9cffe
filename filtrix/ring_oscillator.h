// RingOscillator: the audio-rate oscillator whose output ring-modulates the signal.
//
// The frequency is in radians per sample, 0 .. 1 (1 is about 7 kHz at 44.1 kHz); every shape
// has the period 2 pi / frequency samples. The output runs -1 .. 1. Shapes:
//   sine      a phase -1 .. 1 advancing by frequency / pi, shaped by the parabola
//             4 phase (1 - |phase|) (0 at the phase 0 and +-1, +-1 at +-0.5)
//   triangle  the output itself ramps by 2 frequency / pi, turning at -1 and 1
//   sawtooth  the output itself falls by frequency / pi and restarts exactly at 1
// Triangle and sawtooth work on the output, so after a change of shape they continue from the
// last output value. Any other shape number holds the output.
#pragma once

#include <cmath>
#include <cstdint>

#include "filtrix/lfo.h"

namespace filtrix {

constexpr float kPi = 3.14159265358979f;

struct RingOscillator {
  float phase = 0.0f;  // the sine's phase
  float output = 0.0f;
  float direction = 1.0f;  // the triangle's ramp direction, +1 or -1

  // A phase or output that is not a finite number becomes 0.
  void clearNonFinite() {
    if (!std::isfinite(phase)) phase = 0.0f;
    if (!std::isfinite(output)) output = 0.0f;
  }

  float step(int32_t shape, float frequency) {
    switch (shape) {
      case kShapeSine:
        phase = phase + frequency / kPi;
        if (phase > 1.0f) phase = phase - 2.0f;
        output = phase * (1.0f - std::fabs(phase)) * 4.0f;
        break;
      case kShapeTriangle: {
        stepTriangle(output, direction, frequency / kPi * 2.0f);
        break;
      }
      case kShapeSawtooth: {
        const float fallStep = -(frequency / kPi);
        output = output + fallStep;
        if (output <= -1.0f) output = 1.0f;
        break;
      }
      default:
        break;
    }
    return output;
  }
};

}  // namespace filtrix
