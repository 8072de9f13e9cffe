// For the tests that hold an effect's block loops to a plain model of its algorithm: the effect,
// constructed directly, and the model run the same blocks of stereo noise (of sizes that change
// from block to block, empty ones among them), and every output sample must have the model's bits.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "framework/audioeffect.h"

namespace zel::test {

// A phase in degrees brought into [0, 360) the plain way: a period off at 360 or more, anything
// still outside wrapped in double, and a phase that is no number to 0.
inline float plainWrappedDegrees(float degrees) {
  if (degrees >= 360.0f) degrees -= 360.0f;
  if (degrees >= 0.0f && degrees < 360.0f) return degrees;
  double rest = std::fmod(static_cast<double>(degrees), 360.0);
  if (std::isnan(rest)) return 0.0f;
  if (rest < 0.0) rest += 360.0;
  return static_cast<float>(rest) < 360.0f ? static_cast<float>(rest) : 0.0f;
}

// One case: what it shows, the sample rate, the parameters set at the start, and the block before
// which the case's switch parameter goes to 1 (and back to 0 at twice that block); -1 for none.
struct PlainCase {
  const char* what;
  float sampleRate;
  std::vector<std::pair<int32_t, float>> settings;
  int switchBlock = -1;
};

// One block of the model, after the effect's, from the same inputs into outputs that held what
// the effect's held.
using PlainBlock = std::function<void(float** inputs, float** outputs, int32_t frames)>;

// Thirty blocks through the entry, with the case's switch parameter moved where it says.
inline void expectBlocksAsPlain(AudioEffect& effect, const PlainCase& c, int32_t switchParameter, bool adding,
                                const PlainBlock& plain) {
  const int32_t blockSizes[] = {512, 1, 3, 77, 0, 256, 511, 64, 1000, 2};
  uint32_t seed = 21;
  for (int block = 0; block < 30; ++block) {
    if (block == c.switchBlock || block == 2 * c.switchBlock)
      effect.setParameter(switchParameter, block == c.switchBlock ? 1.0f : 0.0f);
    const int32_t frames = blockSizes[block % 10];
    std::vector<float> in[2], out[2], expected[2];
    for (int channel = 0; channel < 2; ++channel) {
      for (int32_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        in[channel].push_back(static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f);
      }
      out[channel].assign(frames, 0.25f);
      expected[channel].assign(frames, 0.25f);
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    float* expectedOutputs[2] = {expected[0].data(), expected[1].data()};
    if (adding)
      effect.process(inputs, outputs, frames);
    else
      effect.processReplacing(inputs, outputs, frames);
    plain(inputs, expectedOutputs, frames);
    for (int channel = 0; channel < 2; ++channel)
      for (int32_t i = 0; i < frames; ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(out[channel][i]), std::bit_cast<uint32_t>(expected[channel][i]))
            << c.what << (adding ? ", adding" : ", replacing") << ": block " << block << ", channel " << channel
            << ", frame " << i << ": " << out[channel][i] << " for " << expected[channel][i];
  }
}

}  // namespace zel::test
