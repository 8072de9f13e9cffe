// What the Panswirl tests share: an instance opened the way a host opens one; signals and
// rendering come from the shared audio support.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "panswirl/panswirl_parameter_index.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"

namespace panswirl_test {

using zel::host::PluginInstance;
using zel::test::Entry;
using zel::test::noiseChannel;
using zel::test::renderMono;
using zel::test::Stereo;

// The parameter indices as hosts number them, the engine's own; the declared names of every
// index (panswirl_tests.cpp) fail when one moves.
using panswirl::ParameterIndex;
using enum panswirl::ParameterIndex;

inline std::unique_ptr<PluginInstance> openPanswirl() {
  return zel::test::openInstance(zel::test::pluginPath("panswirl"));
}

}  // namespace panswirl_test
