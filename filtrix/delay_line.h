// The stereo delay at the end of the chain: two lines of 131072 samples (positions taken modulo
// the size by masking), a linearly interpolated read, one-pole damping in each feedback path and
// an optional ping-pong cross-feed.
//
// DelayLines owns the two lines. StereoDelay is the part that moves every sample: the write
// position and the two feedback states.
//
// Units: the length in samples (fractional; the signal comes out length - 1 samples after it
// went in, 3 at the shortest length of 4); the damping coefficient -1.0 .. 0.9999999 (positive
// dulls the repeats, negative thins them, 0 leaves them as they are); the feedback gain
// (1 - |damping|) x feedback, which keeps the damping filter's passband at the feedback level.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "framework/numeric.h"

namespace filtrix {

class DelayLines {
 public:
  static constexpr int32_t kSize = 131072;
  static constexpr uint32_t kMask = kSize - 1;

  // Makes both lines, silent. Answers false when there is no memory for them.
  bool allocate() {
    left_.reset(new (std::nothrow) float[kSize]());
    if (!left_) return false;
    right_.reset(new (std::nothrow) float[kSize]());
    return right_ != nullptr;
  }

  void clear() {
    std::fill(left_.get(), left_.get() + kSize, 0.0f);
    std::fill(right_.get(), right_.get() + kSize, 0.0f);
  }

  float* left() const { return left_.get(); }
  float* right() const { return right_.get(); }

 private:
  std::unique_ptr<float[]> left_;
  std::unique_ptr<float[]> right_;
};

enum DelayCross : int32_t { kCrossNormal = 0, kCrossPingPong = 1 };

struct StereoDelay {
  int32_t writePosition = 0;  // where this sample's delay input goes, 0 .. 131071
  float feedbackLeft = 0.0f;  // the damping filters' states
  float feedbackRight = 0.0f;

  // One sample: reads the two taps, updates the feedback states, writes the delay inputs built
  // from yL and yR and advances. Any other cross value than ping-pong writes as normal.
  void step(float* lineLeft, float* lineRight, float length, float damping, float feedbackGain, int32_t cross,
            float yL, float yR, float& tapL, float& tapR) {
    const int32_t whole = zel::floorToInt(length);
    const float fraction = length - static_cast<float>(whole);
    // Unsigned arithmetic: a length far outside the line still reads a position inside it.
    const uint32_t older = (static_cast<uint32_t>(writePosition) - static_cast<uint32_t>(whole)) & DelayLines::kMask;
    const uint32_t newer = (older + 1) & DelayLines::kMask;
    // The fraction weights the older sample.
    tapL = lineLeft[older] * fraction + lineLeft[newer] * (1.0f - fraction);
    tapR = lineRight[older] * fraction + lineRight[newer] * (1.0f - fraction);
    feedbackLeft = feedbackLeft * damping + tapL * feedbackGain;
    feedbackRight = feedbackRight * damping + tapR * feedbackGain;
    if (cross == kCrossPingPong) {
      // Input and feedback change sides on every pass.
      lineLeft[writePosition] = feedbackRight + yR;
      lineRight[writePosition] = feedbackLeft + yL;
    } else {
      lineLeft[writePosition] = feedbackLeft + yL;
      lineRight[writePosition] = feedbackRight + yR;
    }
    writePosition = static_cast<int32_t>((static_cast<uint32_t>(writePosition) + 1) & DelayLines::kMask);
  }
};

}  // namespace filtrix
