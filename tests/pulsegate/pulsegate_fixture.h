// What the Pulsegate tests share: an instance opened the way a host opens one, the parameter
// indices and the host values of the waveforms; signals and rendering come from the shared audio
// support.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "pulsegate/pulsegate_parameter_index.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"

namespace pulsegate_test {

using zel::host::PluginInstance;
using zel::test::Entry;
using zel::test::noise;
using zel::test::render;
using zel::test::Stereo;

// The parameter indices as hosts number them, the engine's own; the declared names of every
// index (pulsegate_tests.cpp) fail when one moves.
using pulsegate::ParameterIndex;
using enum pulsegate::ParameterIndex;

constexpr float kSquare = 0.0f, kSine = 0.5f, kFallingSaw = 0.75f, kRisingSaw = 1.0f;

inline std::unique_ptr<PluginInstance> openPulsegate() {
  return zel::test::openInstance(zel::test::pluginPath("pulsegate"));
}

}  // namespace pulsegate_test
