// Inside Ringwarp, where no host can look: the wave tables entry by entry, the phase wrap, the
// block loops against the plain algorithm, the editor's update hook, an effect without memory for
// its editor, and the shaping hook of derived classes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "framework/plugin_entry.h"
#include "platform/window.h"
#include "ringwarp/degree_phase.h"
#include "ringwarp/ringwarp.h"
#include "ringwarp/wave_tables.h"
#include "tests/support/counting_editor.h"
#include "tests/support/plain_model.h"

// The effect's own editor comes with the engine; this program is the module it would load its
// bitmaps from.
void* hInstance = zel::platform::moduleContaining(&hInstance);

namespace {

// While set, allocations that may fail do fail; each refusal is counted.
bool refuseNothrowAllocations = false;
int refusedAllocations = 0;

}  // namespace

// Allocations that may fail go through here; the memory comes from the ordinary allocator, so
// that it is released like any other.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (refuseNothrowAllocations) {
    ++refusedAllocations;
    return nullptr;
  }
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

using ringwarp::WaveTable;
using ringwarp::WaveTables;

struct Entry {
  int waveform;
  int index;
  float value;
};

TEST(RingwarpWaveTables, EntriesAtTheCornersOfEachRule) {
  const Entry entries[] = {
      // The sine is the raised cosine, to five decimals.
      {ringwarp::kSine, 0, 1.0f},
      {ringwarp::kSine, 1, 1.0f},
      {ringwarp::kSine, 100, 0.99240f},
      {ringwarp::kSine, 600, 0.75f},
      {ringwarp::kSine, 900, 0.5f},
      {ringwarp::kSine, 1800, 0.0f},
      {ringwarp::kSine, 2700, 0.5f},
      {ringwarp::kSine, 3599, 1.0f},
      {ringwarp::kSine, 3600, 1.0f},
      {ringwarp::kSine, 3607, 0.99996f},
      // The square: an edge of ten steps of 0.1 up at 0 and down at 179.2 degrees, rising again
      // from 359.2 degrees.
      {ringwarp::kSquare, 0, 0.0f},
      {ringwarp::kSquare, 1, 0.1f},
      {ringwarp::kSquare, 9, 0.9f},
      {ringwarp::kSquare, 10, 1.0f},
      {ringwarp::kSquare, 1791, 1.0f},
      {ringwarp::kSquare, 1792, 0.9f},
      {ringwarp::kSquare, 1800, 0.1f},
      {ringwarp::kSquare, 1801, 0.0f},
      {ringwarp::kSquare, 3591, 0.0f},
      {ringwarp::kSquare, 3592, 0.1f},
      {ringwarp::kSquare, 3599, 0.8f},
      {ringwarp::kSquare, 3600, 0.9f},
      {ringwarp::kSquare, 3601, 1.0f},
      {ringwarp::kSquare, 3607, 1.0f},
      // The saws and the triangle are rounded to five decimals too.
      {ringwarp::kRisingSaw, 0, 0.0f},
      {ringwarp::kRisingSaw, 1, 0.00028f},
      {ringwarp::kRisingSaw, 900, 0.25f},
      {ringwarp::kRisingSaw, 3599, 0.99972f},
      {ringwarp::kRisingSaw, 3600, 1.0f},
      {ringwarp::kRisingSaw, 3607, 1.0f},
      {ringwarp::kFallingSaw, 0, 1.0f},
      {ringwarp::kFallingSaw, 1, 0.99972f},
      {ringwarp::kFallingSaw, 2700, 0.25f},
      {ringwarp::kFallingSaw, 3599, 0.00028f},
      {ringwarp::kFallingSaw, 3600, 0.0f},
      {ringwarp::kFallingSaw, 3607, 0.0f},
      {ringwarp::kTriangle, 0, 0.0f},
      {ringwarp::kTriangle, 1, 0.00056f},
      {ringwarp::kTriangle, 900, 0.5f},
      {ringwarp::kTriangle, 1800, 1.0f},
      {ringwarp::kTriangle, 1801, 0.99944f},
      {ringwarp::kTriangle, 2700, 0.5f},
      {ringwarp::kTriangle, 3599, 0.00056f},
      {ringwarp::kTriangle, 3600, 0.0f},
      {ringwarp::kTriangle, 3607, 0.0f},
  };
  const WaveTables& tables = WaveTables::instance();
  for (const Entry& e : entries)
    EXPECT_EQ(tables[e.waveform].entry(e.index), e.value) << "waveform " << e.waveform << " entry " << e.index;
}

TEST(RingwarpWaveTables, EveryEntryFollowsItsShape) {
  const WaveTables& tables = WaveTables::instance();
  for (int i = 0; i < WaveTable::kEntries; ++i) {
    const double cosine = (1.0 + std::cos(i / 10.0 * std::numbers::pi / 180.0)) / 2.0;
    ASSERT_NEAR(tables.sine().entry(i), cosine, 5.1e-6) << i;
    const double period = std::min(i, 3600) / 3600.0;
    ASSERT_NEAR(tables[ringwarp::kRisingSaw].entry(i), period, 5.1e-6) << i;
    ASSERT_NEAR(tables[ringwarp::kFallingSaw].entry(i), 1.0 - period, 5.1e-6) << i;
    const double triangle = i <= 1800 ? i / 1800.0 : i < 3600 ? 2.0 - i / 1800.0 : 0.0;
    ASSERT_NEAR(tables[ringwarp::kTriangle].entry(i), triangle, 5.1e-6) << i;
    for (int waveform = 0; waveform < ringwarp::kWaveformCount; ++waveform) {
      const float value = tables[waveform].entry(i);
      ASSERT_TRUE(value >= 0.0f && value <= 1.0f) << "waveform " << waveform << " entry " << i;
    }
    if (i >= 10 && i <= 1791) {
      ASSERT_EQ(tables[ringwarp::kSquare].entry(i), 1.0f) << i;
    }
    if (i >= 1801 && i <= 3591) {
      ASSERT_EQ(tables[ringwarp::kSquare].entry(i), 0.0f) << i;
    }
  }
}

TEST(RingwarpWaveTables, APhaseReadsTheEntryOfItsTenthOfADegree) {
  const WaveTable& square = WaveTables::instance()[ringwarp::kSquare];
  EXPECT_EQ(square.at(0.0f), square.entry(0));
  EXPECT_EQ(square.at(0.09f), square.entry(0));
  EXPECT_EQ(square.at(0.1f), square.entry(1));
  EXPECT_EQ(square.at(180.05f), square.entry(1800));
  // The last float below a period still reads the last entry of the period.
  EXPECT_EQ(square.at(std::nextafter(360.0f, 0.0f)), square.entry(3599));
}

TEST(RingwarpPhase, WrapsIntoOnePeriodFromAnywhere) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    float before, after;
  };
  const Case cases[] = {
      {0.0f, 0.0f},      {359.5f, 359.5f},  {360.0f, 0.0f},    {365.25f, 5.25f}, {719.0f, 359.0f},
      {720.0f, 0.0f},    {1000.0f, 280.0f}, {13770.0f, 90.0f}, {-0.5f, 359.5f},  {-360.0f, 0.0f},
      {-725.0f, 355.0f}, {-1e-9f, 0.0f},    {nan, 0.0f},       {infinity, 0.0f}, {-infinity, 0.0f},
  };
  for (const Case& c : cases) {
    ringwarp::DegreePhase phase(c.before);
    phase.wrap();
    EXPECT_EQ(phase.degrees(), c.after) << c.before;
  }
  for (float huge : {1e30f, -3e38f, 16777216.0f, std::nextafter(0.0f, -1.0f)}) {
    ringwarp::DegreePhase phase(huge);
    phase.wrap();
    EXPECT_TRUE(phase.degrees() >= 0.0f && phase.degrees() < 360.0f) << huge << " gave " << phase.degrees();
  }
}

// What the block loops rely on: a phase in [0, 720) that takes steps in [0, 360) is kept in
// [0, 360) by one subtraction, exactly as by the full wrap, up to the largest of both.
TEST(RingwarpPhase, OneSubtractionWrapsLikeTheFullWrapWithinTwoPeriods) {
  const float largest = std::nextafter(360.0f, 0.0f);
  const float starts[] = {0.0f, -0.0f, 90.0f, 359.0f, largest, 360.0f, 540.25f, std::nextafter(720.0f, 0.0f)};
  const float steps[] = {0.0f, -0.0f, 1e-30f, 0.0218f, 31.02041f, 179.99f, 359.9f, largest};
  for (const float start : starts)
    for (const float step : steps) {
      ASSERT_TRUE(ringwarp::DegreePhase(start).isInTwoPeriods() && ringwarp::DegreePhase::staysInTwoPeriods(step));
      ringwarp::DegreePhase once(start);
      ringwarp::DegreePhase full(start);
      for (int i = 0; i < 2000; ++i) {
        once.wrapOnce();
        full.wrap();
        ASSERT_EQ(std::bit_cast<uint32_t>(once.degrees()), std::bit_cast<uint32_t>(full.degrees()))
            << "start " << start << ", step " << step << ", sample " << i;
        ASSERT_TRUE(once.isInTwoPeriods());
        once.advance(step);
        full.advance(step);
      }
    }
  EXPECT_FALSE(ringwarp::DegreePhase::staysInTwoPeriods(360.0f));
  EXPECT_FALSE(ringwarp::DegreePhase::staysInTwoPeriods(-1e-30f));
  EXPECT_FALSE(ringwarp::DegreePhase::staysInTwoPeriods(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(ringwarp::DegreePhase(720.0f).isInTwoPeriods());
  EXPECT_FALSE(ringwarp::DegreePhase(-1e-30f).isInTwoPeriods());
}

// Ringwarp as it reads plainly: the block set-up and every sample in the order of the algorithm,
// each phase wrapped in full before each read. The frequencies come from the effect's own rules,
// which this is not about; the tables are the effect's.
class PlainRingwarp {
 public:
  void run(Ringwarp& effect, float** inputs, float** outputs, int32_t frames, bool adding) {
    const float sampleRate = effect.getSampleRate();
    const float inLevel = effect.shapeValue(effect.getParameter(Ringwarp::kInLevel));
    const float lfoHz = effect.getLfoFrequency(nullptr);
    const float wet = effect.shapeValue(effect.getParameter(Ringwarp::kEffect));
    const float outLevel = effect.shapeValue(effect.getParameter(Ringwarp::kOutLevel));
    const float mode = effect.getParameter(Ringwarp::kMode);
    const float dry = 1.0f - wet;
    const double depth = effect.getLfoDepth();
    const double dcoHz = effect.getDcoFrequency();
    int32_t waveform = 0;
    effect.getLfoWaveform(&waveform);
    if (!(effect.getParameter(Ringwarp::kEnableLfo) > 0.5f)) lfoOffset = 0.0f;
    float lfoStep = 0.0f;
    float dcoStep = 0.0f;
    if (sampleRate > 0.0f) {
      lfoStep = static_cast<float>(360.0 / sampleRate * lfoHz);
      dcoStep = static_cast<float>(360.0 / sampleRate * (dcoHz + lfoOffset));
    }
    lfo = zel::test::plainWrappedDegrees(lfo);
    if (lastMode != mode) {
      lastMode = mode;
      right = mode > 0.5f ? left + 90.0f : left;
    }
    lfoOffset = static_cast<float>(WaveTables::instance()[waveform].at(lfo) * depth);

    const WaveTable& sine = WaveTables::instance().sine();
    for (int32_t i = 0; i < frames; ++i) {
      const float offset = (frames - 1 - i) % 2 == 1 ? -1e-7f : 1e-7f;
      const float xLeft = (inputs[0][i] + offset) * inLevel;
      const float xRight = (inputs[1][i] + offset) * inLevel;
      lfo = zel::test::plainWrappedDegrees(lfo);
      left = zel::test::plainWrappedDegrees(left);
      right = zel::test::plainWrappedDegrees(right);
      const float ringLeft = xLeft * ((sine.at(left) - 0.5f) * 2.0f + offset);
      const float ringRight = xRight * ((sine.at(right) - 0.5f) * 2.0f + offset);
      lfo += lfoStep;
      left += dcoStep;
      right += dcoStep;
      if (adding) {
        outputs[0][i] += wet * ringLeft * outLevel;
        outputs[1][i] += wet * ringRight * outLevel;
      } else {
        outputs[0][i] = (dry * xLeft + wet * ringLeft) * outLevel;
        outputs[1][i] = (dry * xRight + wet * ringRight) * outLevel;
      }
    }
  }

 private:
  float left = 0.0f;
  float right = 0.0f;
  float lastMode = -1.0f;
  float lfo = 0.0f;
  float lfoOffset = 0.0f;
};

// The block loops choose per block how much of that they can leave out (one carrier for both
// channels in mono, one subtraction for each wrap while the steps stay below a period): whatever
// they choose, every sample must come out as the plain algorithm has it.
TEST(RingwarpBlocks, EverySampleIsThePlainAlgorithms) {
  const std::vector<zel::test::PlainCase> cases = {
      {"the fastest factory program", 44100.0f, {}},
      {"stereo on a triangle at half effect",
       44100.0f,
       {{Ringwarp::kMode, 1.0f}, {Ringwarp::kLfoWaveform, 1.0f}, {Ringwarp::kEffect, 0.5f}}},
      {"mono, then stereo, then mono again", 48000.0f, {{Ringwarp::kLfoWaveform, 0.3f}}, 3},
      {"steps of a period and more",
       22050.0f,
       {{Ringwarp::kDcoRange, 1.0f}, {Ringwarp::kDcoFreq, 1.0f}, {Ringwarp::kFmToDco, 1.0f}, {Ringwarp::kMode, 1.0f}}},
      {"negative steps",
       44100.0f,
       {{Ringwarp::kDcoFreq, -3.0f}, {Ringwarp::kLfoRange, 0.9f}, {Ringwarp::kLfoFreq, -0.7f}}},
      {"the LFO off, a saw on the carrier's depth",
       32000.0f,
       {{Ringwarp::kEnableLfo, 0.0f}, {Ringwarp::kLfoWaveform, 0.5f}}},
      {"no usable sample rate", 0.0f, {{Ringwarp::kMode, 1.0f}}},
  };
  for (const zel::test::PlainCase& c : cases)
    for (const bool adding : {false, true}) {
      Ringwarp effect(nullptr);
      effect.setSampleRate(c.sampleRate);
      effect.setProgram(4);
      for (const auto& [index, value] : c.settings) effect.setParameter(index, value);
      PlainRingwarp plain;
      const auto plainBlock = [&](float** inputs, float** outputs, int32_t frames) {
        plain.run(effect, inputs, outputs, frames, adding);
      };
      zel::test::expectBlocksAsPlain(effect, c, Ringwarp::kMode, adding, plainBlock);
    }
}

using zel::test::CountingEditor;

TEST(RingwarpEditorHook, EveryParameterCallAsksTheEditorForAnUpdate) {
  Ringwarp effect(nullptr);
  auto* editor = new CountingEditor(&effect);
  EXPECT_EQ(effect.getRecord()->capabilityFlags & zel::kHasEditor, zel::kHasEditor);
  effect.dispatcher(zel::kRequestEditorIdle, 0, 0, nullptr, 0.0f);
  EXPECT_EQ(editor->updates, 0) << "nothing asked for an update yet";
  int expected = 0;
  for (int32_t index : {0, 10, 11, -1, 5000}) {
    effect.getParameter(index);
    effect.dispatcher(zel::kRequestEditorIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(editor->updates, ++expected) << "getParameter(" << index << ")";
    effect.setParameter(index, 0.25f);
    effect.dispatcher(zel::kRequestEditorIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(editor->updates, ++expected) << "setParameter(" << index << ")";
  }
  // Texts and processing do not ask.
  char text[AudioEffect::kTextBufferSize];
  effect.getParameterDisplay(3, text);
  effect.getParameterName(3, text);
  float left[4] = {}, right[4] = {};
  float* channels[2] = {left, right};
  effect.processReplacing(channels, channels, 4);
  effect.dispatcher(zel::kRequestEditorIdle, 0, 0, nullptr, 0.0f);
  EXPECT_EQ(editor->updates, expected);
}

// Without memory for its editor the effect is whole all the same: it declares no editor, returns
// the editor requests with 0, and keeps its parameters and its sound.
TEST(RingwarpEditorHook, AnEffectWithoutMemoryForItsEditorWorksWithoutOne) {
  refusedAllocations = 0;
  refuseNothrowAllocations = true;
  Ringwarp effect(nullptr);
  refuseNothrowAllocations = false;
  ASSERT_EQ(refusedAllocations, 1) << "the editor is the one allocation that may fail";
  EXPECT_EQ(effect.getEditor(), nullptr);
  EXPECT_EQ(effect.getRecord()->capabilityFlags & zel::kHasEditor, 0);
  ERect* rect = nullptr;
  EXPECT_EQ(effect.dispatcher(zel::kRequestEditorRect, 0, 0, &rect, 0.0f), 0);
  EXPECT_EQ(rect, nullptr);
  int parent = 0;
  EXPECT_EQ(effect.dispatcher(zel::kRequestEditorOpen, 0, 0, &parent, 0.0f), 0);
  EXPECT_EQ(effect.dispatcher(zel::kRequestEditorIdle, 0, 0, nullptr, 0.0f), 0);
  effect.setParameter(Ringwarp::kDcoFreq, 0.25f);
  EXPECT_EQ(effect.getParameter(Ringwarp::kDcoFreq), 0.25f);
  EXPECT_EQ(effect.getDcoFrequency(), 1950.0);
  float left[8] = {1, 1, 1, 1, 1, 1, 1, 1}, right[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  float* channels[2] = {left, right};
  effect.processReplacing(channels, channels, 8);
  EXPECT_NEAR(left[0], 1.0f, 1e-5f) << "the carrier starts at the top of its cosine";
  EXPECT_LT(left[7], left[0]);

  Ringwarp withEditor(nullptr);
  EXPECT_NE(withEditor.getEditor(), nullptr);
  EXPECT_EQ(withEditor.getRecord()->capabilityFlags & zel::kHasEditor, zel::kHasEditor);
}

TEST(RingwarpOwnOperations, RangeAndWaveformNumbers) {
  Ringwarp effect(nullptr);
  struct Case {
    float lfoRange, lfoFreq, waveform;
    int32_t range;
    float hertz;
    int32_t wave;
  };
  const Case cases[] = {
      {0.05f, 0.0f, 0.0f, 0, 0.0001f, 0}, {0.3f, 0.2f, 0.3f, 1, 0.0028f, 1}, {0.5f, 0.5f, 0.5f, 2, 0.055f, 2},
      {0.6f, 1.0f, 0.7f, 3, 1.0f, 3},     {0.8f, 1.0f, 0.9f, 4, 10.0f, 4},   {2.0f, 0.5f, -1.0f, 5, 55.0f, 0},
  };
  for (const Case& c : cases) {
    effect.setParameter(Ringwarp::kLfoRange, c.lfoRange);
    effect.setParameter(Ringwarp::kLfoFreq, c.lfoFreq);
    effect.setParameter(Ringwarp::kLfoWaveform, c.waveform);
    int32_t range = -1;
    int32_t wave = -1;
    EXPECT_FLOAT_EQ(effect.getLfoFrequency(&range), c.hertz) << c.lfoRange;
    EXPECT_FLOAT_EQ(effect.getLfoFrequency(nullptr), c.hertz) << c.lfoRange;
    EXPECT_EQ(range, c.range) << c.lfoRange;
    effect.getLfoWaveform(&wave);
    effect.getLfoWaveform(nullptr);
    EXPECT_EQ(wave, c.wave) << c.waveform;
  }
  for (float x : {-2.0f, 0.0f, 0.3f, 1.0f, 7.5f}) EXPECT_EQ(effect.shapeValue(x), x);
  EXPECT_EQ(effect.getDcoFrequency(), 3800.0);
  effect.setParameter(Ringwarp::kDcoRange, 1.0f);
  EXPECT_EQ(effect.getDcoFrequency(), 7505.0);
  EXPECT_EQ(effect.getLfoDepth(), 0.1f * 15000.0);
}

// A derived effect's shaping applies to the DCO, the depth, the LFO range and the levels, and
// not to the LFO frequency within its range or to the waveform.
class SquaringRingwarp : public Ringwarp {
 public:
  SquaringRingwarp() : Ringwarp(nullptr) {}
  float shapeValue(float x) override { return x * x; }
};

TEST(RingwarpOwnOperations, TheShapingHookReachesTheScaledValues) {
  SquaringRingwarp effect;
  auto display = [&](int32_t index, float value) {
    effect.setParameter(index, value);
    char text[AudioEffect::kTextBufferSize];
    effect.getParameterDisplay(index, text);
    return std::string(text);
  };
  EXPECT_EQ(display(Ringwarp::kDcoFreq, 0.5f), "   1950");
  EXPECT_EQ(display(Ringwarp::kFmToDco, 0.5f), "   1875");
  EXPECT_EQ(display(Ringwarp::kInLevel, 0.5f), "   25");
  EXPECT_EQ(display(Ringwarp::kOutLevel, 0.5f), "   25");
  EXPECT_EQ(display(Ringwarp::kEffect, 0.5f), "   25");
  EXPECT_EQ(display(Ringwarp::kLfoRange, 0.5f), "0.001...0.01");  // 0.25
  EXPECT_EQ(display(Ringwarp::kLfoFreq, 0.5f), "0.0055");         // range 1, v not shaped
  EXPECT_EQ(display(Ringwarp::kLfoWaveform, 0.5f), "POS SAW");    // not shaped
  EXPECT_EQ(effect.getDcoFrequency(), 1950.0);
}

}  // namespace
