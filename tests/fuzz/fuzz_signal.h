// The audio the fuzz targets feed a block, made from the block's seed, and the range of samples
// an ordinary host sends; the record's target and the LV2 target make their common signals here.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel::fuzz {

inline bool ordinarySample(float x) { return x >= -1.0f && x <= 1.0f; }

// A small, fast source of noise for the signals (xorshift), started from the block's seed.
struct Noise {
  explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
  uint32_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  float uniform() { return static_cast<float>(next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
};

// Uniform in -1..1.
inline void fillNoise(std::vector<float>& samples, Noise& noise) {
  for (float& x : samples) x = noise.uniform();
}

// A full-scale sine of 20 .. 20019 Hz at 44.1 kHz, the frequency from the seed.
inline void fillSine(std::vector<float>& samples, uint32_t seed) {
  const double step = 2.0 * 3.14159265358979 * (20.0 + seed % 20000) / 44100.0;
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(std::sin(step * static_cast<double>(i)));
}

// One value in -1..1, from the seed.
inline void fillDC(std::vector<float>& samples, uint32_t seed) {
  std::fill(samples.begin(), samples.end(), static_cast<float>(seed % 65536u) / 32767.5f - 1.0f);
}

// Random bits as floats: mostly huge, some NaN.
inline void fillRawBits(std::vector<float>& samples, Noise& noise) {
  for (float& x : samples) x = std::bit_cast<float>(noise.next());
}

}  // namespace zel::fuzz
