// Filtrix's cost per stereo sample for each of the ten filter variants, with the whole chain at
// work: LFO on cutoff, panning and oscillator, the envelope follower, rate reduction, ring
// modulation before the filter, overdrive, and the ping-pong delay with damped feedback in the
// mix. Through the built library's replacing entry, as a host drives it, at blocks of 64 and
// 512 frames. Then the cost of quiet input beside that of ordinary input: a tail whose samples
// are all subnormal (about 1e-39) and silence, active and bypassed.
#include <cstdint>

#include "bench/bench_support.h"

namespace {

// Parameter indices and host values.
enum : int32_t {
  kCutoff = 0,
  kResonance = 1,
  kOverdrive = 2,
  kDelayMix = 5,
  kOscFreq = 6,
  kRingMod = 7,
  kDelayFeedback = 8,
  kDelayDamping = 9,
  kEnvFollow = 11,
  kLfoSpeed = 12,
  kLfoDepth = 13,
  kLfoPan = 14,
  kLfoOsc = 15,
  kSampleRate = 16,
  kDelayTime = 17,
  kSlope = 19,
  kType = 20,
  kOscShape = 21,
  kDelayCross = 23,
  kBypass = 26,
};

void runFiltrix(benchmark::State& state, float slope, float type) {
  const int frames = static_cast<int>(state.range(0));
  auto instance = zel::test::openInstance(zel::test::pluginPath("filtrix"));
  instance->setSampleRate(44100.0f);
  instance->setBlockSize(frames);
  instance->resume();
  instance->setParameter(kSlope, slope);
  instance->setParameter(kType, type);
  instance->setParameter(kCutoff, 0.5f);
  instance->setParameter(kResonance, 0.6f);
  instance->setParameter(kOverdrive, 0.01f);
  instance->setParameter(kLfoSpeed, 0.15f);
  instance->setParameter(kLfoDepth, 0.8f);
  instance->setParameter(kLfoPan, 0.7f);
  instance->setParameter(kLfoOsc, 0.6f);
  instance->setParameter(kEnvFollow, 0.7f);
  instance->setParameter(kSampleRate, 0.8f);
  instance->setParameter(kOscShape, 0.5f);
  instance->setParameter(kOscFreq, 0.3f);
  instance->setParameter(kRingMod, 0.5f);
  instance->setParameter(kDelayTime, 0.3f);
  instance->setParameter(kDelayFeedback, 0.8f);
  instance->setParameter(kDelayDamping, 0.7f);
  instance->setParameter(kDelayCross, 1.0f);
  instance->setParameter(kDelayMix, 0.3f);
  zel::test::AudioBlock in(2, frames), out(2, frames);
  zel::bench::fillNoise(in, 2, frames, 0.5f, 5);
  zel::bench::measureBlocks(state, *instance, in, out, frames, zel::bench::Entry::kReplacing);
}

void Filtrix12dbLowPass(benchmark::State& state) { runFiltrix(state, 0.0f, 0.0f); }
void Filtrix12dbBandPass(benchmark::State& state) { runFiltrix(state, 0.0f, 0.25f); }
void Filtrix12dbHighPass(benchmark::State& state) { runFiltrix(state, 0.0f, 0.5f); }
void Filtrix12dbNotch(benchmark::State& state) { runFiltrix(state, 0.0f, 0.75f); }
void Filtrix12dbResonator(benchmark::State& state) { runFiltrix(state, 0.0f, 1.0f); }
void Filtrix24dbLowPass(benchmark::State& state) { runFiltrix(state, 1.0f, 0.0f); }
void Filtrix24dbBandPass(benchmark::State& state) { runFiltrix(state, 1.0f, 0.25f); }
void Filtrix24dbHighPass(benchmark::State& state) { runFiltrix(state, 1.0f, 0.5f); }
void Filtrix24dbNotch(benchmark::State& state) { runFiltrix(state, 1.0f, 0.75f); }
void Filtrix24dbResonator(benchmark::State& state) { runFiltrix(state, 1.0f, 1.0f); }

// Init with its 24 dB low pass at Cutoff 0.5 and Resnance 0.5, on noise of the given level.
void runQuiet(benchmark::State& state, float level, bool bypassed) {
  constexpr int kFrames = 512;
  auto instance = zel::test::openInstance(zel::test::pluginPath("filtrix"));
  instance->setSampleRate(44100.0f);
  instance->setBlockSize(kFrames);
  instance->resume();
  instance->setParameter(kCutoff, 0.5f);
  instance->setParameter(kResonance, 0.5f);
  if (bypassed) instance->setParameter(kBypass, 1.0f);
  zel::test::AudioBlock in(2, kFrames), out(2, kFrames);
  zel::bench::fillNoise(in, 2, kFrames, 0.5f, 5);
  for (int block = 0; block < 100; ++block) instance->processReplacing(in.pointers(), out.pointers(), kFrames);
  zel::bench::fillNoise(in, 2, kFrames, level, 5);
  zel::bench::measureBlocks(state, *instance, in, out, kFrames, zel::bench::Entry::kReplacing);
}

void FiltrixOnOrdinaryInput(benchmark::State& state) { runQuiet(state, 0.5f, false); }
void FiltrixOnASubnormalTail(benchmark::State& state) { runQuiet(state, 2e-39f, false); }
void FiltrixOnSilence(benchmark::State& state) { runQuiet(state, 0.0f, false); }
void FiltrixBypassedOnOrdinaryInput(benchmark::State& state) { runQuiet(state, 0.5f, true); }
void FiltrixBypassedOnASubnormalTail(benchmark::State& state) { runQuiet(state, 2e-39f, true); }

}  // namespace

BENCHMARK(Filtrix12dbLowPass)->Arg(64)->Arg(512);
BENCHMARK(Filtrix12dbBandPass)->Arg(64)->Arg(512);
BENCHMARK(Filtrix12dbHighPass)->Arg(64)->Arg(512);
BENCHMARK(Filtrix12dbNotch)->Arg(64)->Arg(512);
BENCHMARK(Filtrix12dbResonator)->Arg(64)->Arg(512);
BENCHMARK(Filtrix24dbLowPass)->Arg(64)->Arg(512);
BENCHMARK(Filtrix24dbBandPass)->Arg(64)->Arg(512);
BENCHMARK(Filtrix24dbHighPass)->Arg(64)->Arg(512);
BENCHMARK(Filtrix24dbNotch)->Arg(64)->Arg(512);
BENCHMARK(Filtrix24dbResonator)->Arg(64)->Arg(512);
BENCHMARK(FiltrixOnOrdinaryInput);
BENCHMARK(FiltrixOnASubnormalTail);
BENCHMARK(FiltrixOnSilence);
BENCHMARK(FiltrixBypassedOnOrdinaryInput);
BENCHMARK(FiltrixBypassedOnASubnormalTail);
