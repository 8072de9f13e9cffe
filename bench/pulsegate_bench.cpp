// Pulsegate's cost per stereo sample, through the built library as a host drives it: the mono
// sine program and the stereo square gate at sixteenths, each through both entries.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "tests/support/test_support.h"

namespace {

enum class Setting { kMonoSine, kStereoSquare };

void runGate(benchmark::State& state, Setting setting, bool adding) {
  const int frames = static_cast<int>(state.range(0));
  auto instance = zel::test::openInstance(zel::test::pluginPath("pulsegate"));
  instance->setSampleRate(44100.0f);
  instance->setBlockSize(frames);
  if (setting == Setting::kStereoSquare) {
    instance->setProgram(3);
    instance->setParameter(7, 1.0f);
    instance->setParameter(6, 1.0f);
    instance->setParameter(3, 0.6f);
  }
  instance->resume();
  zel::test::AudioBlock in(2, frames), out(2, frames);
  uint32_t seed = 1;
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
  state.counters["per_sample"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void PulsegateMonoSineReplacing(benchmark::State& state) { runGate(state, Setting::kMonoSine, false); }
void PulsegateMonoSineAdding(benchmark::State& state) { runGate(state, Setting::kMonoSine, true); }
void PulsegateStereoSquareReplacing(benchmark::State& state) { runGate(state, Setting::kStereoSquare, false); }
void PulsegateStereoSquareAdding(benchmark::State& state) { runGate(state, Setting::kStereoSquare, true); }

}  // namespace

BENCHMARK(PulsegateMonoSineReplacing)->Arg(64)->Arg(512);
BENCHMARK(PulsegateMonoSineAdding)->Arg(64)->Arg(512);
BENCHMARK(PulsegateStereoSquareReplacing)->Arg(64)->Arg(512);
BENCHMARK(PulsegateStereoSquareAdding)->Arg(64)->Arg(512);
