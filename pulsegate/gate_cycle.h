// GateCycle: where the gate's waveform stands in its cycle for each channel, in degrees, and the
// table position (0.1 degree steps) that each sample reads.
//
// Both phases advance by the same step, 0 or more degrees per sample. In mono both channels
// share the left phase; in stereo the right phase runs a quarter cycle (90 degrees) ahead. A
// phase is brought into [0, 360) before it is read, whatever the step, so a position always lies
// in 0 .. 3600.
#pragma once

#include <bit>
#include <cstdint>

#include "framework/numeric.h"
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

  // How a block's phases run, found once at its start. Phases in [0, 720) that advance by a step
  // in [0, 360) need no more than one subtraction of a cycle before each read: a cycle off a
  // value in [360, 720) is exact and leaves it in [0, 360), and two floats below 360 add up to
  // less than 720. Phases on the same bits (mono) stay on the same bits and share one position.
  enum class Phases { kAnywhere, kInTwoCycles, kOnePhase };
  Phases phasesOfBlock() const {
    const auto inTwoCycles = [](float phase) { return phase >= 0.0f && phase < 720.0f; };
    if (!(step_ >= 0.0f && step_ < 360.0f && inTwoCycles(left_) && inTwoCycles(right_))) return Phases::kAnywhere;
    return std::bit_cast<uint32_t>(left_) == std::bit_cast<uint32_t>(right_) ? Phases::kOnePhase : Phases::kInTwoCycles;
  }

  // This sample's positions; then both phases advance by the step. The block's Phases choose
  // how much wrapping that takes.
  template <Phases Run = Phases::kAnywhere>
  Positions next() {
    if constexpr (Run == Phases::kOnePhase) {
      left_ = wrapOnce(left_);
      const int32_t at = position(left_);
      left_ += step_;
      right_ = left_;
      return {at, at};
    } else {
      left_ = Run == Phases::kAnywhere ? wrap(left_) : wrapOnce(left_);
      right_ = Run == Phases::kAnywhere ? wrap(right_) : wrapOnce(right_);
      const Positions at{position(left_), position(right_)};
      left_ += step_;
      right_ += step_;
      return at;
    }
  }

 private:
  static float wrapOnce(float phase) { return phase >= 360.0f ? phase - 360.0f : phase; }

  // One subtraction is all a step below a cycle ever needs.
  static float wrap(float phase) {
    phase = wrapOnce(phase);
    if (phase >= 0.0f && phase < 360.0f) [[likely]]
      return phase;
    // A phase more than a cycle ahead (a step of a cycle or more: a sample rate below about
    // 134 Hz), or no number at all (an infinite step).
    return zel::wrapDegrees(phase);
  }

  // phase is in [0, 360), so the product is at most 3600.
  static int32_t position(float phase) { return static_cast<int32_t>(phase * 10.0f); }

  float step_ = 0.0f;
  float left_ = 0.0f;
  float right_ = 0.0f;
  float lastStereo_ = 0.0f;
};

}  // namespace pulsegate
