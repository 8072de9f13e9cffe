// DegreePhase: an oscillator's position in degrees. It advances by a step each sample (negative
// steps allowed) and is brought into [0, 360) before every table read.
#pragma once

#include "framework/numeric.h"

namespace ringwarp {

class DegreePhase {
 public:
  constexpr explicit DegreePhase(float degrees = 0.0f) : degrees_(degrees) {}

  float degrees() const { return degrees_; }
  void advance(float step) { degrees_ += step; }

  // A phase in [0, 720) that advances by steps in [0, 360) needs no more than wrapOnce before
  // each read: one period off a value in [360, 720) is exact and leaves it in [0, 360), and two
  // floats below 360 add up to less than 720 (the largest, 360 - 2^-15, make 720 - 2^-14). The
  // block loops check this once and then wrap with wrapOnce alone.
  static bool staysInTwoPeriods(float step) { return step >= 0.0f && step < 360.0f; }
  bool isInTwoPeriods() const { return degrees_ >= 0.0f && degrees_ < 720.0f; }
  void wrapOnce() {
    if (degrees_ >= 360.0f) degrees_ -= 360.0f;
  }

  // One subtraction of a period covers every step below 360 degrees. A step of a period or more
  // (a frequency at or above the sample rate), a negative step or a phase that is no number takes
  // the full wrap, so the phase is always a table position afterwards.
  void wrap() {
    wrapOnce();
    if (!(degrees_ >= 0.0f && degrees_ < 360.0f)) degrees_ = zel::wrapDegrees(degrees_);
  }

 private:
  float degrees_;
};

}  // namespace ringwarp
