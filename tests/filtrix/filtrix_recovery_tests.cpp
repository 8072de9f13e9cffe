// Filtrix under a careless or hostile host: one sample that is not a number, parameter values
// far outside 0..1 that are later set back, impossible sample rates, and inputs so quiet that
// only subnormal numbers could carry them. Whatever happened before, once the input is finite
// and the values are back in range the output is finite again from the next block on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "tests/filtrix/filtrix_fixture.h"

namespace {

using namespace filtrix_test;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Host values in 0..1 for every parameter with a control, with every part of the chain at work:
// the resonant 24 dB band pass, overdrive, ring modulation by the sine oscillator before the
// filter, the sample-and-hold, the LFO (restarting on onsets) on cutoff, panning and
// oscillator, the envelope, and the ping-pong delay with damped feedback synchronised to the
// tempo, as are the LFO's speed and the delay's time.
struct Setting {
  int32_t index;
  float value;
};
const Setting kBusy[] = {
    {kCutoff, 0.45f},   {kResonance, 0.8f},  {kOverdrive, 0.02f},   {kOutput, 0.8f},        {kPanning, 0.4f},
    {kDelayMix, 0.4f},  {kOscFreq, 0.3f},    {kRingMod, 0.5f},      {kDelayFeedback, 0.8f}, {kDelayDamping, 0.7f},
    {kTempo, 0.25f},    {kEnvFollow, 0.7f},  {kLfoSpeed, 0.15f},    {kLfoDepth, 0.8f},      {kLfoPan, 0.7f},
    {kLfoOsc, 0.6f},    {kSampleRate, 0.8f}, {kDelayTime, 0.3f},    {kEnvDecay, 0.5f},      {kSlope, kSlope24},
    {kType, kBandPass}, {kOscShape, kSine},  {kRingPosition, 0.0f}, {kDelayCross, 1.0f},    {kLfoShape, kSine},
    {kLfoReset, 1.0f},  {kBypass, 0.0f},
};

void setAll(PluginInstance& instance, bool backwards = false) {
  const size_t count = std::size(kBusy);
  for (size_t k = 0; k < count; ++k) {
    const Setting& setting = kBusy[backwards ? count - 1 - k : k];
    instance.setParameter(setting.index, setting.value);
  }
}

bool isBusy(int32_t index) {
  return std::any_of(std::begin(kBusy), std::end(kBusy), [index](const Setting& s) { return s.index == index; });
}

std::unique_ptr<PluginInstance> busyFiltrix() {
  auto instance = openFiltrix();
  setAll(*instance);
  return instance;
}

// The first frame at which either channel is not a finite number, or -1.
long firstNonFinite(const Stereo& signal) {
  for (size_t i = 0; i < signal.frames(); ++i)
    if (!std::isfinite(signal.left[i]) || !std::isfinite(signal.right[i])) return static_cast<long>(i);
  return -1;
}

bool anySubnormal(const std::vector<float>& signal, size_t from) {
  for (size_t i = from; i < signal.size(); ++i)
    if (std::fpclassify(signal[i]) == FP_SUBNORMAL) return true;
  return false;
}

std::string describe(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// One sample that is not a number reaches every part of the state: the filter and the
// sample-and-hold at once, the delay lines and their feedback a moment later, and the envelope.
// From the next block on, the output is finite again, whether or not the host suspends and
// resumes the effect in between.
TEST(FiltrixRecovery, OneNonFiniteSampleIsForgottenFromTheNextBlockOn) {
  for (const float bad : {kNaN, kInfinity, -kInfinity})
    for (const bool busy : {false, true})
      for (const bool suspended : {false, true}) {
        SCOPED_TRACE(describe(bad) + (busy ? " busy" : " Init") + (suspended ? " with suspend" : ""));
        auto instance = busy ? busyFiltrix() : openFiltrix();
        render(*instance, noise(4096, 0.5f));
        Stereo poisoned = noise(512, 0.5f, 5);
        poisoned.left[100] = bad;
        render(*instance, poisoned);
        if (suspended) {
          instance->suspend();
          instance->resume();
        }
        Stereo after = noise(8192, 0.5f, 6);
        after.append(Stereo(44100));
        EXPECT_EQ(firstNonFinite(render(*instance, after)), -1);
      }
}

// A value far outside 0..1 can make the LFO, the oscillator, the envelope, the filter or the
// delay run away to infinities and NaNs. Once every parameter is back within 0..1, in whatever
// order the host sets them, the next block is finite again.
TEST(FiltrixRecovery, ValuesOutsideTheRangeAreForgottenOnceSetBack) {
  const float kBadValues[] = {kNaN, kInfinity, -kInfinity, 1e30f, -1e30f, 2.0f, -1.0f};
  for (int32_t index = 0; index < kParameterCount; ++index)
    for (const float bad : kBadValues)
      for (const bool backwards : {false, true}) {
        SCOPED_TRACE("parameter " + std::to_string(index) + " at " + describe(bad) +
                     (backwards ? ", set back from the last" : ""));
        auto instance = busyFiltrix();
        render(*instance, noise(2048, 0.5f));
        const float before = instance->getParameter(index);
        instance->setParameter(index, bad);
        render(*instance, noise(2048, 0.5f, 7));
        // The busy settings, and the value this parameter had where they hold none for it.
        setAll(*instance, backwards);
        if (!isBusy(index)) instance->setParameter(index, before);
        EXPECT_EQ(firstNonFinite(render(*instance, noise(4096, 0.5f, 8))), -1);
      }
}

// A rate that is not a positive, normal, finite number changes nothing: neither the delay
// length nor the shortest delay time, the slowest sample-and-hold step, the LFO's note value
// and restart times or the texts in Hz, samples and milliseconds. An instance that was given
// one, then 44100 Hz again and the same settings once more, sounds exactly like one that only
// ever had 44100 Hz.
TEST(FiltrixRecovery, ImpossibleSampleRatesAreIgnored) {
  auto configure = [](PluginInstance& instance) {
    setAll(instance);
    instance.setParameter(kSampleRate, 0.0f);  // one sample a second
    instance.setParameter(kDelayMix, 1.0f);
  };
  auto reference = openFiltrix();
  reference->setSampleRate(44100.0f);
  configure(*reference);
  const Stereo expected = render(*reference, noise(20000, 0.5f));
  const int32_t kTexts[] = {kCutoff, kOscFreq, kLfoSpeed, kSampleRate, kDelayTime};

  for (const float rate : {0.0f, -0.0f, 1e-40f, -44100.0f, kNaN, kInfinity, -kInfinity}) {
    SCOPED_TRACE("sample rate " + describe(rate));
    auto instance = openFiltrix();
    instance->setSampleRate(44100.0f);
    instance->setSampleRate(rate);
    configure(*instance);
    for (const int32_t index : kTexts)
      EXPECT_EQ(instance->parameterDisplay(index), reference->parameterDisplay(index)) << "parameter " << index;
    instance->setSampleRate(44100.0f);
    configure(*instance);
    const Stereo out = render(*instance, noise(20000, 0.5f));
    EXPECT_EQ(out.left, expected.left);
    EXPECT_EQ(out.right, expected.right);
  }
}

// On a constant input (silence, or a tail so quiet that only subnormal numbers carry it) the
// filter's band integrators would come to rest on a subnormal value and stay there, costing
// several times as much per sample, and the band and high pass outputs would carry it. While the
// input is silent they come to rest on 0; bypassed, a subnormal input sample counts as 0 too.
TEST(FiltrixRecovery, QuietInputComesToRestOnZeroInsteadOfSubnormalNumbers) {
  const Stereo subnormalTail = noise(44100, 2e-39f, 9);
  const Stereo silence(44100);
  for (const float slope : {kSlope12, kSlope24})
    for (const float type : {kBandPass, kHighPass})
      for (const Stereo* quiet : {&subnormalTail, &silence}) {
        SCOPED_TRACE(std::string(slope == kSlope12 ? "12dB" : "24dB") +
                     (type == kBandPass ? " band pass" : " high pass") +
                     (quiet == &silence ? " on silence" : " on a subnormal tail"));
        auto instance = openExcitedFiltrix(slope, type, 0.5f, 0.5f, 4096);
        const Stereo out = render(*instance, *quiet);
        EXPECT_FALSE(anySubnormal(out.left, 22050));
        EXPECT_FALSE(anySubnormal(out.right, 22050));
      }
  auto bypassed = openFiltrix();
  bypassed->setParameter(kBypass, 1.0f);
  const Stereo out = render(*bypassed, subnormalTail);
  EXPECT_FALSE(anySubnormal(out.left, 0));
  EXPECT_FALSE(anySubnormal(out.right, 0));
}

}  // namespace
