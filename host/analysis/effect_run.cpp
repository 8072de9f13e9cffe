// The steady signals, the effect runs and the settling time of host/analysis/effect_run.h.
#include "host/analysis/effect_run.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace zel::analysis {

SteadySignal SteadySignal::at(double frequency, double sampleRate, double amplitude) {
  const int64_t cycles = std::llround(frequency * 1000.0);
  const int64_t period = std::llround(sampleRate * 1000.0);
  const int64_t common = cycles > 0 ? std::gcd(cycles, period) : period;
  return SteadySignal{amplitude, cycles / common, period / common};
}

SteadySignal SteadySignal::wholeCycles(double frequency, double sampleRate, int64_t shortestWindow, double amplitude) {
  const int64_t cycles = std::max<int64_t>(
      1, static_cast<int64_t>(std::ceil(frequency * static_cast<double>(shortestWindow) / sampleRate)));
  const int64_t period = std::llround(static_cast<double>(cycles) * sampleRate / frequency);
  return SteadySignal{amplitude, cycles, period};
}

double SteadySignal::phaseAt(int64_t sample) const {
  // Both factors are below the period (at most 768000000), so the product fits 63 bits.
  const int64_t turns = (cycles % period) * (sample % period) % period;
  return 2.0 * std::numbers::pi * static_cast<double>(turns) / static_cast<double>(period);
}

float SteadySignal::at(int64_t sample) const {
  if (cycles == 0) return static_cast<float>(amplitude);
  return static_cast<float>(amplitude * std::sin(phaseAt(sample)));
}

std::complex<double> correlate(const float* samples, int64_t count, const SteadySignal& signal, int64_t firstSample) {
  std::complex<double> sum = 0;
  for (int64_t i = 0; i < count; ++i)
    sum += static_cast<double>(samples[i]) * std::polar(1.0, -signal.phaseAt(firstSample + i));
  return sum;
}

EffectRun::EffectRun(std::unique_ptr<host::PluginInstance> instance, InputSignal input)
    : instance_(std::move(instance)),
      input_(std::move(input)),
      outputs_(std::max(0, instance_->numOutputs())),
      adding_(!(instance_->record().capabilityFlags & kCanProcessReplacing)),
      inputBuffers_(std::max(0, instance_->numInputs()), std::vector<float>(kBlock)),
      outputBuffers_(outputs_, std::vector<float>(kBlock)) {
  for (auto& buffer : inputBuffers_) inputPointers_.push_back(buffer.data());
  for (auto& buffer : outputBuffers_) outputPointers_.push_back(buffer.data());
  instance_->setBlockSize(kBlock);
  instance_->resume();
}

EffectRun::~EffectRun() {
  instance_->suspend();
  instance_->close();
}

void EffectRun::advance(int64_t frames, std::vector<std::vector<float>>* kept) {
  if (kept) kept->resize(outputs_);
  for (int64_t done = 0; done < frames;) {
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(kBlock, frames - done));
    if (!inputBuffers_.empty()) {
      for (int32_t i = 0; i < count; ++i) inputBuffers_[0][i] = input_(position_ + i);
      for (auto& buffer : inputBuffers_) std::copy_n(inputBuffers_[0].begin(), count, buffer.begin());
    }
    if (adding_) {
      for (auto& buffer : outputBuffers_) std::fill(buffer.begin(), buffer.end(), 0.0f);
      instance_->process(inputPointers_.data(), outputPointers_.data(), count);
    } else {
      instance_->processReplacing(inputPointers_.data(), outputPointers_.data(), count);
    }
    if (kept)
      for (int channel = 0; channel < outputs_; ++channel)
        (*kept)[channel].insert((*kept)[channel].end(), outputBuffers_[channel].begin(),
                                outputBuffers_[channel].begin() + count);
    position_ += count;
    done += count;
  }
}

int64_t settlingSamples(const Subject& subject, size_t run, double shortest, double longest) {
  constexpr double kSilence = 1e-5;  // -100 dB
  constexpr double kMargin = 0.05;   // seconds
  const int64_t least = std::llround(shortest * subject.sampleRate), most = std::llround(longest * subject.sampleRate);
  std::vector<std::vector<float>> outputs;
  {
    EffectRun effect(subject.makeInstance(run), [](int64_t sample) { return sample == 0 ? 1.0f : 0.0f; });
    effect.advance(most, &outputs);
  }
  float peak = 0;
  for (const auto& output : outputs)
    for (float sample : output) peak = std::max(peak, std::fabs(sample));
  int64_t last = 0;
  for (const auto& output : outputs)
    for (int64_t n = static_cast<int64_t>(output.size()) - 1; n > last; --n)
      if (std::fabs(output[static_cast<size_t>(n)]) > kSilence * peak) {
        last = n;
        break;
      }
  return std::clamp<int64_t>(last + std::llround(kMargin * subject.sampleRate), least, most);
}

}  // namespace zel::analysis
