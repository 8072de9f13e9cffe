// What the Filtrix tests share: an instance opened the way a host opens one, the parameter
// indices and the host values of the choices, and measures of a rendered signal; signals and
// rendering come from the shared audio support.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filtrix/filtrix_parameter_index.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"

namespace filtrix_test {

using zel::host::PluginInstance;
using zel::test::Entry;
using zel::test::noise;
using zel::test::render;
using zel::test::sine;
using zel::test::Stereo;

// The parameter indices as hosts number them, the engine's own; the declared names and labels of
// every index (filtrix_parameter_tests.cpp) fail when one moves.
using filtrix::ParameterIndex;
using enum filtrix::ParameterIndex;

// Host values of the choices.
constexpr float kSlope12 = 0.0f, kSlope24 = 1.0f;
constexpr float kLowPass = 0.0f, kBandPass = 0.25f, kHighPass = 0.5f, kNotch = 0.75f, kResonator = 1.0f;
constexpr float kSine = 0.0f, kTriangle = 0.5f, kSawtooth = 1.0f;

// The Tempo host value of a whole BPM from 30 to 300.
inline float tempoValue(float bpm) { return (bpm - 30.0f) / 270.0f; }
// The host value of LFO Pan, LFO Depth and LFO Osc for an internal amount 0 .. 1.
inline float signedSquareValue(double amount) { return static_cast<float>(0.5 + 0.5 * std::sqrt(amount)); }

inline std::unique_ptr<PluginInstance> openFiltrix() {
  return zel::test::openInstance(zel::test::pluginPath("filtrix"));
}

// An instance whose filter has the slope, type, cutoff and resonance given and has heard `frames`
// of noise at half scale, so that its state is busy (and, undamped, rings on).
inline std::unique_ptr<PluginInstance> openExcitedFiltrix(float slope, float type, float cutoff, float resonance,
                                                          size_t frames) {
  auto instance = openFiltrix();
  instance->setParameter(kSlope, slope);
  instance->setParameter(kType, type);
  instance->setParameter(kCutoff, cutoff);
  instance->setParameter(kResonance, resonance);
  render(*instance, noise(frames, 0.5f));
  return instance;
}

// The amplitude of the sinusoid at `radiansPerSample` in signal[from, to), by least squares.
inline double amplitudeAt(const std::vector<float>& signal, double radiansPerSample, size_t from, size_t to) {
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  for (size_t i = from; i < to; ++i) {
    const double s = std::sin(radiansPerSample * i), c = std::cos(radiansPerSample * i);
    ss += s * s;
    sc += s * c;
    cc += c * c;
    ys += signal[i] * s;
    yc += signal[i] * c;
  }
  const double determinant = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / determinant;
  const double b = (yc * ss - ys * sc) / determinant;
  return std::hypot(a, b);
}

inline double peak(const std::vector<float>& signal, size_t from, size_t to) {
  double largest = 0.0;
  for (size_t i = from; i < to; ++i) largest = std::max(largest, std::fabs(static_cast<double>(signal[i])));
  return largest;
}

inline double sum(const std::vector<float>& signal, size_t from, size_t to) {
  double total = 0.0;
  for (size_t i = from; i < to; ++i) total += signal[i];
  return total;
}

}  // namespace filtrix_test
