// Panswirl's cost per sample, through the built library as a host drives it: the default program
// and a fast, deep sweep, on ordinary input and on a decaying tail of denormals (every sample about
// 1e-39), each through both entries. The tail should cost no more than ordinary input.
#include <cstdint>

#include "bench/bench_support.h"

namespace {

enum class Setting { kDefault, kFastDeep };
enum class Input { kOrdinary, kDenormalTail };

void runVibrato(benchmark::State& state, Setting setting, Input input, bool adding) {
  const int frames = static_cast<int>(state.range(0));
  auto instance = zel::test::openInstance(zel::test::pluginPath("panswirl"));
  instance->setSampleRate(44100.0f);
  instance->setBlockSize(frames);
  if (setting == Setting::kFastDeep) {
    instance->setParameter(0, 0.05f);  // SweepTime: 100 ms
    instance->setParameter(1, 0.6f);   // Range: 15 %
  }
  instance->resume();
  zel::test::AudioBlock in(1, frames), out(2, frames);
  zel::bench::fillNoise(in, 1, frames, input == Input::kOrdinary ? 1.0f : 1e-38f, 3);
  zel::bench::measureBlocks(state, *instance, in, out, frames,
                            adding ? zel::bench::Entry::kAdding : zel::bench::Entry::kReplacing);
}

void PanswirlDefaultReplacing(benchmark::State& state) {
  runVibrato(state, Setting::kDefault, Input::kOrdinary, false);
}
void PanswirlDefaultDenormalTailReplacing(benchmark::State& state) {
  runVibrato(state, Setting::kDefault, Input::kDenormalTail, false);
}
void PanswirlDefaultAdding(benchmark::State& state) { runVibrato(state, Setting::kDefault, Input::kOrdinary, true); }
void PanswirlDefaultDenormalTailAdding(benchmark::State& state) {
  runVibrato(state, Setting::kDefault, Input::kDenormalTail, true);
}
void PanswirlFastDeepReplacing(benchmark::State& state) {
  runVibrato(state, Setting::kFastDeep, Input::kOrdinary, false);
}
void PanswirlFastDeepDenormalTailReplacing(benchmark::State& state) {
  runVibrato(state, Setting::kFastDeep, Input::kDenormalTail, false);
}

}  // namespace

BENCHMARK(PanswirlDefaultReplacing)->Arg(64)->Arg(512);
BENCHMARK(PanswirlDefaultDenormalTailReplacing)->Arg(64)->Arg(512);
BENCHMARK(PanswirlDefaultAdding)->Arg(64)->Arg(512);
BENCHMARK(PanswirlDefaultDenormalTailAdding)->Arg(64)->Arg(512);
BENCHMARK(PanswirlFastDeepReplacing)->Arg(512);
BENCHMARK(PanswirlFastDeepDenormalTailReplacing)->Arg(512);
