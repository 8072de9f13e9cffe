// Inside Panswirl, where no host can look: the sweep and the ring against the plain algorithm they
// stand for, sample for sample, and the cosine table built by the effect's constructor.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "framework/numeric.h"
#include "panswirl/aum.h"
#include "panswirl/cos_table.h"
#include "panswirl/delay_ring.h"
#include "panswirl/sweep_oscillator.h"

namespace {

using panswirl::CosTable;
using panswirl::DelayRing;
using panswirl::SweepOscillator;

// The first test of the program, so that nothing has built the table before it.
TEST(PanswirlCosTable, TheEffectsConstructorBuildsTheTableBeforeAnyBlock) {
  ASSERT_FALSE(CosTable::exists()) << "something in this program built the table before the test";
  AUM effect(nullptr);
  EXPECT_TRUE(CosTable::exists());
}

// The sweep as it reads plainly: both turning tests at every sample, floor in double, and each
// table entry taken modulo 512 on its own.
struct PlainSweep {
  float phase = 0.0f;
  float delta = 0.0f;

  float step(float phaseStep, const CosTable& table) {
    if (phase <= 1.0f) delta = phaseStep;
    if (phase >= 510.9f) delta = -phaseStep;
    phase = phase + delta;
    const int index = zel::floorToInt(static_cast<double>(phase));
    const float fraction = phase - static_cast<float>(index);
    return table.pairAt(index)[0] * (1.0f - fraction) + table.pairAt(index + 1)[0] * fraction;
  }
};

TEST(PanswirlSweep, RunsAsThePlainAlgorithmForEveryStep) {
  const CosTable& table = CosTable::instance();
  // Steps from the shortest sweep time to the longest, none at all, a denormal one, and steps
  // that change while the sweep runs (a host's parameter changes between blocks).
  const std::vector<std::vector<float>> stepSequences = {
      {1.158437f},  {0.02896093f},  {0.005792185f},
      {0.0f, 0.3f}, {1e-41f, 0.9f}, {0.02896093f, 1.158437f, 0.0f, 0.005792185f, 0.7f, 0.11f},
  };
  for (const std::vector<float>& steps : stepSequences) {
    SweepOscillator sweep;
    PlainSweep plain;
    for (size_t stretch = 0; stretch < steps.size(); ++stretch)
      for (int i = 0; i < 60000; ++i) {
        const float expected = plain.step(steps[stretch], table);
        const float value = sweep.step(steps[stretch], table);
        ASSERT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(expected))
            << "step " << steps[stretch] << ", sample " << i << ", plain phase " << plain.phase;
      }
  }
}

// The ring as it reads plainly: 44101 samples, a negative position brought up once, anything else
// outside wrapped in double, and the next sample taken modulo the length.
struct PlainRing {
  std::vector<float> samples = std::vector<float>(DelayRing::kLength, 0.0f);

  float read(float position) const {
    constexpr float length = static_cast<float>(DelayRing::kLength);
    if (position < 0.0f) position += length;
    if (!(position >= 0.0f && position < length)) {
      double wrapped = std::fmod(static_cast<double>(position), static_cast<double>(DelayRing::kLength));
      if (std::isnan(wrapped)) {
        position = 0.0f;
      } else {
        if (wrapped < 0.0) wrapped += DelayRing::kLength;
        position = static_cast<float>(wrapped) < length ? static_cast<float>(wrapped) : 0.0f;
      }
    }
    const int index = static_cast<int>(position);
    const float fraction = position - static_cast<float>(index);
    return samples[index] * (1.0f - fraction) + samples[(index + 1) % DelayRing::kLength] * fraction;
  }
};

TEST(PanswirlRing, ReadsAsThePlainAlgorithmAtAnyPosition) {
  DelayRing ring;
  ring.clear();
  PlainRing plain;
  int position = 0;
  uint32_t seed = 11;
  // Once round and a little more, so that the last position and the first both hold new samples.
  for (int i = 0; i < DelayRing::kLength + 100; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float sample = static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
    plain.samples[ring.write(position, sample)] = sample;
  }
  const float infinity = std::numeric_limits<float>::infinity();
  const std::vector<float> positions = {0.0f,
                                        -0.0f,
                                        0.5f,
                                        1.25f,
                                        44099.75f,
                                        44100.0f,
                                        44100.5f,
                                        44100.996f,
                                        44101.0f,
                                        44101.5f,
                                        88202.25f,
                                        -0.25f,
                                        -1e-45f,
                                        -44100.5f,
                                        -44101.0f,
                                        -44101.5f,
                                        -1e9f,
                                        1e9f,
                                        3e38f,
                                        -3e38f,
                                        infinity,
                                        -infinity,
                                        std::numeric_limits<float>::quiet_NaN(),
                                        -std::numeric_limits<float>::quiet_NaN()};
  for (const float at : positions)
    EXPECT_EQ(std::bit_cast<uint32_t>(ring.read(at)), std::bit_cast<uint32_t>(plain.read(at))) << "position " << at;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float at = static_cast<float>(seed % 4410100u) / 100.0f;
    ASSERT_EQ(std::bit_cast<uint32_t>(ring.read(at)), std::bit_cast<uint32_t>(plain.read(at))) << "position " << at;
  }
}

}  // namespace
