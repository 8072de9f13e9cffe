// DelayRing: the vibrato's one-second delay line of 44101 samples (positions 0 .. 44100).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace panswirl {

class DelayRing {
 public:
  static constexpr int kLength = 44101;
  // Below this a sample is kept as a zero of its sign: a decaying tail fed in would otherwise
  // fill the ring with denormals, and every read of them costs many times an ordinary one.
  static constexpr float kSmallestKept = 1e-30f;

  void clear() { std::fill(samples_.begin(), samples_.end(), 0.0f); }

  // Advances a write position (0, 1, ..., 44100, 0, ...), stores the sample there and returns
  // the position.
  int write(int& position, float sample) {
    if (std::fabs(sample) < kSmallestKept) [[unlikely]]
      sample = std::copysign(0.0f, sample);
    if (position >= kLength - 1) [[unlikely]] {
      position = 0;
      samples_[kLength] = sample;
    } else {
      ++position;
    }
    samples_[position] = sample;
    return position;
  }

  // The sample at a fractional position, interpolated linearly. Any position is brought into
  // the ring first, so no read leaves it.
  float read(float position) const {
    // The positions 0 .. 44101 (excluded) have the smallest bit patterns of all floats, so one
    // unsigned comparison lets them through; the rest (negative zero included) take the full way.
    if (std::bit_cast<uint32_t>(position) >= kLengthBits) [[unlikely]] {
      if (position < 0.0f) position += static_cast<float>(kLength);
      if (!(position >= 0.0f && position < static_cast<float>(kLength))) position = wrap(position);
    }
    const int index = static_cast<int>(position);
    const float fraction = position - static_cast<float>(index);
    const float* pair = &samples_[index];
    return pair[0] * (1.0f - fraction) + pair[1] * fraction;
  }

 private:
  static constexpr uint32_t kLengthBits = std::bit_cast<uint32_t>(static_cast<float>(kLength));

  // The rare positions more than one ring away, those that rounded up to exactly 44101, and
  // those that are not numbers at all (position 0).
  static float wrap(float position) {
    double wrapped = std::fmod(static_cast<double>(position), static_cast<double>(kLength));
    if (std::isnan(wrapped)) return 0.0f;
    if (wrapped < 0.0) wrapped += kLength;
    const float result = static_cast<float>(wrapped);
    return result < static_cast<float>(kLength) ? result : 0.0f;
  }

  // One sample more than the ring: a copy of position 0, so that the interpolation between the
  // last position and the first reads straight on.
  std::array<float, kLength + 1> samples_{};
};

}  // namespace panswirl
