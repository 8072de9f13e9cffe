// What Filtrix does to audio, as a host hears it: the Init program, the ten filter variants at
// their cutoff, overdrive, the pan law, the sample-and-hold, the delay, the modulation sources,
// bypass, the two entries and the denormal offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/filtrix/filtrix_fixture.h"

namespace {

using namespace filtrix_test;

constexpr double kPi = 3.141592653589793;
constexpr float kOffset = 1e-10f;
// The panning law at the centre: 1 - 0.5^2 on both sides.
constexpr float kCentreGain = 0.75f;
// The cutoff at which the Init low pass has all its poles at 0: it settles within a few samples.
const float kQuickCutoff = static_cast<float>(std::sqrt(1.0 / 1.9));

double radiansPerSample(double period) { return 2.0 * kPi / period; }

// The index of the first sample of `signal` from `from` on whose magnitude exceeds `threshold`.
size_t firstAbove(const std::vector<float>& signal, double threshold, size_t from = 0) {
  for (size_t i = from; i < signal.size(); ++i)
    if (std::fabs(signal[i]) > threshold) return i;
  return signal.size();
}

Stereo constant(size_t frames, float left, float right) {
  Stereo signal(frames);
  std::fill(signal.left.begin(), signal.left.end(), left);
  std::fill(signal.right.begin(), signal.right.end(), right);
  return signal;
}

// At its top the coefficient's poles sit at -0.9, where single precision keeps a limit cycle of
// a few millionths: the tolerances of the settled values below allow for it.
constexpr double kSettledTolerance = 1e-5;

TEST(FiltrixSound, InitIsTheFullyOpenLowPassTimesTheCentrePanning) {
  auto instance = openFiltrix();
  const Stereo dc = render(*instance, constant(2000, 0.5f, -0.25f));
  EXPECT_NEAR(dc.left.back(), 0.5f * kCentreGain, kSettledTolerance);
  EXPECT_NEAR(dc.right.back(), -0.25f * kCentreGain, kSettledTolerance);
  const double low = 2 * kPi * 100.0 / 44100.0;
  const Stereo sine100 = render(*openFiltrix(), sine(20000, low, 0.5f));
  EXPECT_NEAR(amplitudeAt(sine100.left, low, 4000, 20000), 0.5 * kCentreGain, 1e-4);
  // The input smoothing has its zero at half the sample rate.
  Stereo alternating(4000);
  for (size_t i = 0; i < 4000; ++i) alternating.left[i] = alternating.right[i] = i % 2 == 0 ? 0.5f : -0.5f;
  EXPECT_LT(peak(render(*openFiltrix(), alternating).left, 1000, 4000), kSettledTolerance);
}

struct Variant {
  const char* name;
  float slope;
  float type;
  double inputScale;
  // The stage's gain at its centre frequency, in units of 1 / damping; f the coefficient.
  double (*stageGain)(double f);
};

double unity(double) { return 1.0; }
double notchGain(double f) { return f; }
double resonatorGain(double f) { return 1.0 + f; }

const Variant kVariants[] = {
    {"12dB low pass", kSlope12, kLowPass, 0.5, unity},
    {"12dB band pass", kSlope12, kBandPass, 0.75, unity},
    {"12dB high pass", kSlope12, kHighPass, 0.5, unity},
    {"12dB notch", kSlope12, kNotch, 0.5, notchGain},
    {"12dB resonator", kSlope12, kResonator, 0.5, resonatorGain},
    {"24dB low pass", kSlope24, kLowPass, 0.5, unity},
    {"24dB band pass", kSlope24, kBandPass, 0.5, unity},
    {"24dB high pass", kSlope24, kHighPass, 0.5, unity},
    {"24dB notch", kSlope24, kNotch, 0.5, notchGain},
    {"24dB resonator", kSlope24, kResonator, 0.5, resonatorGain},
};

class FiltrixVariant : public ::testing::TestWithParam<Variant> {};

// A stage at the frequency whose coefficient it runs with has the gain 1/damping on its low,
// band and high outputs (low + high gives f/damping, all three (1 + f)/damping). In front of
// it the input is scaled and smoothed by (1 + cos w). The 24 dB variants feed a second stage
// with the same coefficient (below 1) and the damping 2 - f.
TEST_P(FiltrixVariant, TheGainAtTheCutoffFrequency) {
  const Variant& variant = GetParam();
  const float cutoffValue = 0.5f;
  const double fc = 1.9 * cutoffValue * cutoffValue;
  const double w = 2.0 * std::asin(fc / 2.0);
  for (float resonanceValue : {0.0f, 0.5f}) {
    auto instance = openFiltrix();
    instance->setParameter(kSlope, variant.slope);
    instance->setParameter(kType, variant.type);
    instance->setParameter(kCutoff, cutoffValue);
    instance->setParameter(kResonance, resonanceValue);
    const double q = (1.0 - resonanceValue) * (1.0 - resonanceValue) * (2.0 - fc);
    double expected = kCentreGain * variant.inputScale * (1.0 + std::cos(w)) * variant.stageGain(fc) / q;
    if (variant.slope == kSlope24) expected *= variant.stageGain(fc) / (2.0 - fc);
    const Stereo out = render(*instance, sine(8000, w, 0.2f));
    EXPECT_NEAR(amplitudeAt(out.left, w, 4000, 8000) / 0.2, expected, expected * 0.005)
        << variant.name << " with resonance " << resonanceValue;
  }
}

// At 0 Hz a stage passes its input on the low output and nothing on band and high.
TEST_P(FiltrixVariant, TheGainAtZeroFrequency) {
  const Variant& variant = GetParam();
  auto instance = openFiltrix();
  instance->setParameter(kSlope, variant.slope);
  instance->setParameter(kType, variant.type);
  instance->setParameter(kCutoff, 0.5f);
  const Stereo out = render(*instance, constant(20000, 0.4f, 0.4f));
  const bool passes = variant.type == kLowPass || variant.type == kNotch || variant.type == kResonator;
  EXPECT_NEAR(out.left.back(), passes ? 0.4f * kCentreGain : 0.0f, 1e-5) << variant.name;
}

INSTANTIATE_TEST_SUITE_P(TenVariants, FiltrixVariant, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// A type beyond the five runs as the nearer end of them.
TEST(FiltrixSound, TypesOutsideTheFiveRunAsTheNearerEnd) {
  const Stereo input = noise(6000, 0.5f);
  auto render_with = [&](float type) {
    auto instance = openFiltrix();
    instance->setParameter(kCutoff, 0.4f);
    instance->setParameter(kResonance, 0.6f);
    instance->setParameter(kType, type);
    return render(*instance, input);
  };
  EXPECT_EQ(render_with(2.0f).left, render_with(kResonator).left);
  EXPECT_EQ(render_with(-1.0f).left, render_with(kLowPass).left);
  EXPECT_NE(render_with(kResonator).left, render_with(kLowPass).left);
}

TEST(FiltrixSound, WithoutDampingAnExcitedFilterRingsOnWithinItsBandClamp) {
  auto instance = openExcitedFiltrix(kSlope12, kBandPass, 0.3f, 1.0f, 2000);
  const Stereo silence = render(*instance, Stereo(10 * 44100));
  // The 12 dB band pass is the clamped band value itself, times the panning.
  EXPECT_LE(peak(silence.left, 0, silence.frames()), kCentreGain);
  EXPECT_GT(peak(silence.left, silence.frames() - 4410, silence.frames()), 0.1);
}

TEST(FiltrixSound, OverdriveClipsOnlyAboveDriveOne) {
  struct Case {
    float overdrive;
    float input;
    float output;
  };
  const Case cases[] = {
      {0.0f, 3.0f, 3.0f * kCentreGain},                                         // drive 1: no gain and no clipping
      {0.0f, -2.0f, -2.0f * kCentreGain}, {0.0025f, 0.4f, 0.8f * kCentreGain},  // drive 2
      {0.0025f, 3.0f, kCentreGain},       {0.0025f, -3.0f, -kCentreGain},
      {1e-6f, 3.0f, kCentreGain},  // drive just above 1
  };
  for (const Case& c : cases) {
    auto instance = openFiltrix();
    instance->setParameter(kOverdrive, c.overdrive);
    const Stereo out = render(*instance, constant(3000, c.input, c.input));
    EXPECT_NEAR(out.left.back(), c.output, 3 * kSettledTolerance)
        << "Overdrive " << c.overdrive << " input " << c.input;
  }
}

// Left gain 1 - pan^2, right gain 1 - (1 - pan)^2, both times the output level; the bypass
// uses the same law on the unmodulated panning.
TEST(FiltrixSound, ThePanLawAndTheOutputLevelActiveAndBypassed) {
  for (float bypass : {0.0f, 1.0f}) {
    for (float position : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
      for (float level : {1.0f, 0.5f}) {
        auto instance = openFiltrix();
        instance->setParameter(kBypass, bypass);
        instance->setParameter(kPanning, position);
        instance->setParameter(kOutput, level);
        const Stereo out = render(*instance, constant(1001, 0.8f, 0.6f));
        const double left = 0.8 * (1.0 - position * position) * level;
        const double right = 0.6 * (1.0 - (1.0 - position) * (1.0 - position)) * level;
        const double tolerance = bypass == 0.0f ? kSettledTolerance : 1e-6;
        EXPECT_NEAR(out.left.back(), left, tolerance)
            << "bypass " << bypass << " pan " << position << " level " << level;
        EXPECT_NEAR(out.right.back(), right, tolerance)
            << "bypass " << bypass << " pan " << position << " level " << level;
      }
    }
  }
}

// Bypassed, the input passes through the panning law, offsets and all, sample for sample.
TEST(FiltrixSound, BypassedTheInputOnlyMeetsThePanningAndTheLevel) {
  auto instance = openFiltrix();
  instance->setParameter(kBypass, 1.0f);
  instance->setParameter(kPanning, 0.3f);
  instance->setParameter(kOutput, 0.7f);
  instance->setParameter(kDelayMix, 1.0f);
  instance->setParameter(kCutoff, 0.1f);
  const int block = 100;
  const Stereo input = noise(1000, 0.5f);
  const Stereo out = render(*instance, input, block);
  const float gainLeft = (1.0f - 0.3f * 0.3f) * 0.7f;
  const float gainRight = (1.0f - 0.7f * 0.7f) * 0.7f;
  for (size_t i = 0; i < input.frames(); ++i) {
    const float d = ((block - 1 - i % block) % 2 == 1) ? kOffset : 0.0f;
    ASSERT_FLOAT_EQ(out.left[i], (input.left[i] + d) * gainLeft) << i;
    ASSERT_FLOAT_EQ(out.right[i], (input.right[i] + d) * gainRight) << i;
  }
}

// The offset goes to every sample whose distance from the block's last sample is odd, so the
// last sample of every block has none.
TEST(FiltrixSound, TheDenormalOffsetPatternForOddAndEvenBlocks) {
  for (int frames : {1, 2, 7, 8}) {
    for (Entry entry : {Entry::kReplacing, Entry::kAdding}) {
      auto instance = openFiltrix();
      instance->setParameter(kBypass, 1.0f);
      instance->setParameter(kPanning, 0.0f);
      const Stereo out = render(*instance, Stereo(frames), frames, entry);
      for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(out.left[i], (frames - 1 - i) % 2 == 1 ? kOffset : 0.0f) << frames << " frames, sample " << i;
        EXPECT_EQ(out.right[i], 0.0f);
      }
    }
  }
}

TEST(FiltrixSound, TheAddingEntryAddsWhatTheReplacingEntryStores) {
  const Stereo input = noise(5000, 0.5f);
  auto configured = [] {
    auto instance = openFiltrix();
    instance->setParameter(kCutoff, 0.6f);
    instance->setParameter(kResonance, 0.7f);
    instance->setParameter(kDelayMix, 0.4f);
    instance->setParameter(kDelayTime, 0.05f);
    instance->setParameter(kLfoDepth, 0.9f);
    instance->setParameter(kRingMod, 0.5f);
    return instance;
  };
  const Stereo replaced = render(*configured(), input, 300);
  const Stereo addedToZero = render(*configured(), input, 300, Entry::kAdding, 0.0f);
  EXPECT_EQ(addedToZero.left, replaced.left);
  EXPECT_EQ(addedToZero.right, replaced.right);
  const Stereo added = render(*configured(), input, 300, Entry::kAdding, 0.25f);
  for (size_t i = 0; i < input.frames(); ++i) {
    ASSERT_FLOAT_EQ(added.left[i], 0.25f + replaced.left[i]) << i;
    ASSERT_FLOAT_EQ(added.right[i], 0.25f + replaced.right[i]) << i;
  }
  // A replacing block ignores what the buffers held.
  const Stereo overwritten = render(*configured(), input, 300, Entry::kReplacing, -7.0f);
  EXPECT_EQ(overwritten.left, replaced.left);
}

// Instances made one after the other land wherever the host's heap puts them (on 32-bit Windows
// often 8 bytes off a 16-byte boundary); every one of them must sound like the first.
TEST(FiltrixSound, ManyInstancesSideBySideSoundAlike) {
  const Stereo input = noise(3000, 0.5f);
  std::vector<std::unique_ptr<PluginInstance>> instances;
  std::vector<Stereo> outputs;
  for (int n = 0; n < 12; ++n) {
    instances.push_back(openFiltrix());
    instances.back()->setParameter(kDelayMix, 0.4f);
    instances.back()->setParameter(kLfoDepth, 0.9f);
    outputs.push_back(render(*instances.back(), input, 256));
  }
  for (size_t n = 1; n < outputs.size(); ++n) {
    EXPECT_EQ(outputs[n].left, outputs[0].left) << "instance " << n;
    EXPECT_EQ(outputs[n].right, outputs[0].right) << "instance " << n;
  }
}

TEST(FiltrixSound, BlocksWithoutFramesWriteNothing) {
  auto instance = openFiltrix();
  zel::test::AudioBlock in(2, 4, 1.0f), out(2, 4, 3.0f);
  instance->processReplacing(in.pointers(), out.pointers(), 0);
  instance->process(in.pointers(), out.pointers(), 0);
  instance->processReplacing(in.pointers(), out.pointers(), -8);
  EXPECT_TRUE(out.guardsIntact());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out.channel(0)[i], 3.0f);
}

// At its minimum the sample-and-hold takes one input sample per second (the phase adds up in
// single precision, so give or take a few dozen samples); the held values start at 0.
TEST(FiltrixSound, SampleRateZeroHoldsEachInputForOneSecond) {
  auto instance = openFiltrix();
  instance->setParameter(kSampleRate, 0.0f);
  Stereo input = constant(3 * 44100, 0.5f, 0.5f);
  std::fill(input.left.begin() + 60000, input.left.end(), -0.5f);
  const Stereo out = render(*instance, input);
  const size_t first = firstAbove(out.left, 0.1);
  EXPECT_NEAR(static_cast<double>(first), 44100.0, 100.0);
  EXPECT_LT(peak(out.left, 0, first), 1e-6);
  // The input changed at 60000; the output holds the first take until the second.
  size_t second = first;
  while (second < out.frames() && out.left[second] > 0.0f) ++second;
  EXPECT_NEAR(static_cast<double>(second - first), 44100.0, 100.0);
  for (size_t i = first + 300; i < second; ++i) ASSERT_NEAR(out.left[i], 0.5f * kCentreGain, kSettledTolerance) << i;
  EXPECT_NEAR(out.left[second + 300], -0.5f * kCentreGain, kSettledTolerance);
}

// The delayed instance's output against the dry signal y of an undelayed one: the tap is
// frac y[n - L] + (1 - frac) y[n - L + 1] for the length L + frac in samples.
TEST(FiltrixSound, DelayTimingInSamplesAndItsInterpolation) {
  struct Case {
    float rate;
    float value;
    double length;  // delayLength: the time squared, in units of two seconds
  };
  const Case cases[] = {
      {44100.0f, 0.5f, 22050.0},
      {44100.0f, 0.25f, 5512.5},
      {44100.0f, 1.0f, 88200.0},
      {44100.0f, 0.0f, 4.0},                  // the shortest: 3 samples late
      {96000.0f, 1.0f, 192000.0 - 131072.0},  // beyond the line, taken modulo its length
      {48000.0f, 0.75f, 0.5625 * 96000.0},
  };
  for (const Case& c : cases) {
    auto make = [&](float mix) {
      auto instance = openFiltrix();
      instance->setSampleRate(c.rate);
      instance->setParameter(kDelayTime, c.value);
      instance->setParameter(kDelayFeedback, 0.5f);  // a single echo
      instance->setParameter(kDelayMix, mix);
      return instance;
    };
    const size_t whole = static_cast<size_t>(std::floor(c.length));
    const double fraction = c.length - whole;
    const Stereo input = noise(whole + 3000, 0.5f);
    const Stereo dry = render(*make(0.0f), input);
    const Stereo delayed = render(*make(1.0f), input);
    for (size_t n = 0; n + 1 < whole; ++n) ASSERT_EQ(delayed.left[n], 0.0f) << c.rate << " " << c.value << " at " << n;
    for (size_t n = whole; n < input.frames(); ++n) {
      const double expected = fraction * dry.left[n - whole] + (1.0 - fraction) * dry.left[n - whole + 1];
      ASSERT_NEAR(delayed.left[n], expected, 1e-5) << c.rate << " " << c.value << " at " << n;
    }
  }
}

// A length below one sample reads the oldest contents of the line, nearly a line's length back.
TEST(FiltrixSound, ADelayBelowOneSampleReadsTheOldestSamples) {
  auto instance = openFiltrix();
  instance->setParameter(kDelayTime, 2.0f / 44100.0f * 1.5f);
  instance->setParameter(kDelayFeedback, 0.5f);
  instance->setParameter(kDelayMix, 1.0f);
  Stereo input(131072 + 100);
  input.left[0] = 1.0f;
  const Stereo out = render(*instance, input);
  EXPECT_EQ(firstAbove(out.left, 1e-3), 131071u);
}

// One impulse on the left; the echoes of a delay of exactly 1000 samples (Dly Time 0.125 at
// 32 kHz), in windows of its spacing.
struct Echoes {
  Stereo out;
  static constexpr size_t kSpacing = 999;
  double peakLeft(int echo) const { return peak(out.left, echo * kSpacing, (echo + 1) * kSpacing); }
  double peakRight(int echo) const { return peak(out.right, echo * kSpacing, (echo + 1) * kSpacing); }
  double sumLeft(int echo) const { return sum(out.left, echo * kSpacing, (echo + 1) * kSpacing); }
};

Echoes echoesOfAnImpulse(float cross, float damping, float feedback = 0.75f) {
  auto instance = openFiltrix();
  instance->setSampleRate(32000.0f);
  instance->setParameter(kDelayTime, 0.125f);
  instance->setParameter(kDelayFeedback, feedback);
  instance->setParameter(kDelayDamping, damping);
  instance->setParameter(kDelayCross, cross);
  instance->setParameter(kDelayMix, 1.0f);
  Stereo input(6 * Echoes::kSpacing);
  input.left[0] = 1.0f;
  return {render(*instance, input)};
}

TEST(FiltrixSound, PingPongSendsALeftSignalRightFirstThenLeft) {
  const Echoes normal = echoesOfAnImpulse(0.0f, 0.5f);
  for (int echo = 1; echo <= 4; ++echo) {
    EXPECT_GT(normal.peakLeft(echo), 0.01) << echo;
    EXPECT_LT(normal.peakRight(echo), 1e-6) << echo;
  }
  const Echoes pingPong = echoesOfAnImpulse(1.0f, 0.5f);
  for (int echo = 1; echo <= 4; ++echo) {
    const bool right = echo % 2 == 1;
    EXPECT_GT(right ? pingPong.peakRight(echo) : pingPong.peakLeft(echo), 0.01) << echo;
    EXPECT_LT(right ? pingPong.peakLeft(echo) : pingPong.peakRight(echo), 1e-6) << echo;
  }
  // Only the side changes: the echoes are the same.
  EXPECT_NEAR(pingPong.peakRight(1), normal.peakLeft(1), 1e-7);
  EXPECT_NEAR(pingPong.peakLeft(2), normal.peakLeft(2), 1e-7);
}

// Each repeat is the one before through the one-pole damping filter: with the delay exactly
// 1000 samples, out[n + 999] = d out[n + 998] + (1 - |d|) feedback out[n] for the coefficient
// d, so its gain at 0 Hz is the feedback (0.5 here) for every d but -1, where the gain is 0 and
// nothing is repeated.
TEST(FiltrixSound, TheDampingOfTheRepeats) {
  struct Case {
    float damping;       // host value
    double coefficient;  // 2 v - 1, 0.9999999 at the top
  };
  const Case cases[] = {{0.5f, 0.0}, {0.75f, 0.5}, {0.25f, -0.5}, {0.1f, -0.8}, {0.0f, -1.0}, {1.0f, 0.9999999}};
  for (const Case& c : cases) {
    const Echoes echoes = echoesOfAnImpulse(0.0f, c.damping);
    const double gain = (1.0 - std::fabs(c.coefficient)) * 0.5;
    const std::vector<float>& out = echoes.out.left;
    const size_t spacing = Echoes::kSpacing;
    for (size_t n = spacing; n < 2 * spacing; ++n) {
      const double expected = c.coefficient * out[n + spacing - 1] + gain * out[n];
      ASSERT_NEAR(out[n + spacing], expected, 1e-7) << "Dly Damp " << c.damping << " at " << n;
    }
    // The gain at 0 Hz, where the repeat fits its window.
    if (c.coefficient > -1.0 && c.coefficient < 0.9) {
      const double dcGain = gain / (1.0 - c.coefficient);
      EXPECT_NEAR(echoes.sumLeft(2) / echoes.sumLeft(1), dcGain, 0.01 * dcGain) << c.damping;
    }
  }
}

TEST(FiltrixSound, TheDampingExtremes) {
  // -1.0: the feedback gain is 0; nothing is repeated.
  const Echoes none = echoesOfAnImpulse(0.0f, 0.0f);
  EXPECT_GT(none.peakLeft(1), 0.1);
  EXPECT_LT(none.peakLeft(2), 1e-9);
  EXPECT_LT(none.peakLeft(3), 1e-9);
  // 0.9999999: the repeats are spread over millions of samples, practically gone.
  const Echoes smeared = echoesOfAnImpulse(0.0f, 1.0f);
  EXPECT_GT(smeared.peakLeft(1), 0.1);
  EXPECT_LT(smeared.peakLeft(2), 1e-5 * smeared.peakLeft(1));
  // Undamped, a repeat is the echo before it at half the level.
  const Echoes undamped = echoesOfAnImpulse(0.0f, 0.5f);
  EXPECT_NEAR(undamped.peakLeft(2), 0.5 * undamped.peakLeft(1), 1e-7);
}

TEST(FiltrixSound, FeedbackAtItsEndsRepeatsAlmostForeverWithTheSignOfTheEnd) {
  const Echoes positive = echoesOfAnImpulse(0.0f, 0.5f, 1.0f);
  const Echoes negative = echoesOfAnImpulse(0.0f, 0.5f, 0.0f);
  for (int echo = 2; echo <= 5; ++echo) {
    EXPECT_NEAR(positive.sumLeft(echo), positive.sumLeft(1), 1e-5) << echo;
    EXPECT_NEAR(negative.sumLeft(echo), (echo % 2 == 1 ? 1.0 : -1.0) * negative.sumLeft(1), 1e-5) << echo;
  }
}

// The LFO read back from the panning: with a constant input of 1 on both sides and the
// filter settled, left - right = 1 - 2 modPan, and modPan = 0.5 + lfo x 0.25 (LFO Pan 0.25).
std::vector<double> lfoFromPanning(const Stereo& out) {
  std::vector<double> lfo(out.frames());
  for (size_t i = 0; i < out.frames(); ++i) lfo[i] = ((1.0 - (out.left[i] - out.right[i])) / 2.0 - 0.5) / 0.25;
  return lfo;
}

std::unique_ptr<PluginInstance> lfoOnThePanning(float shape, float speedValue) {
  auto instance = openFiltrix();
  instance->setParameter(kCutoff, kQuickCutoff);
  instance->setParameter(kLfoShape, shape);
  instance->setParameter(kLfoSpeed, speedValue);
  instance->setParameter(kLfoPan, signedSquareValue(0.25));
  return instance;
}

constexpr size_t kSettled = 64;

TEST(FiltrixModulation, TheSineLfoSwingsOncePerPeriod) {
  const double speed = radiansPerSample(2000.0);
  auto instance = lfoOnThePanning(kSine, static_cast<float>(std::pow(speed, 0.25)));
  const std::vector<double> lfo = lfoFromPanning(render(*instance, constant(7000, 1.0f, 1.0f)));
  double largest = 0.0, smallest = 0.0;
  std::vector<size_t> upward;
  for (size_t i = kSettled; i < lfo.size(); ++i) {
    largest = std::max(largest, lfo[i]);
    smallest = std::min(smallest, lfo[i]);
    if (lfo[i - 1] < 0.0 && lfo[i] >= 0.0) upward.push_back(i);
  }
  EXPECT_NEAR(largest, 1.0, 0.01);
  EXPECT_NEAR(smallest, -1.0, 0.01);
  // From rest it rises from the centre.
  EXPECT_GT(lfo[kSettled], 0.0);
  ASSERT_EQ(upward.size(), 3u);
  EXPECT_NEAR(static_cast<double>(upward[1] - upward[0]), 2000.0, 2.0);
  EXPECT_NEAR(static_cast<double>(upward[2] - upward[1]), 2000.0, 2.0);
}

// Switched to sine from another shape, the LFO continues from its value with the amplitude 1,
// its quadrature derived from that value.
TEST(FiltrixModulation, AfterASwitchToSineTheLfoStillSwingsBetweenMinusOneAndOne) {
  auto instance = lfoOnThePanning(kTriangle, static_cast<float>(std::pow(radiansPerSample(2000.0), 0.25)));
  const std::vector<double> ramp = lfoFromPanning(render(*instance, constant(300, 1.0f, 1.0f)));
  ASSERT_NEAR(ramp.back(), 0.6, 0.01);
  instance->setParameter(kLfoShape, kSine);
  const std::vector<double> lfo = lfoFromPanning(render(*instance, constant(4000, 1.0f, 1.0f)));
  EXPECT_NEAR(lfo.front(), ramp.back(), 0.01);
  EXPECT_NEAR(*std::max_element(lfo.begin(), lfo.end()), 1.0, 0.005);
  EXPECT_NEAR(*std::min_element(lfo.begin(), lfo.end()), -1.0, 0.005);
}

TEST(FiltrixModulation, TheTriangleLfoRampsAndTurnsAtTheEnds) {
  const double speed = radiansPerSample(1000.0);
  auto instance = lfoOnThePanning(kTriangle, static_cast<float>(std::pow(speed, 0.25)));
  const std::vector<double> lfo = lfoFromPanning(render(*instance, constant(3000, 1.0f, 1.0f)));
  const double step = 2.0 * speed / kPi;
  for (size_t i = kSettled + 1; i < lfo.size(); ++i) {
    const double difference = lfo[i] - lfo[i - 1];
    const bool turning = lfo[i] > 1.0 - 2 * step || lfo[i] < -1.0 + 2 * step;
    if (!turning) {
      ASSERT_NEAR(std::fabs(difference), step, 1e-4) << i;
    }
    ASSERT_LE(std::fabs(lfo[i]), 1.0 + 1e-5) << i;
  }
  EXPECT_NEAR(*std::max_element(lfo.begin() + kSettled, lfo.end()), 1.0, 1e-5);
  EXPECT_NEAR(*std::min_element(lfo.begin() + kSettled, lfo.end()), -1.0, 1e-5);
}

TEST(FiltrixModulation, TheSawtoothLfoFallsAndWrapsToTheTop) {
  const double speed = radiansPerSample(500.0);
  auto instance = lfoOnThePanning(kSawtooth, static_cast<float>(std::pow(speed, 0.25)));
  const std::vector<double> lfo = lfoFromPanning(render(*instance, constant(2000, 1.0f, 1.0f)));
  const double step = speed / kPi;
  std::vector<size_t> wraps;
  for (size_t i = kSettled + 1; i < lfo.size(); ++i) {
    const double difference = lfo[i] - lfo[i - 1];
    if (difference > 1.0) {
      wraps.push_back(i);
      ASSERT_NEAR(difference, 2.0 - step, 1e-4) << i;
    } else {
      ASSERT_NEAR(difference, -step, 1e-4) << i;
    }
  }
  ASSERT_GE(wraps.size(), 2u);
  EXPECT_NEAR(static_cast<double>(wraps[1] - wraps[0]), 500.0, 1.0);
}

TEST(FiltrixModulation, AtSpeedZeroNoLfoShapeMoves) {
  for (float shape : {kSine, kTriangle, kSawtooth}) {
    auto instance = lfoOnThePanning(shape, 0.0f);
    const std::vector<double> lfo = lfoFromPanning(render(*instance, constant(3000, 1.0f, 1.0f)));
    for (size_t i = kSettled; i < lfo.size(); ++i) ASSERT_NEAR(lfo[i], 0.0, 1e-5) << shape << " at " << i;
  }
}

// The coupled sine overshoots 1, at high speeds by some percent (LFOSpeed 0.9: up to 1.06); a
// shape change at such a moment must leave the LFO a number (the quadrature is derived from the
// value, which may not exceed 1 under the root).
TEST(FiltrixModulation, SettingTheSineShapeAtTheLfoOvershootKeepsTheOutputFinite) {
  auto instance = lfoOnThePanning(kSine, 0.9f);
  instance->setParameter(kLfoDepth, 1.0f);
  instance->setParameter(kLfoOsc, 1.0f);
  instance->setParameter(kRingMod, 0.5f);
  const Stereo input = noise(64, 0.3f);
  for (int block = 0; block < 400; ++block) {
    // Away and back between two blocks: the sine carries on from its value.
    instance->setParameter(kLfoShape, kTriangle);
    instance->setParameter(kLfoShape, kSine);
    const Stereo out = render(*instance, input, 1 + block % 13);
    for (size_t i = 0; i < out.frames(); ++i)
      ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << "block " << block;
  }
}

// With restart on, a signal onset after more than two seconds without signal puts the LFO back
// to its start: the sawtooth at the top of its ramp. Its speed here has it at -0.5 after one
// second from rest and at +0.5 after three.
struct RestartCase {
  double silentSeconds;
  bool restarts;
};

TEST(FiltrixModulation, TheLfoRestartsOnAnOnsetAfterMoreThanTwoSecondsOfSilence) {
  const double speed = 0.5 * kPi / 44100.0;
  for (const RestartCase c : {RestartCase{3.0, true}, RestartCase{1.0, false}}) {
    auto instance = lfoOnThePanning(kSawtooth, static_cast<float>(std::pow(speed, 0.25)));
    instance->setParameter(kLfoReset, 1.0f);
    const size_t silent = static_cast<size_t>(c.silentSeconds * 44100);
    Stereo input(silent);
    input.append(constant(2000, 1.0f, 1.0f));
    const std::vector<double> lfo = lfoFromPanning(render(*instance, input));
    const double after = lfo[silent + kSettled];
    if (c.restarts)
      EXPECT_NEAR(after, 1.0 - kSettled * speed / kPi, 1e-3) << c.silentSeconds;
    else
      EXPECT_GT(std::fabs(after - 1.0), 0.3) << c.silentSeconds;
  }
}

// Left and right that cancel are no onset, however loud: the restart waits for the real one.
TEST(FiltrixModulation, ChannelsThatCancelAreNoOnset) {
  const double speed = 0.5 * kPi / 44100.0;
  auto instance = lfoOnThePanning(kSawtooth, static_cast<float>(std::pow(speed, 0.25)));
  instance->setParameter(kLfoReset, 1.0f);
  const size_t silent = 3 * 44100;
  Stereo input(silent);
  input.append(constant(5000, 0.9f, -0.9f));
  input.append(constant(2000, 1.0f, 1.0f));
  const std::vector<double> lfo = lfoFromPanning(render(*instance, input));
  EXPECT_NEAR(lfo[silent + 5000 + kSettled], 1.0 - kSettled * speed / kPi, 1e-3);
}

// The cutoff coefficient read back from two 12 dB instances that hear the same input: the
// band pass (input scale 0.75) shows band, the high pass (0.5) shows high, and
// band[n] - band[n-1] = fc high[n]. A least-squares fit over a window smooths the quotient.
std::vector<double> cutoffSeen(const Stereo& input, float cutoffValue, float envAmountValue, float envDecayValue) {
  auto make = [&](float type) {
    auto instance = openFiltrix();
    instance->setParameter(kSlope, kSlope12);
    instance->setParameter(kType, type);
    instance->setParameter(kCutoff, cutoffValue);
    instance->setParameter(kEnvFollow, envAmountValue);
    instance->setParameter(kEnvDecay, envDecayValue);
    return instance;
  };
  const Stereo band = render(*make(kBandPass), input);
  const Stereo high = render(*make(kHighPass), input);
  std::vector<double> fc(input.frames(), 0.0);
  const size_t window = 8;
  for (size_t n = window + 1; n + window < input.frames(); ++n) {
    double product = 0.0, power = 0.0;
    for (size_t k = n - window; k <= n + window; ++k) {
      const double highValue = high.left[k] / kCentreGain;
      product += (band.left[k] - band.left[k - 1]) / (kCentreGain * 1.5) * highValue;
      power += highValue * highValue;
    }
    fc[n] = product / power;
  }
  return fc;
}

// EnvFollw 1.0 adds 4 x envelope to the coefficient. The envelope takes a louder level at once
// and falls by the decay factor every sample: EnvDecay 0.5 halves it in 500 samples.
TEST(FiltrixModulation, TheEnvelopeAttacksAtOnceAndDecaysByItsFactor) {
  const float cutoffValue = 0.3f;
  const double base = 1.9 * cutoffValue * cutoffValue;
  Stereo input = noise(6000, 0.004f);
  const size_t spike = 3000;
  const float loud = 0.1f;
  input.left[spike] = loud;
  input.right[spike] = loud;
  const std::vector<double> fc = cutoffSeen(input, cutoffValue, 1.0f, 0.5f);
  // Before the spike the envelope follows the quiet noise: far below the spike's level.
  EXPECT_LT(fc[spike - 200] - base, 4.0 * 0.01);
  EXPECT_NEAR(fc[spike + 20] - base, 4.0 * loud * std::pow(0.5, 20.0 / 500.0), 0.004);
  EXPECT_NEAR(fc[spike + 500] - base, 4.0 * loud * 0.5, 0.003);
  EXPECT_NEAR(fc[spike + 1000] - base, 4.0 * loud * 0.25, 0.003);
}

TEST(FiltrixModulation, TheEnvelopeAttackIsThatVerySample) {
  // From rest, the first sample's band output is fc x u, u = 0.375 x0 for the 12 dB band pass.
  auto instance = openFiltrix();
  instance->setParameter(kSlope, kSlope12);
  instance->setParameter(kType, kBandPass);
  instance->setParameter(kCutoff, 0.0f);
  instance->setParameter(kEnvFollow, 1.0f);
  Stereo input(1);
  input.left[0] = 0.2f;
  input.right[0] = 0.2f;
  const Stereo out = render(*instance, input);
  const double fc = 4.0 * 0.2;
  EXPECT_NEAR(out.left[0], kCentreGain * fc * 0.375 * 0.2, 1e-6);
}

// The oscillator read back through full ring modulation after the filter: a constant 1 in,
// and the output is the oscillator times the panning.
std::vector<double> oscillatorSeen(float shape, float frequencyValue, size_t frames, float lfoOscValue = 0.5f,
                                   float lfoSpeedValue = 0.0f) {
  auto instance = openFiltrix();
  instance->setParameter(kCutoff, kQuickCutoff);
  instance->setParameter(kRingMod, 1.0f);
  instance->setParameter(kRingPosition, 1.0f);
  instance->setParameter(kOscShape, shape);
  instance->setParameter(kOscFreq, frequencyValue);
  instance->setParameter(kLfoOsc, lfoOscValue);
  instance->setParameter(kLfoSpeed, lfoSpeedValue);
  const Stereo out = render(*instance, constant(frames, 1.0f, 1.0f));
  std::vector<double> osc(frames);
  for (size_t i = 0; i < frames; ++i) osc[i] = out.left[i] / kCentreGain;
  return osc;
}

TEST(FiltrixModulation, TheOscillatorShapes) {
  const double frequency = radiansPerSample(100.0);
  const float value = static_cast<float>(std::sqrt(frequency));
  // Sine: the parabola 4 p (1 - |p|) of a phase that advances by f / pi.
  const std::vector<double> sineOut = oscillatorSeen(kSine, value, 1000);
  for (size_t i = kSettled; i < 1000; ++i) {
    double phase = std::fmod((i + 1) * frequency / kPi + 1.0, 2.0) - 1.0;
    ASSERT_NEAR(sineOut[i], 4.0 * phase * (1.0 - std::fabs(phase)), 1e-3) << i;
  }
  // Triangle: steps of 2 f / pi between -1 and 1.
  const std::vector<double> triangle = oscillatorSeen(kTriangle, value, 1000);
  for (size_t i = kSettled + 1; i < 1000; ++i) {
    if (std::fabs(triangle[i]) < 0.95) {
      ASSERT_NEAR(std::fabs(triangle[i] - triangle[i - 1]), 2 * frequency / kPi, 1e-4) << i;
    }
    ASSERT_LE(std::fabs(triangle[i]), 1.0 + 1e-6);
  }
  // Sawtooth: falls by f / pi and restarts exactly at 1.
  const std::vector<double> sawtooth = oscillatorSeen(kSawtooth, value, 1000);
  int restarts = 0;
  for (size_t i = kSettled + 1; i < 1000; ++i) {
    if (sawtooth[i] > sawtooth[i - 1]) {
      ++restarts;
      ASSERT_NEAR(sawtooth[i], 1.0, 1e-6) << i;
    } else {
      ASSERT_NEAR(sawtooth[i] - sawtooth[i - 1], -frequency / kPi, 1e-4) << i;
    }
  }
  EXPECT_EQ(restarts, 9);
}

TEST(FiltrixModulation, AnOscillatorAtFrequencyZeroStandsStill) {
  auto instance = openFiltrix();
  instance->setParameter(kCutoff, kQuickCutoff);
  instance->setParameter(kOscFreq, 0.0f);
  instance->setParameter(kRingMod, 0.5f);
  const Stereo out = render(*instance, constant(2000, 1.0f, 1.0f));
  // The sine's phase stays at 0, so the ring modulation multiplies by 1 - 0.5 + 0.5 x 0.
  for (size_t i = kSettled; i < out.frames(); ++i) ASSERT_NEAR(out.left[i], 0.5 * kCentreGain, 1e-6) << i;
}

// At its top, pushed further by a rising LFO, the oscillator stays at 1 radian per sample.
TEST(FiltrixModulation, TheOscillatorFrequencyIsClampedAtOne) {
  const std::vector<double> sawtooth = oscillatorSeen(kSawtooth, 1.0f, 200, 1.0f, 0.3f);
  for (size_t i = kSettled + 1; i < 200; ++i)
    if (sawtooth[i] < sawtooth[i - 1]) {
      ASSERT_NEAR(sawtooth[i] - sawtooth[i - 1], -1.0 / kPi, 1e-5) << i;
    }
}

// A configuration in which every part of the state moves: filter, LFO, envelope, oscillator,
// sample-and-hold and delay.
std::unique_ptr<PluginInstance> busyInstance() {
  auto instance = openFiltrix();
  instance->setParameter(kCutoff, 0.4f);
  instance->setParameter(kResonance, 0.9f);
  instance->setParameter(kLfoSpeed, 0.2f);
  instance->setParameter(kLfoDepth, 0.8f);
  instance->setParameter(kLfoPan, 0.3f);
  instance->setParameter(kEnvFollow, 0.8f);
  instance->setParameter(kEnvDecay, 0.5f);
  instance->setParameter(kOscShape, kSawtooth);
  instance->setParameter(kOscFreq, 0.3f);
  instance->setParameter(kRingMod, 0.6f);
  instance->setParameter(kSampleRate, 0.8f);
  instance->setParameter(kDelayMix, 0.5f);
  instance->setParameter(kDelayTime, 0.05f);
  instance->setParameter(kDelayFeedback, 0.8f);
  return instance;
}

// Bypassed, nothing moves: the delay keeps its place and contents and stops at once. Turning
// the bypass off resets filter, LFO, oscillator output, envelope and sample-and-hold phase,
// exactly as an explicit reset does; without one the state would carry on.
TEST(FiltrixSound, BypassStandsStillAndUnbypassingResets) {
  const Stereo before = noise(3000, 0.5f, 1);
  const Stereo during = noise(5000, 0.5f, 2);
  const Stereo after = noise(4000, 0.5f, 3);

  auto bypassed = busyInstance();
  render(*bypassed, before);
  bypassed->setParameter(kBypass, 1.0f);
  const Stereo passed = render(*bypassed, during);
  bypassed->setParameter(kBypass, 0.0f);
  const Stereo resumed = render(*bypassed, after);

  auto reset = busyInstance();
  render(*reset, before);
  reset->setParameter(kBypass, 0.5f);  // active: resets the state
  const Stereo expected = render(*reset, after);
  EXPECT_EQ(resumed.left, expected.left);
  EXPECT_EQ(resumed.right, expected.right);

  auto continued = busyInstance();
  render(*continued, before);
  EXPECT_NE(render(*continued, after).left, expected.left);

  // While bypassed the output was the input through the panning law alone.
  EXPECT_FLOAT_EQ(passed.left[100], during.left[100] * kCentreGain);
}

// A repeated value is not a change: Bypass 0 sent again while active leaves the state alone,
// while another value that also means active resets it.
TEST(FiltrixSound, ResendingTheActiveBypassValueDoesNotReset) {
  auto ringing = [] { return openExcitedFiltrix(kSlope12, kBandPass, 0.3f, 1.0f, 1000); };
  auto resent = ringing();
  resent->setParameter(kBypass, 0.0f);
  EXPECT_GT(peak(render(*resent, Stereo(2000)).left, 0, 2000), 0.1);
  auto reset = ringing();
  reset->setParameter(kBypass, 0.5f);
  EXPECT_LT(peak(render(*reset, Stereo(2000)).left, 0, 2000), 1e-6);
  auto programChange = ringing();
  programChange->setProgram(0);
  EXPECT_LT(peak(render(*programChange, Stereo(2000)).left, 0, 2000), 1e-6);
}

// Suspend clears the lines but leaves the feedback states, which still reach the lines: with
// damping they fade out over some samples and come back one delay later.
TEST(FiltrixSound, SuspendSilencesTheDelayButKeepsTheFeedbackStates) {
  auto instance = openFiltrix();
  instance->setSampleRate(32000.0f);
  instance->setParameter(kDelayTime, 0.125f);  // 1000 samples
  instance->setParameter(kDelayFeedback, 0.75f);
  instance->setParameter(kDelayDamping, 0.9f);
  instance->setParameter(kDelayMix, 1.0f);
  render(*instance, noise(3000, 0.5f));
  instance->suspend();
  instance->resume();
  const Stereo out = render(*instance, Stereo(3000));
  for (size_t i = 0; i < 999; ++i) ASSERT_EQ(out.left[i], 0.0f) << i;
  EXPECT_GT(peak(out.left, 999, 1100), 1e-4);
  EXPECT_LT(peak(out.left, 1300, 1998), 1e-6);
}

}  // namespace
