// Filtrix as a host sees it without audio: the record, names and labels, the mappings and
// their inverses, the display texts (note values included) and the programs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "tests/filtrix/filtrix_fixture.h"

namespace {

using namespace filtrix_test;

constexpr double kTwoPi = 6.283185307179586;

// What a text request leaves in a host buffer filled with '#': the text, or nothing when the
// plug-in wrote nothing.
std::optional<std::string> written(PluginInstance& instance, int32_t opcode, int32_t index) {
  char text[64];
  std::memset(text, '#', sizeof text);
  instance.dispatch(opcode, index, 0, text);
  if (text[0] == '#' && text[1] == '#') return std::nullopt;
  return std::string(text, strnlen(text, sizeof text));
}

TEST(FiltrixDeclarations, TheRecordAndItsEditor) {
  auto instance = openFiltrix();
  zel::test::expectRecord(instance->record(), {0x46747278, zel::kHasEditor | zel::kCanMono | zel::kCanProcessReplacing,
                                               2, 2, 16, kParameterCount});
  // The editor is there from the start; without a window of its own its other requests do
  // nothing and answer 0 (open fails without a host window to open in).
  zel::test::expectEditorRect(*instance, 536, 280);
  for (int32_t request = zel::kRequestEditorOpen; request <= zel::kRequestEditor21; ++request)
    EXPECT_EQ(instance->dispatch(request, 3, 4, nullptr), 0) << "request " << request;
}

struct Declared {
  const char* name;   // null: none
  const char* label;  // null: none
};

const Declared kDeclared[kParameterCount] = {
    {" Cutoff ", "   Hz   "}, {"Resnance", "   %    "}, {"Overdrve", " Amount "}, {" Output ", "   dB   "},
    {"Panning ", " L<-->R "}, {"DelayMix", "Dry/Dlay"}, {"Osc Freq", "   Hz   "}, {"Ring Mod", "   %    "},
    {"Dly Fdbk", "   %    "}, {"Dly Damp", "   %    "}, {nullptr, nullptr},       {"EnvFollw", "   %    "},
    {"LFOSpeed", "   Hz   "}, {"LFODepth", "   %    "}, {"LFO Pan ", "   %    "}, {"LFO Osc ", "   %    "},
    {"SampleRt", "Samples "}, {"Dly Time", "   ms   "}, {"EnvDecay", "   ms   "}, {" Slope  ", "   dB   "},
    {"  Type  ", " Filter "}, {"OscShape", " Shape  "}, {nullptr, " Where  "},    {"DlyCross", "  Type  "},
    {"LFOShape", " Shape  "}, {"LFOReset", " Reset  "}, {" Bypass ", "Act/Byps"}, {nullptr, nullptr},
    {"Version ", "Version"},
};

TEST(FiltrixDeclarations, NamesAndLabelsAndTheOnesLeftUntouched) {
  auto instance = openFiltrix();
  for (int32_t index = 0; index < kParameterCount; ++index) {
    const Declared& declared = kDeclared[index];
    const auto name = written(*instance, zel::kRequestParameterName, index);
    const auto label = written(*instance, zel::kRequestParameterLabel, index);
    if (declared.name)
      EXPECT_EQ(name, std::string(declared.name)) << index;
    else
      EXPECT_FALSE(name.has_value()) << index << " wrote " << *name;
    if (declared.label)
      EXPECT_EQ(label, std::string(declared.label)) << index;
    else
      EXPECT_FALSE(label.has_value()) << index << " wrote " << *label;
  }
}

TEST(FiltrixDeclarations, IndicesOutsideTheSetAreIgnoredByEveryOperation) {
  auto instance = openFiltrix();
  std::vector<float> before;
  for (int32_t index = 0; index < kParameterCount; ++index) before.push_back(instance->getParameter(index));
  for (int32_t index : {static_cast<int32_t>(kReserved), static_cast<int32_t>(kParameterCount),
                        static_cast<int32_t>(kParameterCount) + 1, 1000, -1, -29}) {
    instance->setParameter(index, 0.7f);
    EXPECT_EQ(instance->getParameter(index), 0.0f) << index;
    for (int32_t opcode : {zel::kRequestParameterName, zel::kRequestParameterLabel, zel::kRequestParameterDisplay})
      EXPECT_FALSE(written(*instance, opcode, index).has_value()) << "request " << opcode << " index " << index;
  }
  for (int32_t index = 0; index < kParameterCount; ++index) EXPECT_EQ(instance->getParameter(index), before[index]);
}

// A new instance, and every one of its sixteen programs, is "Init".
TEST(FiltrixPrograms, EveryProgramStartsAsInit) {
  struct Expected {
    int32_t index;
    double value;
    double tolerance;
  };
  const Expected expected[] = {
      {kCutoff, 1.0, 1e-6},
      {kResonance, 0.0, 0.0},
      {kOverdrive, 0.0, 0.0},
      {kOutput, 1.0, 0.0},
      {kPanning, 0.5, 0.0},
      {kDelayMix, 0.0, 0.0},
      {kOscFreq, std::sqrt(0.1), 1e-6},
      {kRingMod, 0.0, 0.0},
      {kDelayFeedback, 0.75, 0.0},
      {kDelayDamping, 0.5, 0.0},
      {kTempo, -1.0 / 9.0, 1e-7},
      {kEnvFollow, 0.5, 0.0},
      {kLfoSpeed, std::pow(0.001, 0.25), 1e-6},
      {kLfoDepth, 0.5, 0.0},
      {kLfoPan, 0.5, 0.0},
      {kLfoOsc, 0.5, 0.0},
      {kSampleRate, 1.0, 0.0},
      {kDelayTime, std::sqrt(0.5), 1e-6},
      {kEnvDecay, std::pow(0.999999, 500.0), 1e-5},
      {kSlope, 1.0, 0.0},
      {kType, 0.0, 0.0},
      {kOscShape, 0.0, 0.0},
      {kRingPosition, 0.0, 0.0},
      {kDelayCross, 0.0, 0.0},
      {kLfoShape, 0.0, 0.0},
      {kLfoReset, 0.0, 0.0},
      {kBypass, 0.0, 0.0},
      {kReserved, 0.0, 0.0},
      {kVersion, 110.0, 0.0},
  };
  // The table names every parameter in index order.
  ASSERT_EQ(std::size(expected), static_cast<size_t>(kParameterCount));
  for (int32_t index = 0; index < kParameterCount; ++index) ASSERT_EQ(expected[index].index, index);
  auto instance = openFiltrix();
  for (int32_t program = 15; program >= 0; --program) {
    instance->setProgram(program);
    EXPECT_EQ(instance->program(), program);
    EXPECT_EQ(instance->programName(), "Init") << program;
    for (const Expected& e : expected)
      EXPECT_NEAR(instance->getParameter(e.index), e.value, e.tolerance)
          << "program " << program << " parameter " << e.index;
  }
}

// getParameter reports the host value back for the continuous parameters.
TEST(FiltrixMappings, ContinuousValuesComeBackAsTheyWereSet) {
  struct Case {
    int32_t index;
    double tolerance;
  };
  const Case cases[] = {{kCutoff, 1e-6},        {kResonance, 1e-6},    {kOverdrive, 1e-6}, {kOutput, 0.0},
                        {kPanning, 0.0},        {kDelayMix, 0.0},      {kOscFreq, 1e-6},   {kRingMod, 0.0},
                        {kDelayFeedback, 1e-6}, {kDelayDamping, 1e-6}, {kEnvFollow, 1e-6}, {kLfoSpeed, 1e-6},
                        {kLfoDepth, 1e-6},      {kLfoPan, 1e-6},       {kLfoOsc, 1e-6},    {kSampleRate, 1e-6},
                        {kDelayTime, 1e-6},     {kEnvDecay, 1e-4},     {kVersion, 0.0}};
  auto instance = openFiltrix();
  for (const Case& c : cases) {
    for (float v : {0.05f, 0.3f, 0.5f, 0.77f, 0.999f}) {
      instance->setParameter(c.index, v);
      EXPECT_NEAR(instance->getParameter(c.index), v, c.tolerance * std::max(1.0f, v))
          << "parameter " << c.index << " at " << v;
    }
  }
}

TEST(FiltrixMappings, TheEndsOfFeedbackAndDampingStopShortOfOne) {
  auto instance = openFiltrix();
  // Dly Fdbk stores -0.9999999 for zero of either sign and 0.9999999 for 1.0: neither reads
  // back as its end.
  for (float zero : {0.0f, -0.0f}) {
    instance->setParameter(kDelayFeedback, zero);
    EXPECT_EQ(instance->getParameter(kDelayFeedback), (1.0f - 0.9999999f) * 0.5f);
    EXPECT_GT(instance->getParameter(kDelayFeedback), 0.0f);
  }
  instance->setParameter(kDelayFeedback, 1.0f);
  EXPECT_EQ(instance->getParameter(kDelayFeedback), (1.0f + 0.9999999f) * 0.5f);
  EXPECT_LT(instance->getParameter(kDelayFeedback), 1.0f);
  // Dly Damp stops short only at the top: 0.0 is the full -1.0.
  instance->setParameter(kDelayDamping, 0.0f);
  EXPECT_EQ(instance->getParameter(kDelayDamping), 0.0f);
  EXPECT_EQ(instance->parameterDisplay(kDelayDamping), "-100.000");
  instance->setParameter(kDelayDamping, 1.0f);
  EXPECT_EQ(instance->getParameter(kDelayDamping), (1.0f + 0.9999999f) * 0.5f);
}

TEST(FiltrixMappings, TheChoicesAreTakenWholeAndReachTheirLastOnlyAtOne) {
  struct Case {
    int32_t index;
    float value;
    float reported;
  };
  const Case cases[] = {
      {kSlope, 0.999f, 0.0f},
      {kSlope, 1.0f, 1.0f},
      {kType, 0.2499f, 0.0f},
      {kType, 0.25f, 0.25f},
      {kType, 0.9999f, 0.75f},
      {kType, 1.0f, 1.0f},
      {kOscShape, 0.4999f, 0.0f},
      {kOscShape, 0.9999f, 0.5f},
      {kOscShape, 1.0f, 1.0f},
      {kRingPosition, 0.99f, 0.0f},
      {kRingPosition, 1.0f, 1.0f},
      {kDelayCross, 0.99f, 0.0f},
      {kDelayCross, 1.0f, 1.0f},
      {kLfoShape, 0.5f, 0.5f},
      {kLfoShape, 1.0f, 1.0f},
      {kLfoReset, 0.99f, 0.0f},
      {kLfoReset, 1.0f, 1.0f},
      {kBypass, 0.99f, 0.0f},
      {kBypass, 1.0f, 1.0f},
      {kBypass, -0.5f, -1.0f},
      // Nothing is clamped on the way in.
      {kType, 1.5f, 1.5f},
      {kDelayCross, 2.7f, 2.0f},
      {kLfoShape, -0.2f, -0.5f},
  };
  for (const Case& c : cases) {
    auto instance = openFiltrix();
    instance->setParameter(c.index, c.value);
    EXPECT_EQ(instance->getParameter(c.index), c.reported) << "parameter " << c.index << " at " << c.value;
  }
}

TEST(FiltrixMappings, TempoZeroTurnsTheNoteValuesOffAndReportsMinusOneNinth) {
  const float off = (0.0f - 30.0f) * 0.0037037036f;
  EXPECT_NEAR(off, -1.0 / 9.0, 1e-7);
  auto instance = openFiltrix();
  EXPECT_EQ(instance->getParameter(kTempo), off);
  instance->setParameter(kTempo, tempoValue(120.0f));
  EXPECT_EQ(instance->parameterDisplay(kTempo), "120.0000");
  for (float zero : {0.0f, -0.0f}) {
    instance->setParameter(kTempo, tempoValue(120.0f));
    instance->setParameter(kTempo, zero);
    EXPECT_EQ(instance->getParameter(kTempo), off);
    EXPECT_EQ(instance->parameterDisplay(kTempo), "0.000000");
  }
  // A host that sends back what it read keeps the tempo off.
  instance->setParameter(kTempo, instance->getParameter(kTempo));
  EXPECT_EQ(instance->getParameter(kTempo), off);
  EXPECT_EQ(instance->parameterDisplay(kTempo), "0.000000");
}

TEST(FiltrixMappings, AnyOtherTempoIsThirtyToThreeHundredInTenths) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{1e-6f, "30.00000"},
                        {tempoValue(120.0f) + 0.15f / 270.0f, "120.1000"},
                        {tempoValue(120.0f) + 0.05f / 270.0f, "120.0000"},
                        {1.0f, "300.0000"},
                        {0.5f, "165.0000"}};
  for (const Case& c : cases) {
    auto instance = openFiltrix();
    instance->setParameter(kTempo, c.value);
    EXPECT_EQ(instance->parameterDisplay(kTempo), c.text) << c.value;
  }
}

// At 30 BPM the tempo reports 0.0, the very value that turns it off: sending 0.0 must not be
// taken for a repetition.
TEST(FiltrixMappings, ZeroTurnsTheTempoOffEvenWhenThirtyReportsZero) {
  auto instance = openFiltrix();
  instance->setParameter(kTempo, 1e-6f);
  ASSERT_EQ(instance->getParameter(kTempo), 0.0f);
  ASSERT_EQ(instance->parameterDisplay(kTempo), "30.00000");
  instance->setParameter(kTempo, 0.0f);
  EXPECT_EQ(instance->parameterDisplay(kTempo), "0.000000");
  EXPECT_LT(instance->getParameter(kTempo), 0.0f);
}

// The other side of the same rule: a Dly Time or LFOSpeed value sent again after a tempo change
// stores nothing new in the program, so it is a repetition and keeps the length it has; a new
// value takes the new tempo's note value.
TEST(FiltrixMappings, ARepeatedDelayTimeOrLfoSpeedKeepsItsLengthAfterATempoChange) {
  for (const int32_t index : {kDelayTime, kLfoSpeed}) {
    SCOPED_TRACE(index == kDelayTime ? "Dly Time" : "LFOSpeed");
    auto instance = openFiltrix();
    const float value = index == kDelayTime ? 0.6f : 0.2f;
    instance->setParameter(index, value);
    ASSERT_EQ(instance->getParameter(index), value);
    const std::string unsynchronised = instance->parameterDisplay(index);
    instance->setParameter(kTempo, tempoValue(120.0f));
    instance->setParameter(index, value);
    EXPECT_EQ(instance->getParameter(index), value);
    instance->setParameter(kTempo, 0.0f);
    EXPECT_EQ(instance->parameterDisplay(index), unsynchronised);
    instance->setParameter(kTempo, tempoValue(120.0f));
    instance->setParameter(index, value * 0.999f);
    EXPECT_NE(instance->getParameter(index), value * 0.999f);
  }
}

TEST(FiltrixMappings, TheVersionIsKeptUnmapped) {
  auto instance = openFiltrix();
  EXPECT_EQ(instance->getParameter(kVersion), 110.0f);
  instance->setParameter(kVersion, 250.5f);
  EXPECT_EQ(instance->getParameter(kVersion), 250.5f);
  EXPECT_EQ(instance->parameterDisplay(kVersion), "2.505000");
}

TEST(FiltrixMappings, AnEnvelopeDecayBelowZeroIsZero) {
  auto instance = openFiltrix();
  instance->setParameter(kEnvDecay, -0.5f);
  EXPECT_EQ(instance->getParameter(kEnvDecay), 0.0f);
  EXPECT_EQ(instance->parameterDisplay(kEnvDecay), "0.000000");
}

TEST(FiltrixMappings, TheShortestDelayIsTwoSampleTimes) {
  auto instance = openFiltrix();
  const float shortest = 2.0f / 44100.0f;
  for (float below : {0.0f, shortest * 0.5f, -3.0f}) {
    instance->setParameter(kDelayTime, below);
    EXPECT_NEAR(instance->getParameter(kDelayTime), std::sqrt(shortest), 1e-7) << below;
    EXPECT_EQ(instance->parameterDisplay(kDelayTime), "0.0907ms") << below;
  }
  // The test is on the host value: just above the limit its square is far below it.
  instance->setParameter(kDelayTime, 0.001f);
  EXPECT_NEAR(instance->getParameter(kDelayTime), 0.001f, 1e-9);
  // The limit follows the sample rate.
  instance->setSampleRate(96000.0f);
  instance->setParameter(kDelayTime, 0.0f);
  EXPECT_NEAR(instance->getParameter(kDelayTime), std::sqrt(2.0f / 96000.0f), 1e-7);
}

TEST(FiltrixMappings, SampleRateZeroTakesOneSamplePerSecond) {
  for (float rate : {44100.0f, 48000.0f}) {
    auto instance = openFiltrix();
    instance->setSampleRate(rate);
    instance->setParameter(kSampleRate, 0.0f);
    EXPECT_NEAR(instance->getParameter(kSampleRate), std::sqrt(1.0 / rate), 1e-8);
    EXPECT_EQ(instance->parameterDisplay(kSampleRate), "1.000000");
  }
}

struct DisplayCase {
  int32_t index;
  float value;
  const char* text;  // null: the buffer is left as it is
};

TEST(FiltrixTexts, DisplaysForATableOfValues) {
  const DisplayCase cases[] = {
      {kCutoff, 1.0f, "17592.26"},
      {kCutoff, 0.5f, "3366.063"},
      {kCutoff, 0.0f, "0.000000"},
      {kResonance, 0.3f, "30.00000"},
      {kResonance, 0.0f, "0.000000"},
      {kOverdrive, 0.0f, "0.000000"},
      {kOverdrive, 0.2475f, "40.00000"},
      {kOverdrive, 1.0f, "52.06289"},
      {kOutput, 1.0f, "0.000000"},
      {kOutput, 0.5f, "-6.02060"},
      {kOutput, 0.1f, "-20.0000"},
      {kOutput, 0.0f, "   -\xB0   "},
      {kPanning, 0.5f, " Center "},
      {kPanning, 0.3f, " 70: 30"},
      {kPanning, 0.0f, "100:  0"},
      {kPanning, 1.0f, "  0:100"},
      {kDelayMix, 0.0f, "100:  0"},
      {kDelayMix, 0.25f, " 75: 25"},
      {kDelayMix, 0.5f, " 50: 50"},
      {kOscFreq, 1.0f, "7018.733"},
      {kRingMod, 0.5f, "50.00000"},
      {kDelayFeedback, 0.25f, "-50.0000"},
      {kDelayFeedback, 0.5f, "0.000000"},
      {kDelayFeedback, 1.0f, "99.99998"},
      {kDelayDamping, 0.0f, "-100.000"},
      {kDelayDamping, 0.5f, "0.000000"},
      {kEnvFollow, 1.0f, "400.0000"},
      {kEnvFollow, 0.0f, "-400.000"},
      {kEnvFollow, 0.3f, "-64.0000"},
      {kLfoSpeed, 0.2f, "11.229Hz"},
      {kLfoDepth, 0.25f, "-25.0000"},
      {kLfoDepth, 1.0f, "100.0000"},
      {kLfoPan, 1.0f, "100.0000"},
      {kLfoOsc, 0.5f, "0.000000"},
      {kSampleRate, 1.0f, "44100.00"},
      {kSampleRate, 0.5f, "11025.00"},
      {kDelayTime, 0.5f, "500.00ms"},
      {kEnvDecay, 0.5f, "50.00007"},
      {kSlope, 0.0f, "  12dB  "},
      {kSlope, 1.0f, "  24dB  "},
      {kSlope, 2.0f, nullptr},
      {kSlope, -0.5f, nullptr},
      {kType, 0.0f, "Low Pass"},
      {kType, 0.2499f, "Low Pass"},
      {kType, 0.25f, "BandPass"},
      {kType, 0.5f, "HighPass"},
      {kType, 0.75f, " Notch  "},
      {kType, 0.9999f, " Notch  "},
      {kType, 1.0f, "Resnator"},
      {kType, 1.25f, nullptr},
      {kType, -0.1f, nullptr},
      {kOscShape, 0.4999f, "  Sine  "},
      {kOscShape, 0.5f, "Triangle"},
      {kOscShape, 0.9999f, "Triangle"},
      {kOscShape, 1.0f, "Sawtooth"},
      {kOscShape, 1.5f, nullptr},
      {kRingPosition, 0.99f, "Pre Fltr"},
      {kRingPosition, 1.0f, "PostFltr"},
      {kRingPosition, 2.0f, nullptr},
      {kRingPosition, -1.0f, nullptr},
      {kDelayCross, 0.5f, " Normal "},
      {kDelayCross, 1.0f, "PingPong"},
      {kDelayCross, 2.0f, nullptr},
      {kLfoShape, 0.0f, "  Sine  "},
      {kLfoShape, 0.5f, "Triangle"},
      {kLfoShape, 1.0f, "Sawtooth"},
      {kLfoShape, 1.5f, nullptr},
      {kLfoReset, 0.0f, "  Off   "},
      {kLfoReset, 1.0f, "   On   "},
      {kLfoReset, 2.0f, nullptr},
      {kBypass, 0.0f, "Active"},
      {kBypass, -0.0f, "Active"},
      {kBypass, 1.0f, "Bypass"},
      {kBypass, 2.5f, "Bypass"},
      {kBypass, -0.5f, "Bypass"},
      {kVersion, 110.0f, "1.100000"},
      {kTempo, 0.0f, "0.000000"},
  };
  for (const DisplayCase& c : cases) {
    auto instance = openFiltrix();
    instance->setParameter(c.index, c.value);
    const auto text = written(*instance, zel::kRequestParameterDisplay, c.index);
    if (c.text)
      EXPECT_EQ(text, std::string(c.text)) << "parameter " << c.index << " at " << c.value;
    else
      EXPECT_FALSE(text.has_value()) << "parameter " << c.index << " at " << c.value << " wrote " << *text;
  }
}

// The delay's time in ticks, a 96th of a bar, is v^2 x 24 x tempo / 30.
float delayValueForTicks(double ticks, double bpm) {
  return static_cast<float>(std::sqrt(ticks * 30.0 / (24.0 * bpm)));
}

struct NoteCase {
  float bpm;
  float value;
  const char* text;
};

TEST(FiltrixTexts, DelayTimesSnapToNoteValuesOfTheTempo) {
  const NoteCase cases[] = {
      {120.0f, 1.0f, "1 bar   "},
      {120.0f, 0.5f, "  1/ 4  "},
      {120.0f, delayValueForTicks(12.3, 120.0), "  1/ 8  "},
      {120.0f, delayValueForTicks(18.5, 120.0), "  1/ 8. "},
      {120.0f, delayValueForTicks(16.2, 120.0), "  1/ 4t "},
      {120.0f, delayValueForTicks(2.5, 120.0), "  1/32t "},
      {120.0f, delayValueForTicks(5.5, 120.0), "  5/96  "},
      {120.0f, delayValueForTicks(95.5, 120.0), " 95/96  "},
      // One and a half bars are cut down to one, two and a half to two.
      {120.0f, delayValueForTicks(144.0, 120.0), "1 bar   "},
      {120.0f, delayValueForTicks(240.0, 120.0), " 2 bars "},
      {60.0f, 1.0f, "  1/ 2  "},
      {90.0f, 1.0f, "  3/ 4  "},
      {150.0f, 1.0f, "1 bar   "},
      {300.0f, 1.0f, " 2 bars "},
      // Less than a tick stays as it is.
      {120.0f, delayValueForTicks(0.5, 120.0), "10.416ms"},
  };
  for (const NoteCase& c : cases) {
    auto instance = openFiltrix();
    instance->setParameter(kTempo, tempoValue(c.bpm));
    instance->setParameter(kDelayTime, c.value);
    EXPECT_EQ(instance->parameterDisplay(kDelayTime), c.text) << c.bpm << " BPM, Dly Time " << c.value;
  }
}

TEST(FiltrixTexts, WithoutATempoTheDelayShowsMilliseconds) {
  auto instance = openFiltrix();
  instance->setParameter(kDelayTime, 0.5f);
  EXPECT_EQ(instance->parameterDisplay(kDelayTime), "500.00ms");
  // The tempo takes effect when the time is set next.
  instance->setParameter(kTempo, tempoValue(120.0f));
  EXPECT_EQ(instance->parameterDisplay(kDelayTime), "  1/ 4  ");
  instance->setParameter(kTempo, tempoValue(100.0f));
  EXPECT_EQ(instance->parameterDisplay(kDelayTime), " 20/96  ");
}

// The host value of an LFO speed with the given period in samples.
float lfoValueForPeriod(double samples) { return static_cast<float>(std::pow(kTwoPi / samples, 0.25)); }

// At 120 BPM a bar lasts two seconds, 88200 samples at 44.1 kHz; a tick is 918.75 samples.
TEST(FiltrixTexts, LfoPeriodsSnapToNoteValuesOfTheTempo) {
  struct Case {
    double period;   // samples
    double snapped;  // the period it snaps to
    const char* text;
  };
  const Case cases[] = {
      {88200.0 * 1.5, 88200.0, "1 bar   "},     {88200.0 * 2.5, 176400.0, " 2 bars "},
      {918.75 * 24.48, 918.75 * 24.0, nullptr}, {918.75 * 70.4, 918.75 * 70.0, nullptr},
      {918.75 * 1.9, 918.75, nullptr},
  };
  for (const Case& c : cases) {
    auto instance = openFiltrix();
    instance->setParameter(kTempo, tempoValue(120.0f));
    instance->setParameter(kLfoSpeed, lfoValueForPeriod(c.period));
    EXPECT_NEAR(instance->getParameter(kLfoSpeed), lfoValueForPeriod(c.snapped), 1e-6) << c.period;
    if (c.text) {
      EXPECT_EQ(instance->parameterDisplay(kLfoSpeed), c.text) << c.period;
    }
  }
  // Below one tick the speed stays as it is.
  auto instance = openFiltrix();
  instance->setParameter(kTempo, tempoValue(120.0f));
  instance->setParameter(kLfoSpeed, lfoValueForPeriod(918.75 * 0.6));
  EXPECT_NEAR(instance->getParameter(kLfoSpeed), lfoValueForPeriod(918.75 * 0.6), 1e-6);
}

TEST(FiltrixTexts, WithoutATempoTheLfoShowsHertz) {
  auto instance = openFiltrix();
  instance->setParameter(kLfoSpeed, lfoValueForPeriod(88200.0 * 1.5));
  EXPECT_EQ(instance->parameterDisplay(kLfoSpeed), "0.3333Hz");
}

TEST(FiltrixPrograms, EditingAParameterEditsTheCurrentProgram) {
  auto instance = openFiltrix();
  instance->setProgram(3);
  instance->setParameter(kCutoff, 0.3f);
  instance->setParameter(kType, kNotch);
  instance->setParameter(kDelayCross, 1.0f);
  instance->setParameter(kVersion, 120.0f);
  instance->setProgramName("Notch sweep");
  instance->setProgram(0);
  EXPECT_NEAR(instance->getParameter(kCutoff), 1.0f, 1e-6);
  EXPECT_EQ(instance->parameterDisplay(kType), "Low Pass");
  EXPECT_EQ(instance->parameterDisplay(kDelayCross), " Normal ");
  EXPECT_EQ(instance->getParameter(kVersion), 110.0f);
  EXPECT_EQ(instance->programName(), "Init");
  instance->setProgram(3);
  EXPECT_EQ(instance->program(), 3);
  EXPECT_NEAR(instance->getParameter(kCutoff), 0.3f, 1e-6);
  EXPECT_EQ(instance->parameterDisplay(kType), " Notch  ");
  EXPECT_EQ(instance->parameterDisplay(kDelayCross), "PingPong");
  EXPECT_EQ(instance->getParameter(kVersion), 120.0f);
  EXPECT_EQ(instance->programName(), "Notch sweep");
  // The host selects only programs 0 to 15.
  for (int32_t outside : {16, -1, 1000}) {
    instance->setProgram(outside);
    EXPECT_EQ(instance->program(), 3) << outside;
  }
}

TEST(FiltrixPrograms, NamesKeepThirtyOneCharacters) {
  auto instance = openFiltrix();
  const std::string longName = "A rather long program name that goes on";
  instance->setProgramName(longName);
  EXPECT_EQ(instance->programName(), longName.substr(0, 31));
  instance->setProgramName("");
  EXPECT_EQ(instance->programName(), "");
  instance->setProgram(1);
  EXPECT_EQ(instance->programName(), "Init");
}

// Only the current value is synchronised; the program keeps what was set and a program change
// brings that back, tempo or not.
TEST(FiltrixPrograms, ProgramChangesRestoreTheUnsynchronisedValues) {
  auto instance = openFiltrix();
  instance->setParameter(kTempo, tempoValue(120.0f));
  // 0.53^2 is 26.97 ticks at 120 BPM, which the current value rounds down to 26.
  const float delay = 0.53f;
  const float speed = lfoValueForPeriod(88200.0 * 1.5);
  instance->setParameter(kDelayTime, delay);
  instance->setParameter(kLfoSpeed, speed);
  EXPECT_NEAR(instance->getParameter(kDelayTime), delayValueForTicks(26.0, 120.0), 1e-6);
  EXPECT_NEAR(instance->getParameter(kLfoSpeed), lfoValueForPeriod(88200.0), 1e-6);
  instance->setProgram(0);
  EXPECT_NEAR(instance->getParameter(kDelayTime), delay, 1e-6);
  EXPECT_NEAR(instance->getParameter(kLfoSpeed), speed, 1e-6);
  EXPECT_EQ(instance->parameterDisplay(kTempo), "120.0000");
}

}  // namespace
