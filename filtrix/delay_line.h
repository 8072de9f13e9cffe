// The stereo delay at the end of the chain: two lines of 131072 samples (positions taken modulo
// the size by masking), a linearly interpolated read, one-pole damping in each feedback path and
// an optional ping-pong cross-feed.
//
// DelayLines owns the two lines, kept frame by frame (left, right) so that one frame is read or
// written at once. StereoDelay is the part that moves every sample: the write position and the
// two feedback states.
//
// Units: the length in samples (fractional; the signal comes out length - 1 samples after it
// went in, 3 at the shortest length of 4); the damping coefficient -1.0 .. 0.9999999 (positive
// dulls the repeats, negative thins them, 0 leaves them as they are); the feedback gain
// (1 - |damping|) x feedback, which keeps the damping filter's passband at the feedback level.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "filtrix/stereo.h"
#include "framework/numeric.h"

namespace filtrix {

class DelayLines {
 public:
  static constexpr int32_t kSize = 131072;
  static constexpr uint32_t kMask = kSize - 1;

  // Makes both lines, silent. Answers false when there is no memory for them.
  bool allocate() {
    frames_.reset(new (std::nothrow) float[2 * kSize]());
    return frames_ != nullptr;
  }

  void clear() { std::fill(frames_.get(), frames_.get() + 2 * kSize, 0.0f); }

  // Every sample that is not a finite number, in the `count` frames from `first` on (taken
  // modulo the size), becomes 0. Only a block that wrote such a sample pays more than one
  // quick look at what it wrote.
  void clearNonFinite(uint32_t first, int32_t count) {
    const int32_t frames = std::min(count, kSize);
    const int32_t beforeEnd = std::min(frames, static_cast<int32_t>(kSize - (first & kMask)));
    clearNonFiniteIn(frame(first & kMask), 2 * beforeEnd);
    clearNonFiniteIn(frame(0), 2 * (frames - beforeEnd));
  }

  // The frame at a position, 0 .. 131071: its left sample, then its right one.
  float* frame(uint32_t position) const { return frames_.get() + 2 * position; }

 private:
  static void clearNonFiniteIn(float* samples, int32_t count) {
    const __m128i exponent = _mm_set1_epi32(0x7f800000);
    __m128i found = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
      const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
      found = _mm_or_si128(found, _mm_cmpeq_epi32(_mm_and_si128(bits, exponent), exponent));
    }
    bool any = _mm_movemask_epi8(found) != 0;
    for (; i < count; ++i) any = any || !std::isfinite(samples[i]);
    if (!any) return;
    for (i = 0; i < count; ++i)
      if (!std::isfinite(samples[i])) samples[i] = 0.0f;
  }

  std::unique_ptr<float[]> frames_;
};

enum DelayCross : int32_t { kCrossNormal = 0, kCrossPingPong = 1 };

// Where the taps are, from a delay length in samples: the whole samples back from the write
// position and the fraction that weights the older of the two samples read. Made once per block.
struct DelayTaps {
  int32_t whole;
  float fraction;

  static DelayTaps of(float length) {
    const int32_t whole = zel::floorToInt(length);
    return {whole, length - static_cast<float>(whole)};
  }
};

struct StereoDelay {
  int32_t writePosition = 0;  // where this sample's delay input goes, 0 .. 131071
  Stereo feedback = {};       // the damping filters' states, left and right

  // Feedback states that are not a finite number become 0.
  void clearNonFinite() { feedback = clearedIn(feedback, notFinite(feedback)); }

  // One sample: reads the two taps, updates the feedback states, writes the delay inputs built
  // from the signal y and advances; returns the taps. Any other cross value than ping-pong
  // writes as normal.
  Stereo step(const DelayLines& lines, DelayTaps taps, float damping, float feedbackGain, int32_t cross, Stereo y) {
    // Unsigned arithmetic: a length far outside the line still reads a position inside it.
    const uint32_t older =
        (static_cast<uint32_t>(writePosition) - static_cast<uint32_t>(taps.whole)) & DelayLines::kMask;
    const uint32_t newer = (older + 1) & DelayLines::kMask;
    // The fraction weights the older sample.
    const Stereo tap =
        loadFrame(lines.frame(older)) * taps.fraction + loadFrame(lines.frame(newer)) * (1.0f - taps.fraction);
    feedback = feedback * damping + tap * feedbackGain;
    const Stereo input = feedback + y;
    // Ping-pong: input and feedback change sides on every pass.
    storeFrame(lines.frame(static_cast<uint32_t>(writePosition)), cross == kCrossPingPong ? swapped(input) : input);
    writePosition = static_cast<int32_t>((static_cast<uint32_t>(writePosition) + 1) & DelayLines::kMask);
    return tap;
  }
};

}  // namespace filtrix
