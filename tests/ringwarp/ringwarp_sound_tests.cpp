// Ringwarp's sound as a host hears it: the ring modulation, the carrier's frequency block by
// block, the stereo carrier, the two entries, and phases that stay table positions whatever the
// settings.
//
// Most tests run at 36000 Hz, where one Hz is a hundredth of a degree per sample: with carrier
// frequencies whose steps are short binary fractions the effect's single-precision phase is exact,
// and a model of it in double predicts every table position the carrier reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "tests/ringwarp/ringwarp_fixture.h"

namespace {

using namespace ringwarp_test;

constexpr float kOffset = 1e-7f;
constexpr float kRate = 36000.0f;

// The offset of a sample: the samples of a block count down to 0 at its end, and the odd ones
// get it below zero.
float offsetAt(int frame, int blockFrames) { return (blockFrames - 1 - frame) % 2 == 1 ? -kOffset : kOffset; }

// The carrier at a phase: the table holds one entry per tenth of a degree, rounded to five
// decimals, which puts it within 1e-5 of the cosine there.
double carrierAt(double degrees) { return std::cos(std::floor(degrees * 10.0) / 10.0 * std::numbers::pi / 180.0); }
constexpr double kCarrierTolerance = 2e-5;

double wrapped(double degrees) {
  double result = std::fmod(degrees, 360.0);
  return result < 0.0 ? result + 360.0 : result;
}

// The carrier of one channel: wrapped before each read, advanced after it.
struct CarrierModel {
  double phase = 0.0;
  double next(double step) {
    phase = wrapped(phase);
    const double value = carrierAt(phase);
    phase += step;
    return value;
  }
};

// With the input at 1 and every level at 1, the output is the carrier (plus the tiny offsets).
void expectCarrier(const std::vector<float>& output, CarrierModel& model, double step, const char* channel, int block) {
  for (size_t i = 0; i < output.size(); ++i) {
    const double expected = model.next(step);
    ASSERT_NEAR(output[i], expected, kCarrierTolerance)
        << channel << " channel, block " << block << ", frame " << i << ", step " << step;
  }
}

TEST(RingwarpSound, SilenceGivesTheOffsetTimesTheCarrier) {
  // The factory programs: every sample is about 1e-7 times the carrier, and never zero.
  for (int program = 0; program < 5; ++program) {
    auto instance = openRingwarp(44100.0f);
    instance->setProgram(program);
    for (int frames : {512, 3, 4, 1, 1000}) {
      const Stereo out = runBlock(*instance, Stereo(frames, 0.0f));
      for (int i = 0; i < frames; ++i) {
        ASSERT_NE(out.left[i], 0.0f) << "program " << program << " frame " << i;
        ASSERT_LE(std::fabs(out.left[i]), 1.000001e-7f) << "program " << program << " frame " << i;
        ASSERT_EQ(out.left[i], out.right[i]) << "program " << program << " frame " << i;
      }
    }
  }
  // A 100 Hz carrier at 36 kHz moves one degree per sample: the output divided by each sample's
  // offset is the carrier, which tells the offsets' signs in blocks of 3 and 4.
  auto instance = openRingwarp(kRate, {{kDcoFreq, 0.0f}, {kEnableLfo, 0.0f}});
  CarrierModel model;
  for (int block = 0; block < 16; ++block) {
    const int frames = block % 2 == 0 ? 3 : 4;
    const Stereo out = runBlock(*instance, Stereo(frames, 0.0f));
    for (int i = 0; i < frames; ++i) {
      const double expected = model.next(1.0);
      ASSERT_NEAR(out.left[i] / offsetAt(i, frames), expected, kCarrierTolerance)
          << "block " << block << " frame " << i;
    }
  }
}

TEST(RingwarpSound, WithoutEffectTheScaledInputPasses) {
  const std::vector<float> left = noiseChannel(600, 1.0f, 3), right = noiseChannel(600, 1.0f, 4);
  auto replacing = openRingwarp(44100.0f, {{kEffect, 0.0f}, {kInLevel, 0.8f}, {kOutLevel, 0.6f}, {kMode, 1.0f}});
  auto adding = openRingwarp(44100.0f, {{kEffect, 0.0f}, {kInLevel, 0.8f}, {kOutLevel, 0.6f}, {kMode, 1.0f}});
  size_t start = 0;
  for (int frames : {3, 4, 1, 512, 80}) {
    const std::vector<float> inLeft(left.begin() + static_cast<std::ptrdiff_t>(start),
                                    left.begin() + static_cast<std::ptrdiff_t>(start) + frames);
    const std::vector<float> inRight(right.begin() + static_cast<std::ptrdiff_t>(start),
                                     right.begin() + static_cast<std::ptrdiff_t>(start) + frames);
    const Stereo out = runBlock(*replacing, Stereo(inLeft, inRight));
    for (int i = 0; i < frames; ++i) {
      const float offset = offsetAt(i, frames);
      ASSERT_EQ(out.left[i], (inLeft[i] + offset) * 0.8f * 0.6f) << "block of " << frames << ", frame " << i;
      ASSERT_EQ(out.right[i], (inRight[i] + offset) * 0.8f * 0.6f) << "block of " << frames << ", frame " << i;
    }
    // The adding entry adds only the ring-modulated share, which is none.
    const Stereo added = runBlock(*adding, Stereo(inLeft, inRight), Entry::kAdding, 0.25f);
    for (int i = 0; i < frames; ++i) {
      ASSERT_EQ(added.left[i], 0.25f) << "block of " << frames << ", frame " << i;
      ASSERT_EQ(added.right[i], 0.25f) << "block of " << frames << ", frame " << i;
    }
    start += frames;
  }
}

// Blocks of 90 samples at 36 kHz with a 100 Hz LFO on a saw: the LFO is at 0, 90, 180 and 270
// degrees at the starts of successive blocks, so it offers a quarter, a half or three quarters
// of its depth there. Each row changes parameters before its block and says the carrier's step.
TEST(RingwarpSound, TheCarrierTakesANewDcoAtOnceAndTheLfoOneBlockLate) {
  struct Block {
    Settings changes;
    double step;  // degrees per sample: the block's DCO plus the offset of the block before
    const char* why;
  };
  const Block blocks[] = {
      {{}, 1.0, "no offset yet: the 100 Hz carrier alone"},
      {{}, 1.0, "the offset of block 0, a rising saw at 0 degrees: none"},
      {{}, 10.375, "100 Hz + 3750 x 0.25, sampled at the start of block 1"},
      {{{kDcoFreq, 0.25f}}, 38.25, "the new 1950 Hz carrier at once, + 3750 x 0.5 from block 2"},
      {{{kDcoFreq, 0.0f}, {kLfoWaveform, kFallingSawWave}, {kFmToDco, 0.25f}},
       29.125,
       "100 Hz + 3750 x 0.75 from block 3: the new waveform and depth wait a block"},
      {{}, 19.75, "100 Hz + 1875 x 1, a falling saw at 0 degrees"},
      {{{kEnableLfo, 0.0f}}, 1.0, "the LFO off: no offset from this block on"},
      {{}, 1.0, "still off"},
      {{{kEnableLfo, 1.0f}}, 5.6875, "on again: 100 Hz + 1875 x 0.25, sampled while it was off"},
      {{{kDcoRange, 1.0f}, {kDcoFreq, 1.0f}}, 168.75, "the high range: 15000 Hz + 1875 x 1 from the low range"},
      {{}, 178.125, "15000 Hz + the high range's depth 3750 x 0.75"},
  };
  auto instance = openRingwarp(kRate, {{kDcoFreq, 0.0f},
                                       {kLfoRange, 1.0f},
                                       {kLfoFreq, 1.0f},
                                       {kLfoWaveform, kRisingSawWave},
                                       {kFmToDco, 0.5f},
                                       {kEnableLfo, 1.0f}});
  CarrierModel left, right;
  int index = 0;
  for (const Block& block : blocks) {
    for (const auto& [parameter, value] : block.changes) instance->setParameter(parameter, value);
    const Stereo out = runBlock(*instance, Stereo(90, 1.0f));
    SCOPED_TRACE(block.why);
    expectCarrier(out.left, left, block.step, "left", index);
    expectCarrier(out.right, right, block.step, "right", index);
    ++index;
  }
}

TEST(RingwarpSound, InStereoTheRightCarrierRunsAQuarterPeriodAhead) {
  auto instance = openRingwarp(kRate, {{kDcoFreq, 0.0f}, {kEnableLfo, 0.0f}});
  const Stereo ones(90, 1.0f);
  CarrierModel left, right;
  // Mono to begin with: both carriers alike.
  Stereo out = runBlock(*instance, ones);
  expectCarrier(out.left, left, 1.0, "left", 0);
  EXPECT_EQ(out.left, out.right);
  // Stereo from the next block on: right = input x cos(phase + 90) = -input x sin(phase).
  instance->setParameter(kMode, 1.0f);
  right.phase = left.phase + 90.0;
  for (int block = 1; block <= 3; ++block) {
    out = runBlock(*instance, ones);
    expectCarrier(out.left, left, 1.0, "left", block);
    expectCarrier(out.right, right, 1.0, "right", block);
  }
  // 0.5 is mono again: the carriers are identical once more.
  instance->setParameter(kMode, 0.5f);
  out = runBlock(*instance, ones);
  expectCarrier(out.left, left, 1.0, "left", 4);
  EXPECT_EQ(out.left, out.right);
}

// Steps of a period or more, negative steps and rates too low for any step: the phases stay table
// positions, and the carrier is the cosine of where the phase has really got to.
TEST(RingwarpSound, EveryStepLandsOnATablePosition) {
  struct Case {
    float rate;
    Settings settings;
    double firstStep;  // before the LFO's offset arrives
    double laterStep;
    const char* what;
  };
  const Settings noLfo = {{kEnableLfo, 0.0f}};
  const Case cases[] = {
      {kRate, {{kEnableLfo, 0.0f}, {kDcoFreq, 5.0f}}, 371.0, 371.0, "37100 Hz: just over a period per sample"},
      {kRate, {{kEnableLfo, 0.0f}, {kDcoFreq, 10.0f}}, 741.0, 741.0, "74100 Hz: over two periods per sample"},
      {kRate, {{kEnableLfo, 0.0f}, {kDcoFreq, -1.0f}}, -73.0, -73.0, "a negative carrier, -7300 Hz"},
      {kRate,
       {{kDcoFreq, 0.0f}, {kLfoRange, 0.0f}, {kLfoFreq, 0.0f}, {kLfoWaveform, kSineWave}, {kFmToDco, -0.5f}},
       1.0,
       -36.5,
       "a negative depth: 100 Hz - 3750 Hz"},
      {100.0f, noLfo, 13680.0, 13680.0, "3800 Hz at 100 Hz: 38 periods per sample"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto instance = openRingwarp(c.rate, c.settings);
    const Stereo ones(90, 1.0f);
    CarrierModel left, right;
    for (int block = 0; block < 4; ++block) {
      // Stereo from block 2: the right carrier starts 90 degrees ahead of the left one's unwrapped
      // phase, which these steps put beyond 720 degrees.
      if (block == 2) {
        instance->setParameter(kMode, 1.0f);
        right.phase = left.phase + 90.0;
      }
      const double step = block == 0 ? c.firstStep : c.laterStep;
      const Stereo out = runBlock(*instance, ones);
      expectCarrier(out.left, left, step, "left", block);
      expectCarrier(out.right, right, step, "right", block);
    }
  }
}

TEST(RingwarpSound, WithoutAUsableSampleRateTheCarriersStandStill) {
  for (float rate : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN()}) {
    auto instance = openRingwarp(rate);
    instance->setProgram(4);
    instance->setParameter(kMode, 1.0f);
    for (int block = 0; block < 4; ++block) {
      const Stereo out = runBlock(*instance, Stereo(256, 1.0f));
      for (size_t i = 0; i < out.left.size(); ++i) {
        // The left carrier stays at 0 degrees, the right one at 90.
        ASSERT_NEAR(out.left[i], 1.0f, 1e-6f) << "rate " << rate << " block " << block << " frame " << i;
        ASSERT_NEAR(out.right[i], 0.0f, 1e-6f) << "rate " << rate << " block " << block << " frame " << i;
      }
    }
  }
}

TEST(RingwarpSound, TheEntriesMixAndShareOneCarrier) {
  const Settings levels = {{kInLevel, 0.9f}, {kOutLevel, 0.7f}, {kMode, 1.0f}};
  auto wetOnly = openRingwarp(44100.0f, levels);
  auto dryOnly = openRingwarp(44100.0f, levels);
  auto mixed = openRingwarp(44100.0f, levels);
  auto added = openRingwarp(44100.0f, levels);
  auto alternating = openRingwarp(44100.0f, levels);
  dryOnly->setParameter(kEffect, 0.0f);
  mixed->setParameter(kEffect, 0.3f);
  added->setParameter(kEffect, 0.3f);
  // Different blocks on the two sides show that each input feeds only its own output.
  const std::vector<float> left = noiseChannel(4096, 1.0f, 11);
  const std::vector<float> silence(4096, 0.0f);
  size_t start = 0;
  for (int block = 0; start < left.size(); ++block) {
    const int frames = std::min<int>(block % 2 ? 300 : 211, static_cast<int>(left.size() - start));
    const std::vector<float> inLeft(left.begin() + static_cast<std::ptrdiff_t>(start),
                                    left.begin() + static_cast<std::ptrdiff_t>(start) + frames);
    const std::vector<float> inRight(silence.begin(), silence.begin() + frames);
    const Stereo wet = runBlock(*wetOnly, Stereo(inLeft, inRight));
    const Stereo dry = runBlock(*dryOnly, Stereo(inLeft, inRight));
    const Stereo mix = runBlock(*mixed, Stereo(inLeft, inRight));
    const Stereo sum = runBlock(*added, Stereo(inLeft, inRight), Entry::kAdding, 0.5f);
    // The adding entry into cleared buffers gives what the replacing one gives at full effect,
    // and both entries advance the same carrier.
    const Stereo either =
        runBlock(*alternating, Stereo(inLeft, inRight), block % 2 == 0 ? Entry::kAdding : Entry::kReplacing);
    for (int i = 0; i < frames; ++i) {
      ASSERT_NEAR(mix.left[i], 0.7f * dry.left[i] + 0.3f * wet.left[i], 1e-6f) << start + i;
      ASSERT_NEAR(sum.left[i], 0.5f + 0.3f * wet.left[i], 1e-6f) << start + i;
      ASSERT_EQ(either.left[i], wet.left[i]) << start + i;
      ASSERT_EQ(either.right[i], wet.right[i]) << start + i;
      ASSERT_LE(std::fabs(wet.right[i]), 1e-7f) << start + i;
      ASSERT_LE(std::fabs(mix.right[i]), 1e-7f) << start + i;
    }
    start += frames;
  }
}

TEST(RingwarpSound, EmptyBlocksStillSampleTheLfoAndCheckTheMode) {
  const Settings sineLfo = {{kDcoFreq, 0.0f}, {kLfoRange, 0.0f}, {kLfoFreq, 0.0f}, {kFmToDco, 0.5f}, {kMode, 1.0f}};
  auto instance = openRingwarp(kRate, sineLfo);
  zel::test::AudioBlock in(2, 8, 1.0f), out(2, 8, 3.0f);
  instance->processReplacing(in.pointers(), out.pointers(), 0);
  instance->process(in.pointers(), out.pointers(), -5);
  EXPECT_TRUE(out.guardsIntact());
  for (int channel = 0; channel < 2; ++channel)
    for (int i = 0; i < 8; ++i) ASSERT_EQ(out.channel(channel)[i], 3.0f);
  // The first real block already runs with the offset that the empty ones sampled (100 Hz +
  // 3750 Hz), and the right carrier was set 90 degrees ahead.
  CarrierModel left, right;
  right.phase = 90.0;
  const Stereo first = runBlock(*instance, Stereo(90, 1.0f));
  expectCarrier(first.left, left, 38.5, "left", 0);
  expectCarrier(first.right, right, 38.5, "right", 0);
}

TEST(RingwarpSound, ProgramChangesAndSuspendLeaveTheCarrierRunning) {
  auto switching = openRingwarp(44100.0f);
  auto steady = openRingwarp(44100.0f);
  // Program 3 made to sound like program 0 at half the input level, which halves the output
  // exactly; switching between them each block must not disturb the carrier or the LFO.
  switching->setProgram(3);
  for (const auto& [index, value] : Settings{{kLfoRange, 0.05f}, {kLfoFreq, 0.0f}, {kFmToDco, 0.1f}, {kInLevel, 0.5f}})
    switching->setParameter(index, value);
  const std::vector<float> input = noiseChannel(4000, 1.0f, 21);
  for (size_t start = 0, block = 0; start < input.size(); start += 500, ++block) {
    const std::vector<float> part(input.begin() + static_cast<std::ptrdiff_t>(start),
                                  input.begin() + static_cast<std::ptrdiff_t>(start) + 500);
    const bool halved = block % 2 == 1;
    switching->setProgram(halved ? 3 : 0);
    switching->suspend();
    switching->resume();
    const Stereo a = runBlock(*switching, Stereo(part, part));
    const Stereo b = runBlock(*steady, Stereo(part, part));
    for (size_t i = 0; i < part.size(); ++i)
      ASSERT_EQ(a.left[i], (halved ? 0.5f : 1.0f) * b.left[i]) << "block " << block << " frame " << i;
  }
}

}  // namespace
