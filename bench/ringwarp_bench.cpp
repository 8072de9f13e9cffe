// Ringwarp's cost per stereo sample, through the built library as a host drives it: the fastest
// factory program (mono carrier, 10 Hz sine LFO) and a stereo carrier on a triangle LFO at half
// effect, each through both entries.
#include <cstdint>

#include "bench/bench_support.h"

namespace {

enum class Setting { kFactoryFast, kStereoTriangle };

void runRingwarp(benchmark::State& state, Setting setting, bool adding) {
  const int frames = static_cast<int>(state.range(0));
  auto instance = zel::test::openInstance(zel::test::pluginPath("ringwarp"));
  instance->setSampleRate(44100.0f);
  instance->setBlockSize(frames);
  instance->setProgram(4);
  if (setting == Setting::kStereoTriangle) {
    instance->setParameter(9, 1.0f);  // Mode: stereo
    instance->setParameter(3, 1.0f);  // waveform: triangle
    instance->setParameter(7, 0.5f);  // Effect
  }
  instance->resume();
  zel::test::AudioBlock in(2, frames), out(2, frames);
  zel::bench::fillNoise(in, 2, frames, 1.0f, 5);
  zel::bench::measureBlocks(state, *instance, in, out, frames,
                            adding ? zel::bench::Entry::kAdding : zel::bench::Entry::kReplacing);
}

void RingwarpFactoryFastReplacing(benchmark::State& state) { runRingwarp(state, Setting::kFactoryFast, false); }
void RingwarpFactoryFastAdding(benchmark::State& state) { runRingwarp(state, Setting::kFactoryFast, true); }
void RingwarpStereoTriangleReplacing(benchmark::State& state) { runRingwarp(state, Setting::kStereoTriangle, false); }
void RingwarpStereoTriangleAdding(benchmark::State& state) { runRingwarp(state, Setting::kStereoTriangle, true); }

}  // namespace

BENCHMARK(RingwarpFactoryFastReplacing)->Arg(64)->Arg(512);
BENCHMARK(RingwarpFactoryFastAdding)->Arg(64)->Arg(512);
BENCHMARK(RingwarpStereoTriangleReplacing)->Arg(64)->Arg(512);
BENCHMARK(RingwarpStereoTriangleAdding)->Arg(64)->Arg(512);
