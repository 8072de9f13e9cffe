// What the Filtrix tests share: an instance opened the way a host opens one, the parameter
// indices, stereo signals, and rendering them through either entry in blocks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace filtrix_test {

using zel::host::PluginInstance;

enum Parameter : int32_t {
  kCutoff = 0,
  kResonance,
  kOverdrive,
  kOutput,
  kPanning,
  kDelayMix,
  kOscFreq,
  kRingMod,
  kDelayFeedback,
  kDelayDamping,
  kTempo,
  kEnvFollow,
  kLfoSpeed,
  kLfoDepth,
  kLfoPan,
  kLfoOsc,
  kSampleRate,
  kDelayTime,
  kEnvDecay,
  kSlope,
  kType,
  kOscShape,
  kRingPosition,
  kDelayCross,
  kLfoShape,
  kLfoReset,
  kBypass,
  kReserved,
  kVersion,
};

constexpr int32_t kParameterCount = 29;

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

struct Stereo {
  std::vector<float> left, right;

  Stereo() = default;
  explicit Stereo(size_t frames, float value = 0.0f) : left(frames, value), right(frames, value) {}
  size_t frames() const { return left.size(); }
  void append(const Stereo& other) {
    left.insert(left.end(), other.left.begin(), other.left.end());
    right.insert(right.end(), other.right.begin(), other.right.end());
  }
};

inline Stereo noise(size_t frames, float amplitude = 0.5f, uint32_t seed = 11) {
  Stereo signal(frames);
  for (size_t i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    signal.left[i] = amplitude * static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
    seed = seed * 1664525u + 1013904223u;
    signal.right[i] = amplitude * static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
  }
  return signal;
}

inline Stereo sine(size_t frames, double radiansPerSample, float amplitude) {
  Stereo signal(frames);
  for (size_t i = 0; i < frames; ++i)
    signal.left[i] = signal.right[i] = static_cast<float>(amplitude * std::sin(radiansPerSample * i));
  return signal;
}

enum class Entry { kReplacing, kAdding };

// Runs the input through the instance in blocks; the adding entry adds into buffers holding
// `preset`. Every block must leave the guard samples alone.
inline Stereo render(PluginInstance& instance, const Stereo& input, int block = 512, Entry entry = Entry::kReplacing,
                     float preset = 0.0f) {
  Stereo out(input.frames());
  for (size_t start = 0; start < input.frames(); start += block) {
    const int frames = static_cast<int>(std::min<size_t>(block, input.frames() - start));
    zel::test::AudioBlock in(2, frames), outputs(2, frames, preset);
    std::copy_n(input.left.begin() + start, frames, in.channel(0));
    std::copy_n(input.right.begin() + start, frames, in.channel(1));
    if (entry == Entry::kAdding)
      instance.process(in.pointers(), outputs.pointers(), frames);
    else
      instance.processReplacing(in.pointers(), outputs.pointers(), frames);
    EXPECT_TRUE(outputs.guardsIntact()) << "wrote outside the block at frame " << start;
    std::copy_n(outputs.channel(0), frames, out.left.begin() + start);
    std::copy_n(outputs.channel(1), frames, out.right.begin() + start);
  }
  return out;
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
