// Panswirl as a host sees it: its declarations, texts, programs and the swept delay ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/panswirl/panswirl_fixture.h"

namespace {

using namespace panswirl_test;

TEST(PanswirlDeclarations, RecordParametersAndNoEditor) {
  auto instance = openPanswirl();
  zel::test::expectRecord(instance->record(), {0x44414331, 24, 1, 2, 16, kParameterCount});
  zel::test::expectNoEditor(*instance);
  EXPECT_EQ(instance->record().capabilityFlags & zel::kHasEditor, 0);
}

TEST(PanswirlDeclarations, NamesAndLabels) {
  auto instance = openPanswirl();
  const char* const names[] = {"SweepTime", "Range    ", "      PAN   "};
  const std::string labels[] = {"ms" + std::string(20, ' '), " ms" + std::string(16, ' '), "l<------------>r"};
  ASSERT_EQ(std::size(names), static_cast<size_t>(kParameterCount));
  for (int index = 0; index < kParameterCount; ++index) {
    EXPECT_EQ(instance->parameterName(index), names[index]);
    EXPECT_EQ(instance->parameterLabel(index), labels[index]);
  }
}

TEST(PanswirlDeclarations, IndicesOutsideTheSetAnswerZeroAndWriteNothing) {
  auto instance = openPanswirl();
  for (int32_t index : {-1, -1000, static_cast<int32_t>(kParameterCount), 1001, 1523, 2001, 3100}) {
    instance->setParameter(index, 0.9f);
    EXPECT_EQ(instance->getParameter(index), 0.0f) << index;
    for (int32_t opcode : {zel::kRequestParameterName, zel::kRequestParameterLabel, zel::kRequestParameterDisplay}) {
      char text[64];
      std::fill(std::begin(text), std::end(text), '#');
      instance->dispatch(opcode, index, 0, text);
      EXPECT_EQ(text[0], '#') << "request " << opcode << " index " << index;
    }
  }
  EXPECT_EQ(instance->getParameter(kSweep), 0.2f);
  EXPECT_EQ(instance->getParameter(kRange), 0.2f);
  EXPECT_EQ(instance->getParameter(kPan), 0.5f);
}

struct DisplayCase {
  int index;
  float value;
  const char* text;
};

TEST(PanswirlTexts, DisplaysForATableOfValues) {
  const DisplayCase cases[] = {
      {0, 0.2f, "400"},
      {0, 0.0f, "9"},
      {0, 1.0f, "2000"},
      {0, -3.0f, "9"},
      {1, 0.2f, "4 %  "},
      {1, 1.0f, "25 %  "},
      {1, 0.5f, "12 %  "},
      {1, 0.0f, "0 %  "},
      {2, 0.5f, "---------I---------"},
      {2, 0.0f, "I------------------"},
      {2, 1.0f, "------------------I"},
      {2, 4.0f, "------------------I"},
      {2, -1.0f, "I------------------"},
  };
  for (const DisplayCase& c : cases) {
    auto instance = openPanswirl();
    instance->setParameter(c.index, c.value);
    EXPECT_EQ(instance->parameterDisplay(c.index), c.text) << "parameter " << c.index << " = " << c.value;
  }
}

TEST(PanswirlTexts, TheSweepTimeNeverGoesBelowItsMinimum) {
  auto instance = openPanswirl();
  instance->setParameter(0, 0.0f);
  EXPECT_EQ(instance->getParameter(0), 0.005f);
  instance->setParameter(0, 0.004f);
  EXPECT_EQ(instance->getParameter(0), 0.005f);
  instance->setParameter(0, 0.006f);
  EXPECT_EQ(instance->getParameter(0), 0.006f);
}

// NaN fails every comparison, so a test written "below the limit" lets it through; the sweep
// would then run on a NaN step for the rest of the instance's life.
TEST(PanswirlTexts, SweepTimesThatAreNoNumberOrBelowTheLimitAllRunAtTheMinimum) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> input = noiseChannel(6000, 1.0f, 7);
  auto reference = openPanswirl();
  reference->setParameter(0, 0.005f);
  reference->setParameter(1, 0.6f);
  const Stereo expected = renderMono(*reference, input);
  for (const float value : {nan, -nan, -std::numeric_limits<float>::infinity(), -1.0f, 0.0f, 0.004f}) {
    auto instance = openPanswirl();
    instance->setParameter(0, value);
    instance->setParameter(1, 0.6f);
    EXPECT_EQ(instance->getParameter(0), 0.005f) << value;
    EXPECT_EQ(instance->parameterDisplay(0), "9") << value;
    // At the minimum the sweep turns every 440 frames or so: the render passes a dozen turns.
    EXPECT_EQ(renderMono(*instance, input).left, expected.left) << value;
    // The program keeps the value as it came; applying the program again raises it again.
    instance->setProgram(1);
    instance->setProgram(0);
    EXPECT_EQ(instance->getParameter(0), 0.005f) << value;
  }
}

TEST(PanswirlPrograms, NamesAreCutAt23Characters) {
  auto instance = openPanswirl();
  EXPECT_EQ(instance->programName(), "PANSWIRL");
  instance->setProgramName("abcdefghijklmnopqrstuvwxyz1234");
  EXPECT_EQ(instance->programName(), "abcdefghijklmnopqrstuvw");
  instance->setProgram(1);
  EXPECT_EQ(instance->programName(), "PANSWIRL");
}

TEST(PanswirlPrograms, EditingAParameterEditsTheCurrentProgram) {
  auto instance = openPanswirl();
  instance->setProgram(5);
  instance->setParameter(2, 0.9f);
  instance->setParameter(0, 0.7f);
  instance->setProgram(0);
  EXPECT_EQ(instance->getParameter(2), 0.5f);
  EXPECT_EQ(instance->getParameter(0), 0.2f);
  instance->setProgram(5);
  EXPECT_EQ(instance->getParameter(2), 0.9f);
  EXPECT_EQ(instance->getParameter(0), 0.7f);
  EXPECT_EQ(instance->program(), 5);
}

TEST(PanswirlSound, WithoutRangeTheInputPassesUndelayed) {
  auto instance = openPanswirl();
  instance->setParameter(1, 0.0f);
  instance->setParameter(2, 0.25f);
  const std::vector<float> input = noiseChannel(3000, 1.0f, 7);
  const Stereo replaced = renderMono(*instance, input);
  EXPECT_EQ(replaced.left, input);
  EXPECT_EQ(replaced.right, input);
  // The adding entry applies the balance: 0.25 keeps the left side whole and halves the right.
  const Stereo added = renderMono(*instance, input, 512, Entry::kAdding, 1.0f);
  for (size_t i = 0; i < input.size(); ++i) {
    ASSERT_FLOAT_EQ(added.left[i], 1.0f + input[i]) << i;
    ASSERT_FLOAT_EQ(added.right[i], 1.0f + 0.5f * input[i]) << i;
  }
}

TEST(PanswirlSound, TheAddingEntryBalancesWhatTheReplacingEntryGivesBothSides) {
  auto replacing = openPanswirl();
  auto adding = openPanswirl();
  for (auto* instance : {replacing.get(), adding.get()}) {
    instance->setParameter(1, 0.7f);
    instance->setParameter(2, 0.75f);
  }
  const std::vector<float> input = noiseChannel(20000, 1.0f, 7);
  const Stereo y = renderMono(*replacing, input);
  const Stereo added = renderMono(*adding, input, 512, Entry::kAdding);
  EXPECT_EQ(y.left, y.right);
  for (size_t i = 0; i < input.size(); ++i) {
    ASSERT_FLOAT_EQ(added.left[i], 0.5f * y.left[i]) << i;
    ASSERT_FLOAT_EQ(added.right[i], y.left[i]) << i;
  }
}

// With a rising ramp as input, every sample the ring holds is the number of the frame that
// wrote it, and linear interpolation between two of them is exact: the output tells the delay.
std::vector<double> measureDelays(PluginInstance& instance, size_t frames) {
  std::vector<float> ramp(frames);
  for (size_t i = 0; i < frames; ++i) ramp[i] = static_cast<float>(i);
  const Stereo out = renderMono(instance, ramp);
  std::vector<double> delay(frames);
  for (size_t i = 0; i < frames; ++i) delay[i] = static_cast<double>(i) - out.left[i];
  return delay;
}

TEST(PanswirlSound, TheDelaySwingsBetweenZeroAndTheSweepDepthOncePerSweep) {
  struct Case {
    float sweep, range;
  };
  for (const Case c : {Case{0.2f, 0.2f}, Case{1.0f, 1.0f}, Case{0.05f, 0.6f}}) {
    auto instance = openPanswirl();
    instance->setParameter(0, c.sweep);
    instance->setParameter(1, c.range);
    const double phaseStep = 0.005792185 / c.sweep;
    const double depth = 20.0 * c.range * c.range / phaseStep;
    const double sweepFrames = 509.9 / phaseStep;
    const size_t frames = static_cast<size_t>(sweepFrames * 4.5);
    const std::vector<double> delay = measureDelays(*instance, frames);
    // Precision of the ramp's float values near `frames`.
    const double slack = frames * 1.2e-7 + 1e-3;
    double largest = 0.0;
    std::vector<size_t> peaks;
    for (size_t i = 1; i + 1 < frames; ++i) {
      ASSERT_GE(delay[i], -slack) << "sweep " << c.sweep << " frame " << i;
      ASSERT_LE(delay[i], depth + slack) << "sweep " << c.sweep << " frame " << i;
      largest = std::max(largest, delay[i]);
      if (delay[i] > depth * 0.999 && (peaks.empty() || i - peaks.back() > sweepFrames / 2)) peaks.push_back(i);
    }
    EXPECT_NEAR(largest, depth, depth * 0.001 + slack) << "sweep " << c.sweep;
    ASSERT_GE(peaks.size(), 4u) << "sweep " << c.sweep;
    for (size_t k = 1; k < peaks.size(); ++k)
      EXPECT_NEAR(static_cast<double>(peaks[k] - peaks[k - 1]), sweepFrames, sweepFrames * 0.01) << "sweep " << c.sweep;
  }
}

TEST(PanswirlSound, SuspendClearsTheRingAndKeepsTheSweep) {
  // Both instances run the same number of frames, so their sweeps and write positions agree;
  // one hears noise and is suspended, the other hears silence.
  auto suspended = openPanswirl();
  auto silent = openPanswirl();
  for (auto* instance : {suspended.get(), silent.get()}) {
    instance->setParameter(0, 0.3f);
    instance->setParameter(1, 0.9f);
  }
  renderMono(*suspended, noiseChannel(30000, 1.0f, 7));
  suspended->suspend();
  renderMono(*silent, std::vector<float>(30000, 0.0f));
  const std::vector<float> after = noiseChannel(20000, 1.0f, 99);
  const Stereo a = renderMono(*suspended, after);
  const Stereo b = renderMono(*silent, after);
  EXPECT_EQ(a.left, b.left);
}

TEST(PanswirlSound, ReadsStayInTheRingWhateverTheDepth) {
  // A constant input fills the ring with one value; any read from outside it shows.
  struct Case {
    float sweep, range;
  };
  for (const Case c : {Case{1.0f, 12.0f}, Case{0.0f, 1.0f}, Case{0.3f, 1e-4f}, Case{0.01f, 40.0f}}) {
    auto instance = openPanswirl();
    instance->setParameter(0, c.sweep);
    instance->setParameter(1, c.range);
    const std::vector<float> input(44101 * 3 + 500, 0.5f);
    const Stereo out = renderMono(*instance, input);
    for (size_t i = 44101; i < input.size(); ++i)
      ASSERT_NEAR(out.left[i], 0.5f, 1e-6f) << "sweep " << c.sweep << " range " << c.range << " frame " << i;
  }
}

// A decaying tail fed in: samples below 1e-30 in magnitude are kept in the ring as zeros, so
// that no read works on denormals; from 1e-30 up every sample passes as it came.
TEST(PanswirlSound, InputBelowTheSmallestKeptSampleIsHeldAsSilence) {
  auto instance = openPanswirl();
  instance->setParameter(1, 0.0f);  // no delay: each output is the sample just written
  const std::vector<float> input = {
      1e-39f, -1e-39f, 1e-31f, -5e-31f, std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
      1e-30f, -2e-30f, 0.25f,  -3e20f,  std::numeric_limits<float>::max()};
  const std::vector<float> expected = {
      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1e-30f, -2e-30f, 0.25f, -3e20f, std::numeric_limits<float>::max()};
  const Stereo out = renderMono(*instance, input);
  EXPECT_EQ(out.left, expected);
  EXPECT_EQ(out.right, expected);

  // Through a deep, fast sweep and both entries, a whole tail of denormals gives silence.
  const std::vector<float> tail = noiseChannel(20000, 1e-38f, 3);
  for (const Entry entry : {Entry::kReplacing, Entry::kAdding}) {
    auto swept = openPanswirl();
    swept->setParameter(0, 0.05f);
    swept->setParameter(1, 0.6f);
    const Stereo silent = renderMono(*swept, tail, 512, entry);
    for (size_t i = 0; i < tail.size(); ++i) {
      ASSERT_EQ(silent.left[i], 0.0f) << "frame " << i << (entry == Entry::kAdding ? " adding" : " replacing");
      ASSERT_EQ(silent.right[i], 0.0f) << "frame " << i << (entry == Entry::kAdding ? " adding" : " replacing");
    }
  }
}

TEST(PanswirlSound, TheSampleRateDoesNotChangeTheOutput) {
  auto at44 = openPanswirl();
  auto at48 = openPanswirl();
  at48->setSampleRate(48000.0f);
  const std::vector<float> input = noiseChannel(30000, 1.0f, 7);
  EXPECT_EQ(renderMono(*at44, input).left, renderMono(*at48, input).left);
}

TEST(PanswirlSound, BlocksOfZeroOrFewerFramesProcessNothing) {
  auto instance = openPanswirl();
  zel::test::AudioBlock in(1, 4, 1.0f), out(2, 4, 3.0f);
  instance->processReplacing(in.pointers(), out.pointers(), 0);
  instance->process(in.pointers(), out.pointers(), -5);
  EXPECT_TRUE(out.guardsIntact());
  EXPECT_EQ(out.channel(0)[0], 3.0f);
}

}  // namespace
