// Ringwarp as a host sees it: what it declares, its parameter texts and its programs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/ringwarp/ringwarp_fixture.h"

namespace {

using namespace ringwarp_test;

TEST(RingwarpDeclarations, RecordAndEditorRectangle) {
  auto instance = openRingwarp();
  zel::test::expectRecord(instance->record(), {0x52777270, zel::kHasEditor | zel::kCanMono | zel::kCanProcessReplacing,
                                               2, 2, 5, kParameterCount});
  // The editor's size is there before any open, and an idle before it does nothing.
  EXPECT_EQ(instance->dispatch(zel::kRequestEditorIdle), 0);
  zel::test::expectEditorRect(*instance, 400, 310);
  // Requests that reach only an editor of the other design answer 0 here.
  ERect* rect = nullptr;
  instance->dispatch(zel::kRequestEditorRect, 0, 0, &rect);
  for (int32_t request : {zel::kRequestEditorRedraw, zel::kRequestEditorMouse, zel::kRequestEditor18,
                          zel::kRequestEditor20, zel::kRequestEditor21})
    EXPECT_EQ(instance->dispatch(request, 1, 1, rect), 0) << "request " << request;
}

TEST(RingwarpDeclarations, NamesAndLabels) {
  auto instance = openRingwarp();
  const std::pair<const char*, const char*> expected[] = {
      {"DCO freq", "    Hz"},   {"LFO range", "    Hz"}, {"LFO freq", "    Hz"},  {"LFO freq", "      "},
      {"Enable LFO", "      "}, {"FM -> DCO", "    Hz"}, {"IN level", "    % "},  {"Effect", "    % "},
      {"OUT level", "    % "},  {"Mode", "      "},      {"DCO range", "    Hz"},
  };
  ASSERT_EQ(std::size(expected), static_cast<size_t>(kParameterCount));
  for (int index = 0; index < kParameterCount; ++index) {
    EXPECT_EQ(instance->parameterName(index), expected[index].first) << index;
    EXPECT_EQ(instance->parameterLabel(index), expected[index].second) << index;
  }
}

TEST(RingwarpDeclarations, IndicesOutsideTheSetReadZeroStoreNothingAndShowQuestionMarks) {
  auto instance = openRingwarp();
  std::vector<float> before;
  for (int index = 0; index < kParameterCount; ++index) before.push_back(instance->getParameter(index));
  for (int32_t index : {-1, static_cast<int32_t>(kParameterCount), kParameterCount + 1, 1000,
                        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    instance->setParameter(index, 0.77f);
    EXPECT_EQ(instance->getParameter(index), 0.0f) << index;
    const zel::host::ParameterTexts texts = instance->parameterTexts(index);
    EXPECT_EQ(texts.name, "???") << index;
    EXPECT_EQ(texts.label, "???") << index;
    EXPECT_EQ(texts.display, "???") << index;
  }
  for (int index = 0; index < kParameterCount; ++index)
    EXPECT_EQ(instance->getParameter(index), before[index]) << index;
}

// A display after some parameters are set on a fresh instance (factory program 0).
struct DisplayCase {
  std::vector<std::pair<int, float>> settings;
  int index;
  const char* text;
};

void checkDisplays(const std::vector<DisplayCase>& cases) {
  for (const DisplayCase& c : cases) {
    auto instance = openRingwarp();
    std::string described;
    for (const auto& [index, value] : c.settings) {
      instance->setParameter(index, value);
      described += " p" + std::to_string(index) + "=" + std::to_string(value);
    }
    EXPECT_EQ(instance->parameterDisplay(c.index), c.text) << "display " << c.index << " with" << described;
  }
}

TEST(RingwarpTexts, FactoryProgramZeroRightAfterConstruction) {
  checkDisplays({
      {{}, 0, "   3800"},
      {{}, 1, ".0001...001"},
      {{}, 2, "0.0001"},
      {{}, 3, "SINE"},
      {{}, 4, "ON"},
      {{}, 5, "   750"},
      {{}, 6, "   100"},
      {{}, 7, "   100"},
      {{}, 8, "   100"},
      {{}, 9, "Mono"},
      {{}, 10, "100...7.5 k"},
  });
}

// The range switch decides both the carrier and the depth; 0.5 is still the low range.
TEST(RingwarpTexts, CarrierAndDepthInBothRanges) {
  checkDisplays({
      {{{10, 1.0f}, {0, 0.5f}}, 0, "   7505"},
      {{{10, 1.0f}, {0, 1.0f}}, 0, "   15000"},
      {{{10, 1.0f}, {0, 0.0f}}, 0, "   10"},
      {{{10, 0.5f}, {0, 1.0f}}, 0, "   7500"},
      {{{10, 0.51f}, {0, 1.0f}}, 0, "   15000"},
      {{{0, 0.0f}}, 0, "   100"},
      {{{0, 2.0f}}, 0, "   14900"},
      {{{0, -1.0f}}, 0, "   -7300"},
      // The float nearest 0.35 lies just below it: 2624.99998 is shown as 2624.
      {{{5, 0.35f}}, 5, "   2624"},
      {{{5, 0.35f}, {10, 1.0f}}, 5, "   5249"},
      {{{5, 1.0f}, {10, 1.0f}}, 5, "   15000"},
      {{{5, 0.55f}}, 5, "   4125"},
      {{{5, 0.0f}}, 5, "   0"},
      {{{10, 0.5f}}, 10, "100...7.5 k"},
      {{{10, 0.51f}}, 10, "10...15 k"},
  });
}

// Each bound belongs to the range below it.
TEST(RingwarpTexts, LfoRangesAroundEveryBound) {
  const std::pair<float, const char*> ranges[] = {
      {-1.0f, ".0001...001"}, {0.16f, ".0001...001"}, {0.161f, "0.001...0.01"}, {0.33f, "0.001...0.01"},
      {0.331f, "0.01...0.1"}, {0.5f, "0.01...0.1"},   {0.501f, "0.1...1.0"},    {0.66f, "0.1...1.0"},
      {0.661f, "1.0...10.0"}, {0.83f, "1.0...10.0"},  {0.831f, "10.0...100.0"}, {2.0f, "10.0...100.0"},
  };
  std::vector<DisplayCase> cases;
  for (const auto& [value, text] : ranges) cases.push_back({{{1, value}}, 1, text});
  checkDisplays(cases);
}

TEST(RingwarpTexts, LfoFrequencyOfEachRange) {
  checkDisplays({
      {{{1, 0.05f}, {2, 1.0f}}, 2, "0.0010"},
      {{{1, 0.161f}, {2, 0.0f}}, 2, "0.0010"},
      {{{1, 0.2f}, {2, 0.1f}}, 2, "0.0019"},
      {{{1, 0.3f}, {2, 0.2f}}, 2, "0.0028"},
      {{{1, 0.5f}, {2, 0.5f}}, 2, "0.0550"},
      {{{1, 0.66f}, {2, 1.0f}}, 2, "1.0000"},
      {{{1, 0.8f}, {2, 1.0f}}, 2, "10.0000"},
      {{{1, 0.84f}, {2, 1.0f}}, 2, "100.0000"},
      {{{1, 1.0f}, {2, 0.5f}}, 2, "55.0000"},
      {{{1, 1.0f}, {2, -1.0f}}, 2, "-80.0000"},
  });
}

TEST(RingwarpTexts, WaveformsSwitchesAndLevels) {
  checkDisplays({
      {{{3, -1.0f}}, 3, "SINE"},
      {{{3, 0.2f}}, 3, "SINE"},
      {{{3, 0.21f}}, 3, "SQUARE"},
      {{{3, 0.4f}}, 3, "SQUARE"},
      {{{3, 0.41f}}, 3, "POS SAW"},
      {{{3, 0.6f}}, 3, "POS SAW"},
      {{{3, 0.61f}}, 3, "NEG SAW"},
      {{{3, 0.8f}}, 3, "NEG SAW"},
      {{{3, 0.81f}}, 3, "TRIANGLE"},
      {{{3, 5.0f}}, 3, "TRIANGLE"},
      {{{4, 0.5f}}, 4, "OFF"},
      {{{4, 0.51f}}, 4, "ON"},
      {{{4, 0.0f}}, 4, "OFF"},
      {{{9, 0.5f}}, 9, "Mono"},
      {{{9, 0.51f}}, 9, "Stereo"},
      // Levels are shown truncated: the floats nearest 0.7 and 0.35 lie below them.
      {{{6, 0.7f}}, 6, "   69"},
      {{{7, 0.35f}}, 7, "   34"},
      {{{8, 0.5f}}, 8, "   50"},
      {{{6, 1.5f}}, 6, "   150"},
      {{{7, 0.0f}}, 7, "   0"},
      {{{8, -0.5f}}, 8, "   -50"},
  });
}

// Values no host should send still give a text within the display's twelve characters and no
// undefined conversion: a number with more places than that shows the overflow text.
TEST(RingwarpTexts, ValuesFarOutsideTheScale) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  checkDisplays({
      {{{6, 1e30f}}, 6, " Huge!  "},
      {{{7, -infinity}}, 7, " Huge!  "},
      {{{8, nan}}, 8, "   0"},
      {{{0, nan}}, 0, "   0"},
      {{{5, infinity}}, 5, " Huge!  "},
      {{{0, 2147483648.0f}}, 0, " Huge!  "},
      {{{2, -3.4e38f}}, 2, " Huge!  "},
      // The widest numbers that fit, and the first that do not.
      {{{6, 9999999.0f}}, 6, "   999999900"},
      {{{6, 10000000.0f}}, 6, " Huge!  "},
      {{{8, -999999.0f}}, 8, "   -99999900"},
      {{{8, -1000000.0f}}, 8, " Huge!  "},
      {{{1, 1.0f}, {2, 100000.0f}}, 2, "9000010.0000"},
      {{{1, 1.0f}, {2, 200000.0f}}, 2, " Huge!  "},
  });
  auto instance = openRingwarp();
  for (int index = 0; index < kParameterCount; ++index) {
    for (float value : {nan, infinity, -infinity, 1e38f, -3.4e38f, -5.1e33f, 2147483648.0f}) {
      instance->setParameter(index, value);
      const std::string display = instance->parameterDisplay(index);
      EXPECT_FALSE(display.empty()) << index;
      EXPECT_LE(display.size(), 12u) << index << " at " << value << ": \"" << display << "\"";
    }
  }
}

struct FactoryProgram {
  const char* name;
  float lfoRange, lfoFreq, fmToDco;
  const char *rangeText, *lfoText, *depthText;
};

const FactoryProgram kFactory[] = {
    {"ultra slow LFO sine", 0.05f, 0.0f, 0.1f, ".0001...001", "0.0001", "   750"},
    {"slow sLFO sine", 0.2f, 0.1f, 0.2f, "0.001...0.01", "0.0019", "   1500"},
    {"fast LFO sine", 0.3f, 0.2f, 0.35f, "0.001...0.01", "0.0028", "   2624"},
    {"very fast LFO sine", 0.5f, 0.5f, 0.55f, "0.01...0.1", "0.0550", "   4125"},
    {"ultra fast LFO sine", 0.8f, 1.0f, 0.75f, "1.0...10.0", "10.0000", "   5625"},
};

TEST(RingwarpPrograms, FactoryPrograms) {
  auto instance = openRingwarp();
  EXPECT_EQ(instance->program(), 0);
  for (int program = 0; program < 5; ++program) {
    const FactoryProgram& factory = kFactory[program];
    instance->setProgram(program);
    EXPECT_EQ(instance->program(), program);
    EXPECT_EQ(instance->programName(), factory.name);
    const float values[kParameterCount] = {
        0.5f, factory.lfoRange, factory.lfoFreq, 0.0f, 1.0f, factory.fmToDco, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    for (int index = 0; index < kParameterCount; ++index)
      EXPECT_EQ(instance->getParameter(index), values[index]) << "program " << program << " parameter " << index;
    EXPECT_EQ(instance->parameterDisplay(0), "   3800") << program;
    EXPECT_EQ(instance->parameterDisplay(1), factory.rangeText) << program;
    EXPECT_EQ(instance->parameterDisplay(2), factory.lfoText) << program;
    EXPECT_EQ(instance->parameterDisplay(5), factory.depthText) << program;
  }
}

TEST(RingwarpPrograms, EditingWritesOnlyTheCurrentProgram) {
  auto instance = openRingwarp();
  instance->setProgram(2);
  instance->setParameter(0, 0.9f);
  instance->setParameter(10, 1.0f);
  instance->setParameter(9, 1.0f);
  EXPECT_EQ(instance->parameterDisplay(0), "   13500");
  instance->setProgram(0);
  EXPECT_EQ(instance->getParameter(0), 0.5f);
  EXPECT_EQ(instance->getParameter(10), 0.0f);
  EXPECT_EQ(instance->getParameter(9), 0.0f);
  EXPECT_EQ(instance->parameterDisplay(0), "   3800");
  instance->setProgram(2);
  EXPECT_EQ(instance->getParameter(0), 0.9f);
  EXPECT_EQ(instance->getParameter(10), 1.0f);
  EXPECT_EQ(instance->parameterDisplay(9), "Stereo");
  // A program number outside the five changes nothing.
  instance->setProgram(5);
  EXPECT_EQ(instance->program(), 2);
  instance->setProgram(-1);
  EXPECT_EQ(instance->program(), 2);
  instance->setProgram(4);
  EXPECT_EQ(instance->program(), 4);
}

TEST(RingwarpPrograms, NamesKeepAtMost64CharactersEach) {
  auto instance = openRingwarp();
  const std::string seventy = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&()*";
  ASSERT_EQ(seventy.size(), 70u);
  const std::string sixtyFour = std::string(64, 'n');
  instance->setProgram(1);
  instance->setProgramName(seventy);
  EXPECT_EQ(instance->programName(), seventy.substr(0, 64));
  instance->setProgram(3);
  instance->setProgramName(sixtyFour);
  EXPECT_EQ(instance->programName(), sixtyFour);
  instance->setProgramName("short");
  EXPECT_EQ(instance->programName(), "short");
  instance->setProgramName("");
  EXPECT_EQ(instance->programName(), "");
  instance->setProgram(1);
  EXPECT_EQ(instance->programName(), seventy.substr(0, 64));
  instance->setProgram(0);
  EXPECT_EQ(instance->programName(), "ultra slow LFO sine");
}

}  // namespace
