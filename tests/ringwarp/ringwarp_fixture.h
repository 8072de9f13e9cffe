// What the Ringwarp tests share: an instance opened the way a host opens one (or at a sample rate
// with some parameters set), the parameter indices and host values inside the waveforms' spans;
// signals and rendering come from the shared audio support.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "ringwarp/ringwarp_parameter_index.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"

namespace ringwarp_test {

using zel::host::PluginInstance;
using zel::test::Entry;
using zel::test::noiseChannel;
using zel::test::runBlock;
using zel::test::Stereo;

// The parameter indices as hosts number them, the engine's own; the declared names of every
// index (ringwarp_tests.cpp) fail when one moves.
using ringwarp::ParameterIndex;
using enum ringwarp::ParameterIndex;

// Waveform values inside each waveform's span.
constexpr float kSineWave = 0.0f;
constexpr float kRisingSawWave = 0.5f;
constexpr float kFallingSawWave = 0.7f;

using Settings = std::vector<std::pair<int, float>>;

inline std::unique_ptr<PluginInstance> openRingwarp() {
  return zel::test::openInstance(zel::test::pluginPath("ringwarp"));
}

inline std::unique_ptr<PluginInstance> openRingwarp(float rate, const Settings& settings = {}) {
  auto instance = openRingwarp();
  instance->setSampleRate(rate);
  for (const auto& [index, value] : settings) instance->setParameter(index, value);
  return instance;
}

}  // namespace ringwarp_test
