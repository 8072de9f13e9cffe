// DelayRing: the vibrato's one-second delay line of 44101 samples (positions 0 .. 44100).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "framework/numeric.h"

namespace panswirl {

class DelayRing {
 public:
  static constexpr int kLength = 44101;

  void clear() { std::fill(samples_.begin(), samples_.end(), 0.0f); }

  // Advances a write position (0, 1, ..., 44100, 0, ...), stores the sample there and answers
  // the position.
  int write(int& position, float sample) {
    position = position >= kLength - 1 ? 0 : position + 1;
    samples_[position] = sample;
    return position;
  }

  // The sample at a fractional position, interpolated linearly. Any position is brought into
  // the ring first, so no read leaves it.
  float read(float position) const {
    if (position < 0.0f) position += static_cast<float>(kLength);
    if (!(position >= 0.0f && position < static_cast<float>(kLength))) position = wrap(position);
    const int index = static_cast<int>(position);
    const float fraction = position - static_cast<float>(index);
    const int next = index + 1 == kLength ? 0 : index + 1;
    return samples_[index] * (1.0f - fraction) + samples_[next] * fraction;
  }

 private:
  // The rare positions more than one ring away, those that rounded up to exactly 44101, and
  // those that are not numbers at all (position 0).
  static float wrap(float position) {
    double wrapped = std::fmod(static_cast<double>(position), static_cast<double>(kLength));
    if (std::isnan(wrapped)) return 0.0f;
    if (wrapped < 0.0) wrapped += kLength;
    const float result = static_cast<float>(wrapped);
    return result < static_cast<float>(kLength) ? result : 0.0f;
  }

  std::array<float, kLength> samples_{};
};

}  // namespace panswirl
