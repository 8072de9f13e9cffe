// What the Pulsegate tests share: an instance opened the way a host opens one, the parameter
// indices and the host values of the waveforms; signals and rendering come from the shared audio
// support.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"

namespace pulsegate_test {

using zel::host::PluginInstance;
using zel::test::Entry;
using zel::test::noise;
using zel::test::render;
using zel::test::Stereo;

// The parameter indices as a host knows them, written down here on their own rather than taken
// from the engine's enum (which reads the same), so that a change of what hosts see fails the
// tests instead of moving with them.
// Parameter 8, the tempo in thousandths of a BPM, is kTempo.
enum Parameter : int32_t {
  kBpm,
  kInputLevel,
  kIntensity,
  kOutputMix,
  kOutputLevel,
  kWaveform,
  kResolution,
  kStereo,
  kTempo,
  kParameterCount,  // one past the last: the number of parameters the record declares
};

constexpr float kSquare = 0.0f, kSine = 0.5f, kFallingSaw = 0.75f, kRisingSaw = 1.0f;

inline std::unique_ptr<PluginInstance> openPulsegate() {
  return zel::test::openInstance(zel::test::pluginPath("pulsegate"));
}

}  // namespace pulsegate_test
