// Pulsegate's cost per stereo sample, through the built library as a host drives it: the mono
// sine program and the stereo square gate at sixteenths, each through both entries.
#include <cstdint>

#include "bench/bench_support.h"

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
  zel::bench::fillNoise(in, 2, frames, 1.0f, 1);
  zel::bench::measureBlocks(state, *instance, in, out, frames,
                            adding ? zel::bench::Entry::kAdding : zel::bench::Entry::kReplacing);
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
