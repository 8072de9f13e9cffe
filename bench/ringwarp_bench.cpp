// Ringwarp's cost per stereo sample, through the built library as a host drives it: the fastest
// factory program (mono carrier, 10 Hz sine LFO) and a stereo carrier on a triangle LFO at half
// effect, each through both entries.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "tests/support/test_support.h"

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
  uint32_t seed = 5;
  for (int channel = 0; channel < 2; ++channel)
    for (int i = 0; i < frames; ++i) {
      seed = seed * 1664525u + 1013904223u;
      in.channel(channel)[i] = static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
    }
  for (auto _ : state) {
    if (adding)
      instance->process(in.pointers(), out.pointers(), frames);
    else
      instance->processReplacing(in.pointers(), out.pointers(), frames);
    benchmark::DoNotOptimize(out.channel(0));
    benchmark::ClobberMemory();
  }
  // Seconds per stereo sample, shown with its prefix (n = nanoseconds).
  state.counters["per_sample"] = benchmark::Counter(
      static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
