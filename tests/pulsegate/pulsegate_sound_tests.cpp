// Pulsegate's gate as a host hears it, through both audio entries.
//
// Most cases run on an exact clock: at a sample rate of 2880 Hz and 60 BPM on whole notes the
// gate advances 0.25 degrees (2.5 table steps) per sample, a value floats hold exactly, so sample
// k reads table position trunc(2.5 k) and one cycle lasts 1440 samples. With an input of 256
// (where the tiny offset against denormals vanishes), input and output level 1, full intensity
// (a peak gain of 2) and only the gated signal, every output sample is exactly 512 times the
// table entry it read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/pulsegate/pulsegate_fixture.h"

namespace {

using namespace pulsegate_test;

constexpr float kExactClockRate = 2880.0f;
constexpr int kExactCycle = 1440;
constexpr float kProbeInput = 256.0f;
constexpr float kProbeScale = 512.0f;

// Input and output level 1, full intensity, only the gated signal.
void setProbe(PluginInstance& instance, float waveform, float rate = kExactClockRate, float tempo = 60000.0f) {
  instance.setSampleRate(rate);
  instance.setParameter(kTempo, tempo);
  instance.setParameter(kInputLevel, 1.0f);
  instance.setParameter(kIntensity, 1.0f);
  instance.setParameter(kOutputMix, 1.0f);
  instance.setParameter(kOutputLevel, 1.0f);
  instance.setParameter(kWaveform, waveform);
}

// The table entries the probe read, per channel.
Stereo gateGains(PluginInstance& instance, size_t frames, int block = 512) {
  Stereo gains = render(instance, Stereo(frames, kProbeInput), block);
  for (float& g : gains.left) g /= kProbeScale;
  for (float& g : gains.right) g /= kProbeScale;
  return gains;
}

TEST(PulsegateSound, TheFirstSampleOfProgramZeroIsTheFullGate) {
  auto instance = openPulsegate();
  const Stereo out = render(*instance, Stereo(512, 1.0f));
  // 0.85 x (1 + offset) x 2.0 x 1.0: the dry share is 0, the sine is fully open at 0 degrees.
  EXPECT_NEAR(out.left[0], 1.7f, 1e-6f);
  EXPECT_EQ(out.left, out.right);
}

// Silence in, the dry signal only: what comes out is the offset itself, and the block's last
// sample always gets the positive one.
TEST(PulsegateSound, TheOffsetSignFollowsTheSamplesLeftInTheBlock) {
  struct Case {
    int block;
    std::vector<int> signs;
  };
  const Case cases[] = {{1, {+1}}, {2, {-1, +1}}, {3, {+1, -1, +1}}, {4, {-1, +1, -1, +1}}, {5, {+1, -1, +1, -1, +1}}};
  for (const Case& c : cases) {
    auto instance = openPulsegate();
    instance->setParameter(kInputLevel, 1.0f);
    instance->setParameter(kOutputMix, 0.0f);
    const Stereo out = render(*instance, Stereo(3 * c.block, 0.0f), c.block);
    for (int i = 0; i < 3 * c.block; ++i) {
      const float expected = c.signs[i % c.block] * 0.0000001f;
      ASSERT_EQ(out.left[i], expected) << "block " << c.block << " sample " << i;
      ASSERT_EQ(out.right[i], expected) << "block " << c.block << " sample " << i;
    }
  }
}

TEST(PulsegateSound, WithoutTheGatedShareTheScaledInputPassesUngated) {
  for (float waveform : {kSquare, kSine, kFallingSaw, kRisingSaw}) {
    auto instance = openPulsegate();
    instance->setParameter(kOutputMix, 0.0f);
    instance->setParameter(kInputLevel, 0.5f);
    instance->setParameter(kOutputLevel, 0.25f);
    instance->setParameter(kWaveform, waveform);
    instance->setParameter(kStereo, 1.0f);
    instance->setParameter(kResolution, 1.0f);
    const int block = 100;
    const Stereo input = noise(3000, 1.0f);
    const Stereo out = render(*instance, input, block);
    for (int i = 0; i < 3000; ++i) {
      const float offset = (block - 1 - i % block) % 2 ? -0.0000001f : 0.0000001f;
      ASSERT_EQ(out.left[i], 0.25f * ((input.left[i] + offset) * 0.5f)) << "waveform " << waveform << " sample " << i;
      ASSERT_EQ(out.right[i], 0.25f * ((input.right[i] + offset) * 0.5f)) << "waveform " << waveform << " sample " << i;
    }
  }
}

// The first sample reads the sine at 0 degrees, fully open: the output is the input times
// (dry + gated share x peak gain). The dry share is limited to 0..1, the gated share is not.
TEST(PulsegateSound, TheMixWeighsTheDryAndTheGatedSignal) {
  struct Case {
    float mix;
    float intensity;
    float expected;
  };
  const Case cases[] = {
      {1.0f, 1.0f, 512.0f}, {0.0f, 1.0f, 256.0f}, {0.25f, 1.0f, 320.0f}, {-0.5f, 1.0f, 0.0f},
      {1.5f, 1.0f, 768.0f}, {1.0f, 0.0f, 25.6f},  {1.0f, 0.5f, 268.8f},  {0.5f, 0.0f, 140.8f},
  };
  for (const Case& c : cases) {
    auto instance = openPulsegate();
    setProbe(*instance, kSine);
    instance->setParameter(kOutputMix, c.mix);
    instance->setParameter(kIntensity, c.intensity);
    const Stereo out = render(*instance, Stereo(1, kProbeInput));
    EXPECT_NEAR(out.left[0], c.expected, 1e-4f) << "mix " << c.mix << " intensity " << c.intensity;
  }
}

// Table entries at chosen positions of the exact clock: sample k reads position trunc(2.5 k).
TEST(PulsegateSound, EachWaveformHasItsShape) {
  struct Case {
    float waveform;
    int sample;
    float gain;
  };
  const Case cases[] = {
      // The square opens over the first degree, closes over the degree before 180 and opens
      // again over the cycle's last degree.
      {kSquare, 0, 0.0f},
      {kSquare, 1, 0.2f},
      {kSquare, 4, 1.0f},
      {kSquare, 716, 1.0f},
      {kSquare, 717, 0.9f},
      {kSquare, 719, 0.4f},
      {kSquare, 720, 0.1f},
      {kSquare, 721, 0.0f},
      {kSquare, 1436, 0.0f},
      {kSquare, 1437, 0.1f},
      {kSquare, 1439, 0.6f},
      {kSquare, 1440, 0.0f},
      {kSine, 0, 1.0f},
      {kSine, 360, 0.5f},
      {kSine, 400, 0.41318f},
      {kSine, 720, 0.0f},
      {kSine, 1080, 0.5f},
      {kSine, 1439, 0.99999f},
      {kFallingSaw, 0, 1.0f},
      {kFallingSaw, 720, 0.5f},
      {kFallingSaw, 1439, 0.00083f},
      {kRisingSaw, 0, 0.0f},
      {kRisingSaw, 1, 0.00056f},
      {kRisingSaw, 720, 0.5f},
      {kRisingSaw, 1439, 0.99917f},
      {kRisingSaw, 1440, 0.0f},
  };
  for (float waveform : {kSquare, kSine, kFallingSaw, kRisingSaw}) {
    auto instance = openPulsegate();
    setProbe(*instance, waveform);
    const Stereo gains = gateGains(*instance, kExactCycle + 1);
    for (const Case& c : cases) {
      if (c.waveform != waveform) continue;
      EXPECT_EQ(gains.left[c.sample], c.gain) << "waveform " << waveform << " sample " << c.sample;
    }
  }
}

TEST(PulsegateSound, TheSquareGateSilencesTheSecondHalfOfEveryCycle) {
  auto instance = openPulsegate();
  setProbe(*instance, kSquare);
  const Stereo gains = gateGains(*instance, 3 * kExactCycle, 333);
  for (int k = 0; k < 3 * kExactCycle; ++k) {
    const int inCycle = k % kExactCycle;
    const bool shut = inCycle == 0 || (inCycle >= 721 && inCycle <= 1436);
    ASSERT_EQ(gains.left[k] == 0.0f, shut) << "sample " << k << " gain " << gains.left[k];
  }
}

// The waveform the gate runs is the one the display names: every value reads a table whose
// entries at 0 and 180 degrees tell which one it is.
TEST(PulsegateSound, TheWaveformHeardIsTheOneShown) {
  struct Signature {
    float atZero, atHalf;
    const char* name;
  };
  const Signature signatures[] = {
      {0.0f, 0.1f, "SQUARE"}, {1.0f, 0.0f, "SINE"}, {1.0f, 0.5f, "NEG SAW"}, {0.0f, 0.5f, "POS SAW"}};
  for (float value : {-1.0f, 0.25f, std::nextafter(0.25f, 1.0f), 0.5f, std::nextafter(0.5f, 1.0f), 0.75f, 0.76f, 3.0f,
                      std::numeric_limits<float>::quiet_NaN()}) {
    auto instance = openPulsegate();
    setProbe(*instance, value);
    const Stereo gains = gateGains(*instance, 721);
    std::string heard = "none";
    for (const Signature& s : signatures)
      if (gains.left[0] == s.atZero && gains.left[720] == s.atHalf) heard = s.name;
    EXPECT_EQ(heard, instance->parameterDisplay(kWaveform)) << "waveform " << value;
  }
}

// Cycles per second from the falls of the rising saw over two seconds at 44.1 kHz.
double measuredCyclesPerSecond(PluginInstance& instance) {
  constexpr int kFrames = 88200;
  const Stereo gains = gateGains(instance, kFrames);
  std::vector<int> falls;
  for (int k = 1; k < kFrames; ++k)
    if (gains.left[k] < gains.left[k - 1] - 0.25f) falls.push_back(k);
  if (falls.size() < 3) return 0.0;
  const double period = static_cast<double>(falls.back() - falls.front()) / (falls.size() - 1);
  return 44100.0 / period;
}

// One cycle per eighth note at "1/1 note", so bpm / 60 x 2 x the resolution factor cycles per
// second, with the tempo held within 50 to 250 BPM.
TEST(PulsegateSound, TheRateFollowsTempoAndResolution) {
  struct Case {
    float tempo;
    float resolution;
    double cyclesPerSecond;
  };
  const Case cases[] = {
      {120000.0f, 0.0f, 4.0},
      {120000.0f, 0.3f, 8.0},
      {120000.0f, 0.5f, 16.0},
      {120000.0f, 0.7f, 32.0},
      {120000.0f, 1.0f, 64.0},
      {80000.0f, 0.0f, 8.0 / 3.0},
      {50000.0f, 0.5f, 50.0 / 30.0 * 4},
      {250000.0f, 0.7f, 250.0 / 30.0 * 8},
      {300000.0f, 0.0f, 250.0 / 30.0},
      {10000.0f, 0.0f, 50.0 / 30.0},
      {-80000.0f, 0.0f, 50.0 / 30.0},
      {123456.0f, 0.0f, 123.456 / 30.0},
  };
  for (const Case& c : cases) {
    auto instance = openPulsegate();
    setProbe(*instance, kRisingSaw, 44100.0f, c.tempo);
    instance->setParameter(kResolution, c.resolution);
    EXPECT_NEAR(measuredCyclesPerSecond(*instance), c.cyclesPerSecond, c.cyclesPerSecond * 0.001)
        << "tempo " << c.tempo << " resolution " << c.resolution;
  }
}

// The factor that is heard is the one the display names, on both sides of every bound.
TEST(PulsegateSound, TheResolutionHeardIsTheOneShown) {
  for (float value : {-1.0f, 0.2f, std::nextafter(0.2f, 1.0f), 0.4f, std::nextafter(0.4f, 1.0f), 0.6f,
                      std::nextafter(0.6f, 1.0f), 0.8f, std::nextafter(0.8f, 1.0f), 9.0f}) {
    auto instance = openPulsegate();
    setProbe(*instance, kRisingSaw, 44100.0f, 120000.0f);
    instance->setParameter(kResolution, value);
    const std::string shown = instance->parameterDisplay(kResolution);
    const int factor = std::stoi(shown.substr(2));
    EXPECT_NEAR(measuredCyclesPerSecond(*instance), 4.0 * factor, 0.004 * factor) << value << " shows " << shown;
  }
}

// Outside 50 to 250 BPM the gate runs at the nearest bound, sample for sample; within them a
// single thousandth of a BPM changes the rate.
TEST(PulsegateSound, TheTempoIsHeldWithin50And250Bpm) {
  auto renderAt = [](float tempo) {
    auto instance = openPulsegate();
    setProbe(*instance, kSine, 44100.0f, tempo);
    instance->setParameter(kResolution, 1.0f);
    instance->setParameter(kStereo, 1.0f);
    Stereo out = render(*instance, noise(20000, 1.0f));
    EXPECT_EQ(instance->getParameter(kTempo), tempo) << "the stored tempo stays as it was set";
    return out;
  };
  const Stereo fastest = renderAt(250000.0f);
  const Stereo slowest = renderAt(50000.0f);
  for (float tempo : {250001.0f, 300000.0f, 2e9f}) {
    const Stereo out = renderAt(tempo);
    EXPECT_EQ(out.left, fastest.left) << tempo;
    EXPECT_EQ(out.right, fastest.right) << tempo;
  }
  for (float tempo : {49999.0f, 10000.0f, 0.0f, -80000.0f, -2e9f}) {
    const Stereo out = renderAt(tempo);
    EXPECT_EQ(out.left, slowest.left) << tempo;
    EXPECT_EQ(out.right, slowest.right) << tempo;
  }
  EXPECT_NE(renderAt(249999.0f).left, fastest.left);
  EXPECT_NE(renderAt(50001.0f).left, slowest.left);
  EXPECT_NE(renderAt(80001.0f).left, renderAt(80000.0f).left);
}

TEST(PulsegateSound, MonoGatesBothChannelsAlike) {
  auto instance = openPulsegate();
  setProbe(*instance, kRisingSaw);
  instance->setParameter(kStereo, 0.5f);
  const Stereo gains = gateGains(*instance, 2 * kExactCycle, 97);
  EXPECT_EQ(gains.left, gains.right);
}

// A quarter cycle is 360 samples of the exact clock: in stereo the right channel reads now what
// the left reads 360 samples later.
TEST(PulsegateSound, StereoRunsTheRightChannelAQuarterCycleAhead) {
  constexpr int kBlock = 480;
  constexpr int kQuarter = kExactCycle / 4;
  auto instance = openPulsegate();
  setProbe(*instance, kRisingSaw);
  // Block 0 mono, blocks 1 to 4 stereo (re-aligned when the value changes to 1.0 and again at
  // 0.9), blocks 5 to 8 mono again.
  Stereo gains{{}, {}};
  for (int block = 0; block < 9; ++block) {
    if (block == 1) instance->setParameter(kStereo, 1.0f);
    if (block == 3) instance->setParameter(kStereo, 0.9f);
    if (block == 5) instance->setParameter(kStereo, 0.0f);
    const Stereo part = gateGains(*instance, kBlock, kBlock);
    gains.left.insert(gains.left.end(), part.left.begin(), part.left.end());
    gains.right.insert(gains.right.end(), part.right.begin(), part.right.end());
  }
  for (int k = 0; k < kBlock; ++k) ASSERT_EQ(gains.right[k], gains.left[k]) << k;
  for (int k = kBlock; k < 5 * kBlock; ++k) ASSERT_EQ(gains.right[k], gains.left[k + kQuarter]) << k;
  for (int k = 5 * kBlock; k < 9 * kBlock; ++k) ASSERT_EQ(gains.right[k], gains.left[k]) << k;
}

TEST(PulsegateSound, StereoSetBeforeTheFirstBlockLeadsFromTheStart) {
  auto instance = openPulsegate();
  setProbe(*instance, kRisingSaw);
  instance->setParameter(kStereo, 1.0f);
  const Stereo gains = gateGains(*instance, 2 * kExactCycle);
  for (int k = 0; k + 360 < 2 * kExactCycle; ++k) ASSERT_EQ(gains.right[k], gains.left[k + 360]) << k;
}

// Neither resume nor suspend nor a program change restarts the cycle, and a new tempo goes on
// from where the gate stands.
TEST(PulsegateSound, TheCycleIsNeverRestarted) {
  auto straight = openPulsegate();
  auto interrupted = openPulsegate();
  setProbe(*straight, kRisingSaw);
  setProbe(*interrupted, kRisingSaw);
  const Stereo a = gateGains(*straight, 1000, 250);
  Stereo b{{}, {}};
  for (int block = 0; block < 4; ++block) {
    interrupted->suspend();
    interrupted->setProgram(block % 2 == 0 ? 1 : 0);
    interrupted->setProgram(0);
    interrupted->resume();
    const Stereo part = gateGains(*interrupted, 250, 250);
    b.left.insert(b.left.end(), part.left.begin(), part.left.end());
  }
  EXPECT_EQ(a.left, b.left);

  // 100 samples at 0.25 degrees, then 0.5 degrees per sample from 25 degrees on: the first
  // sample after the change reads what the unchanged gate reads at sample 100.
  auto changed = openPulsegate();
  setProbe(*changed, kRisingSaw);
  gateGains(*changed, 100, 100);
  changed->setParameter(kTempo, 120000.0f);
  const Stereo after = gateGains(*changed, 200, 200);
  EXPECT_EQ(after.left[0], a.left[100]);
  EXPECT_EQ(after.left[10], a.left[120]);
  EXPECT_EQ(after.left[199], a.left[100 + 2 * 199]);
}

TEST(PulsegateSound, AddingEntryAddsWhatTheReplacingEntryWrites) {
  auto replacing = openPulsegate();
  auto adding = openPulsegate();
  for (auto* instance : {replacing.get(), adding.get()}) {
    instance->setProgram(3);
    instance->setParameter(kStereo, 1.0f);
    instance->setParameter(kOutputMix, 0.7f);
    instance->setParameter(kResolution, 0.5f);
  }
  const Stereo input = noise(5000, 1.0f);
  const Stereo prior = noise(5000, 1.0f, 99);
  const Stereo replaced = render(*replacing, input, 256, Entry::kReplacing, prior);
  const Stereo added = render(*adding, input, 256, Entry::kAdding, prior);
  for (size_t i = 0; i < input.left.size(); ++i) {
    ASSERT_EQ(added.left[i], prior.left[i] + replaced.left[i]) << i;
    ASSERT_EQ(added.right[i], prior.right[i] + replaced.right[i]) << i;
  }
  // The replacing entry ignores what the outputs held: a fresh instance into cleared buffers
  // writes the same.
  auto fresh = openPulsegate();
  fresh->setProgram(3);
  fresh->setParameter(kStereo, 1.0f);
  fresh->setParameter(kOutputMix, 0.7f);
  fresh->setParameter(kResolution, 0.5f);
  EXPECT_EQ(render(*fresh, input, 256).left, replaced.left);
}

// Without a usable sample rate the gate stands where it is.
TEST(PulsegateSound, WithoutAUsableSampleRateTheGateStandsStill) {
  for (float rate :
       {0.0f, -0.0f, -44100.0f, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    auto instance = openPulsegate();
    setProbe(*instance, kRisingSaw);
    const Stereo before = gateGains(*instance, 100, 100);
    instance->setSampleRate(rate);
    const Stereo gains = gateGains(*instance, 2000, 300);
    // 100 samples took the phase to 25 degrees, table position 250.
    ASSERT_EQ(before.left[99], 0.06861f);
    const float stopped = gains.left[0];
    EXPECT_EQ(stopped, 0.06944f) << "rate " << rate;
    for (float g : gains.left) ASSERT_EQ(g, stopped) << "rate " << rate;
    EXPECT_EQ(gains.left, gains.right) << "rate " << rate;
  }
}

// At very low rates the gate moves a cycle or more per sample; every phase is still brought
// into the cycle before the table is read. At 100 Hz, 250 BPM and sixteenths the step is 480
// degrees: the left phase reads 0, 120, 240, 0, ... and the stereo right phase 90, 210, 330.
// The rising saw tells the phase read (its gain times 360 degrees).
double circularDistance(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

TEST(PulsegateSound, StepsOfACycleOrMoreAreWrappedIntoTheCycle) {
  auto instance = openPulsegate();
  setProbe(*instance, kRisingSaw, 100.0f, 250000.0f);
  instance->setParameter(kResolution, 1.0f);
  instance->setParameter(kStereo, 1.0f);
  const Stereo gains = gateGains(*instance, 3000, 128);
  for (int k = 0; k < 3000; ++k) {
    const double left = std::fmod(120.0 * k, 360.0);
    ASSERT_LT(circularDistance(gains.left[k] * 360.0, left), 0.5) << k;
    ASSERT_LT(circularDistance(gains.right[k] * 360.0, left + 90.0), 0.5) << k;
  }
  // Rates so small that the step runs into the billions of cycles, or beyond what a float holds.
  for (float rate : {133.0f, 1.0f, 1e-30f, 1e-45f}) {
    instance->setSampleRate(rate);
    const Stereo odd = gateGains(*instance, 1000, 100);
    for (int k = 0; k < 1000; ++k) {
      ASSERT_TRUE(odd.left[k] >= 0.0f && odd.left[k] <= 1.0f) << "rate " << rate << " sample " << k;
      ASSERT_TRUE(odd.right[k] >= 0.0f && odd.right[k] <= 1.0f) << "rate " << rate << " sample " << k;
    }
  }
}

TEST(PulsegateSound, BlocksOfZeroOrFewerFramesProcessNothing) {
  auto instance = openPulsegate();
  zel::test::AudioBlock in(2, 4, 1.0f), out(2, 4, 3.0f);
  instance->processReplacing(in.pointers(), out.pointers(), 0);
  instance->process(in.pointers(), out.pointers(), -5);
  instance->processReplacing(in.pointers(), out.pointers(), std::numeric_limits<int32_t>::min());
  EXPECT_TRUE(out.guardsIntact());
  for (int channel = 0; channel < 2; ++channel)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out.channel(channel)[i], 3.0f);
}

}  // namespace
