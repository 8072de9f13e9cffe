// Lfo: Filtrix's low-frequency oscillator, which moves the cutoff, the panning and the ring
// oscillator's frequency, and can restart when the signal returns after a pause.
//
// Speeds are in radians per sample (the period is 2 pi / speed samples for every shape). The
// output runs -1 .. 1 (the sine a little beyond). Shapes:
//   sine      a coupled pair: quadrature -= speed value, then value += speed quadrature
//   triangle  value += riseStep direction (riseStep = 2 speed / pi), turning at -1 and 1
//   sawtooth  value += fallStep (fallStep = -speed / pi), wrapping from -1 to the top by adding 2
// Any other shape number holds the value.
//
// Restart: with restart on, the samples without signal are counted (up to just above four
// seconds' worth); a signal onset after more than two seconds of them puts the LFO back to its
// start and clears the count. Only a restart clears it, so short pauses add up.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace filtrix {

enum WaveShape : int32_t { kShapeSine = 0, kShapeTriangle = 1, kShapeSawtooth = 2 };

// One step of a triangle between -1 and 1: the value moves by step in its direction and, on
// reaching an end, stays there and turns. The LFO and the ring oscillator bounce alike.
inline void stepTriangle(float& value, float& direction, float step) {
  value = value + step * direction;
  if (value >= 1.0f) {
    value = 1.0f;
    direction = -direction;
  } else if (value <= -1.0f) {
    value = -1.0f;
    direction = -direction;
  }
}

struct Lfo {
  float value = 0.0f;
  float quadrature = 1.0f;  // the sine's second state
  float direction = 1.0f;   // the triangle's ramp direction, +1 or -1
  int32_t silenceCount = 0;

  // The rest position a program change or un-bypass returns to; direction and count stay.
  void reset() {
    value = 0.0f;
    quadrature = 1.0f;
  }

  // A value or quadrature that is not a finite number puts the LFO back to its rest position.
  void clearNonFinite() {
    if (!std::isfinite(value) || !std::isfinite(quadrature)) reset();
  }

  // The sine's second state for the present value. The coupled sine overshoots 1 slightly, so
  // the square root is taken of no less than 0.
  void rederiveQuadrature() { quadrature = std::sqrt(std::max(0.0f, 1.0f - value * value)); }

  void step(int32_t shape, float speed, float riseStep, float fallStep) {
    switch (shape) {
      case kShapeSine:
        quadrature = quadrature - speed * value;
        value = value + speed * quadrature;
        break;
      case kShapeTriangle:
        stepTriangle(value, direction, riseStep);
        break;
      case kShapeSawtooth:
        value = value + fallStep;
        if (value <= -1.0f) value = value + 2.0f;
        break;
      default:
        break;
    }
  }

  void restartOnOnset(bool onset, int32_t shape, float sampleRate) {
    if (onset) {
      if (static_cast<float>(silenceCount) > 2.0f * sampleRate) {
        silenceCount = 0;
        restart(shape);
      }
    } else if (static_cast<float>(silenceCount) <= 4.0f * sampleRate &&
               silenceCount < std::numeric_limits<int32_t>::max()) {
      // The second test only matters at absurd sample rates, where the first would let the
      // count run past the integer range.
      ++silenceCount;
    }
  }

 private:
  // Sine and triangle rise from the centre; the sawtooth starts at the top of its ramp.
  void restart(int32_t shape) {
    switch (shape) {
      case kShapeSine:
      case kShapeTriangle:
        quadrature = 1.0f;
        value = 0.0f;
        direction = 1.0f;
        break;
      case kShapeSawtooth:
        quadrature = 0.0f;
        value = 1.0f;
        break;
      default:
        break;
    }
  }
};

}  // namespace filtrix
