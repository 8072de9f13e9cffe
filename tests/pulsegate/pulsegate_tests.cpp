// Pulsegate as a host sees it: its declarations, names, labels, displays and programs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/pulsegate/pulsegate_fixture.h"

namespace {

using namespace pulsegate_test;

float above(float value) { return std::nextafter(value, 10.0f); }

const std::string kNineBlanks(9, ' ');

TEST(PulsegateDeclarations, RecordAndEditorRectangle) {
  auto instance = openPulsegate();
  zel::test::expectRecord(instance->record(), {0x506C7347, zel::kHasEditor | zel::kCanMono | zel::kCanProcessReplacing,
                                               2, 2, 5, kParameterCount});
  // The editor's size is there before any open, and an idle before it does nothing.
  EXPECT_EQ(instance->dispatch(zel::kRequestEditorIdle), 0);
  zel::test::expectEditorRect(*instance, 414, 170);
}

TEST(PulsegateTexts, NamesAndLabels) {
  auto instance = openPulsegate();
  const char* const names[] = {"BPM",      "Input level", "Intensity", "OutputMix", "Output level",
                               "Waveform", "Resolution",  "Stereo",    "Digit"};
  const std::string percent = "     %   ";
  const std::string labels[] = {"   BPM   ", percent,     percent,     percent,    percent,
                                kNineBlanks, kNineBlanks, kNineBlanks, kNineBlanks};
  ASSERT_EQ(std::size(names), static_cast<size_t>(kParameterCount));
  ASSERT_EQ(std::size(labels), static_cast<size_t>(kParameterCount));
  for (int index = 0; index < kParameterCount; ++index) {
    EXPECT_EQ(instance->parameterName(index), names[index]);
    EXPECT_EQ(instance->parameterLabel(index), labels[index]) << index;
  }
}

TEST(PulsegateTexts, IndicesOutsideTheSetReadAsZeroShowQuestionMarksAndStoreNothing) {
  auto instance = openPulsegate();
  std::vector<float> before;
  for (int index = 0; index < kParameterCount; ++index) before.push_back(instance->getParameter(index));
  for (int32_t index : {static_cast<int32_t>(kParameterCount), kParameterCount + 1, 21, -1, -1000,
                        std::numeric_limits<int32_t>::min()}) {
    instance->setParameter(index, 0.9f);
    EXPECT_EQ(instance->getParameter(index), 0.0f) << index;
    EXPECT_EQ(instance->parameterName(index), "???") << index;
    EXPECT_EQ(instance->parameterLabel(index), "???") << index;
    EXPECT_EQ(instance->parameterDisplay(index), "???") << index;
  }
  for (int index = 0; index < kParameterCount; ++index)
    EXPECT_EQ(instance->getParameter(index), before[index]) << index;
}

struct DisplayCase {
  int index;
  float value;
  const char* text;
};

// Values around every bound. The numbers are computed in double on the stored float, so a float
// slightly below a round number shows one less (0.29f is 0.2899999..., 0.45f is 0.4499999...),
// and the bounds are the floats 0.2f, 0.4f, 0.6f and 0.8f, each slightly above its decimal.
TEST(PulsegateTexts, DisplaysForATableOfValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const DisplayCase cases[] = {
      {0, 0.15f, "   80"},
      {0, 0.45f, "   139"},
      {0, 0.55f, "   160"},
      {0, 0.35f, "   119"},
      {0, 0.0f, "   50"},
      {0, 1.0f, "   250"},
      {0, -1.0f, "   -150"},
      {0, -0.2501f, "   0"},
      {0, 1e30f, " Huge!  "},
      {1, 0.85f, "   85"},
      {1, 0.29f, "   28"},
      {1, 0.57f, "   56"},
      {1, 1.0f, "   100"},
      {1, -0.001f, "   0"},
      {1, -0.5f, "   -50"},
      {1, nan, "   0"},
      {1, 1e30f, " Huge!  "},
      {1, -1e30f, " Huge!  "},
      {1, -5.1e33f, " Huge!  "},
      // Nine characters at most: the widest numbers that fit, and the first that do not.
      {1, 9999.99f, "   999999"},
      {1, 10000.0f, " Huge!  "},
      {1, -999.0f, "   -99900"},
      {1, -1000.0f, " Huge!  "},
      {2, 0.5f, "   100"},
      {2, 1.0f, "   200"},
      {2, 0.999f, "   198"},
      {2, 0.29f, "   56"},
      {2, 0.0f, "   0"},
      {2, -0.013f, "   -2"},
      {2, 1e30f, " Huge!  "},
      {2, 4999.99f, "   999998"},
      {2, 5000.0f, " Huge!  "},
      {2, -1e30f, " Huge!  "},
      {3, 0.7f, "   69"},
      {3, 0.0f, "   0"},
      {3, 2.5f, "   250"},
      {4, 0.7f, "   69"},
      {4, 1.0f, "   100"},
      {5, 0.0f, "SQUARE"},
      {5, 0.25f, "SQUARE"},
      {5, above(0.25f), "SINE"},
      {5, 0.5f, "SINE"},
      {5, above(0.5f), "NEG SAW"},
      {5, 0.75f, "NEG SAW"},
      {5, 0.76f, "POS SAW"},
      {5, -1.0f, "SQUARE"},
      {5, 2.0f, "POS SAW"},
      {5, nan, "POS SAW"},
      {6, -1.0f, "1/1 note"},
      {6, 0.2f, "1/1 note"},
      {6, above(0.2f), "1/2 note"},
      {6, 0.4f, "1/2 note"},
      {6, above(0.4f), "1/4 note"},
      {6, 0.6f, "1/4 note"},
      {6, above(0.6f), "1/8 note"},
      {6, 0.8f, "1/8 note"},
      {6, 0.81f, "1/16 note"},
      {6, 7.0f, "1/16 note"},
      {7, 0.5f, "MONO"},
      {7, above(0.5f), "STEREO"},
      {7, 1.0f, "STEREO"},
      {7, -3.0f, "MONO"},
      {7, nan, "MONO"},
      {8, 80000.0f, "Digit"},
      {8, -5.0f, "Digit"},
  };
  auto instance = openPulsegate();
  for (const DisplayCase& c : cases) {
    instance->setParameter(c.index, c.value);
    EXPECT_EQ(instance->parameterDisplay(c.index), c.text) << "parameter " << c.index << " = " << c.value;
  }
}

// Whatever is stored, a display keeps to the nine characters of "1/16 note".
TEST(PulsegateTexts, EveryDisplayKeepsToNineCharacters) {
  const float infinity = std::numeric_limits<float>::infinity();
  auto instance = openPulsegate();
  for (int index = 0; index < kParameterCount; ++index) {
    for (float value : {std::numeric_limits<float>::quiet_NaN(), infinity, -infinity, 3.4e38f, -3.4e38f, 1e30f,
                        -5.1e33f, 2147483648.0f, -2147483648.0f, 123456.0f, -12345.0f}) {
      instance->setParameter(index, value);
      const std::string display = instance->parameterDisplay(index);
      EXPECT_FALSE(display.empty()) << index;
      EXPECT_LE(display.size(), 9u) << index << " at " << value << ": \"" << display << "\"";
    }
  }
}

TEST(PulsegateTexts, TheTwoTempoFormsAreIndependent) {
  auto instance = openPulsegate();
  instance->setParameter(0, 1.0f);
  EXPECT_EQ(instance->getParameter(8), 80000.0f);
  EXPECT_EQ(instance->parameterDisplay(0), "   250");
  instance->setParameter(8, 123000.0f);
  EXPECT_EQ(instance->getParameter(0), 1.0f);
  EXPECT_EQ(instance->parameterDisplay(0), "   250");
}

// Parameter 8 is kept as whole thousandths of a BPM: the value is truncated toward zero, and a
// value beyond the integer range is held at its end.
TEST(PulsegateTexts, TheTempoParameterIsTruncatedTowardZero) {
  struct Case {
    float set;
    float read;
  };
  const Case cases[] = {
      {0.7f, 0.0f},
      {-0.7f, 0.0f},
      {80000.9f, 80000.0f},
      {123456.0f, 123456.0f},
      {-123.9f, -123.0f},
      {0.0f, 0.0f},
      {1e10f, 2147483648.0f},
      {-1e10f, -2147483648.0f},
      {std::numeric_limits<float>::infinity(), 2147483648.0f},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f},
  };
  auto instance = openPulsegate();
  EXPECT_EQ(instance->getParameter(8), 80000.0f);
  for (const Case& c : cases) {
    instance->setParameter(8, c.set);
    EXPECT_EQ(instance->getParameter(8), c.read) << "set " << c.set;
  }
}

TEST(PulsegateTexts, OtherValuesAreStoredUnchanged) {
  auto instance = openPulsegate();
  for (float value : {-2.5f, 0.123456f, 7.0f, 1e-40f}) {
    for (int index = 0; index < 8; ++index) {
      instance->setParameter(index, value);
      EXPECT_EQ(instance->getParameter(index), value) << index;
    }
  }
}

TEST(PulsegatePrograms, FactoryPrograms) {
  struct Factory {
    const char* name;
    float bpm;
    float waveform;
    float tempo;
    const char* bpmShown;
    const char* waveformShown;
  };
  const Factory programs[] = {
      {"80 BPM sine", 0.15f, 0.5f, 80000.0f, "   80", "SINE"},
      {"140 BPM sine", 0.45f, 0.5f, 140000.0f, "   139", "SINE"},
      {"160 BPM sine", 0.55f, 0.5f, 160000.0f, "   160", "SINE"},
      {"80 BPM square", 0.15f, 0.0f, 80000.0f, "   80", "SQUARE"},
      {"120 BPM saw up", 0.35f, 1.0f, 120000.0f, "   119", "POS SAW"},
  };
  auto instance = openPulsegate();
  EXPECT_EQ(instance->program(), 0);
  for (int p = 0; p < 5; ++p) {
    instance->setProgram(p);
    const Factory& f = programs[p];
    EXPECT_EQ(instance->programName(), f.name);
    const float expected[] = {f.bpm, 0.85f, 1.0f, 1.0f, 1.0f, f.waveform, 0.0f, 0.0f, f.tempo};
    for (int index = 0; index < kParameterCount; ++index)
      EXPECT_EQ(instance->getParameter(index), expected[index]) << "program " << p << " parameter " << index;
    EXPECT_EQ(instance->parameterDisplay(0), f.bpmShown) << p;
    EXPECT_EQ(instance->parameterDisplay(5), f.waveformShown) << p;
    EXPECT_EQ(instance->parameterDisplay(1), "   85") << p;
    EXPECT_EQ(instance->parameterDisplay(2), "   200") << p;
    EXPECT_EQ(instance->parameterDisplay(6), "1/1 note") << p;
    EXPECT_EQ(instance->parameterDisplay(7), "MONO") << p;
  }
}

TEST(PulsegatePrograms, EditingChangesOnlyTheCurrentProgram) {
  auto instance = openPulsegate();
  instance->setProgram(2);
  const float edited[] = {0.9f, 0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.7f, 0.8f, 99000.0f};
  for (int index = 0; index < kParameterCount; ++index) instance->setParameter(index, edited[index]);
  instance->setProgramName("mine");

  instance->setProgram(0);
  const float program0[] = {0.15f, 0.85f, 1.0f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 80000.0f};
  for (int index = 0; index < kParameterCount; ++index)
    EXPECT_EQ(instance->getParameter(index), program0[index]) << index;
  EXPECT_EQ(instance->programName(), "80 BPM sine");

  instance->setProgram(2);
  for (int index = 0; index < kParameterCount; ++index)
    EXPECT_EQ(instance->getParameter(index), edited[index]) << index;
  EXPECT_EQ(instance->programName(), "mine");
  EXPECT_EQ(instance->parameterDisplay(6), "1/8 note");

  // Program numbers outside the five leave the current one in place.
  instance->setProgram(5);
  instance->setProgram(-1);
  EXPECT_EQ(instance->program(), 2);
  instance->setProgram(4);
  EXPECT_EQ(instance->program(), 4);
}

TEST(PulsegatePrograms, NamesAreCutAt64Characters) {
  const std::string seventy = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-+*/=_!?";
  ASSERT_EQ(seventy.size(), 70u);
  struct Case {
    std::string name;
    std::string stored;
  };
  const Case cases[] = {
      {seventy, seventy.substr(0, 64)},
      {seventy.substr(0, 65), seventy.substr(0, 64)},
      {seventy.substr(0, 64), seventy.substr(0, 64)},
      {seventy.substr(0, 63), seventy.substr(0, 63)},
      {"", ""},
  };
  auto instance = openPulsegate();
  instance->setProgram(3);
  for (const Case& c : cases) {
    instance->setProgramName(c.name);
    EXPECT_EQ(instance->programName(), c.stored) << c.name.size() << " characters";
  }
  instance->setProgram(1);
  EXPECT_EQ(instance->programName(), "140 BPM sine");
}

}  // namespace
