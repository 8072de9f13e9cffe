// What every benchmark here does the same way: white noise at a level as the input, and blocks
// through one of the two audio entries, reported as the cost of one stereo sample.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"

namespace zel::bench {

using test::Entry;

// Every channel of the block filled with noise from a small linear congruential generator:
// the same samples on every run.
inline void fillNoise(test::AudioBlock& block, int channels, int frames, float level, uint32_t seed) {
  for (int channel = 0; channel < channels; ++channel)
    for (int i = 0; i < frames; ++i) {
      seed = seed * 1664525u + 1013904223u;
      block.channel(channel)[i] = level * static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
    }
}

// Runs the instance on the block for as long as the benchmark asks, and reports seconds per
// stereo sample as "per_sample" (shown with its prefix, n = nanoseconds).
inline void measureBlocks(benchmark::State& state, host::PluginInstance& instance, test::AudioBlock& in,
                          test::AudioBlock& out, int frames, Entry entry) {
  for (auto _ : state) {
    if (entry == Entry::kAdding)
      instance.process(in.pointers(), out.pointers(), frames);
    else
      instance.processReplacing(in.pointers(), out.pointers(), frames);
    benchmark::DoNotOptimize(out.channel(0));
    benchmark::ClobberMemory();
  }
  state.counters["per_sample"] = benchmark::Counter(
      static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace zel::bench
