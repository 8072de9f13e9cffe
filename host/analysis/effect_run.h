// What the measurements of zelhost analyze are made of: a steady input signal, exact to the
// sample, and an effect instance fed with it block by block the way render feeds a file.
#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/plugin_host.h"

namespace zel::analysis {

// A sine of exactly `cycles` cycles every `period` samples (its frequency is the rational
// cycles / period of the sample rate, so its phase never drifts), or a constant when cycles is 0.
// It starts at phase 0 at sample 0.
struct SteadySignal {
  double amplitude = 0;
  int64_t cycles = 0;
  int64_t period = 1;

  // The frequency asked for, to a thousandth of a hertz.
  static SteadySignal at(double frequency, double sampleRate, double amplitude);
  // The frequency nearest to the one asked for whose whole cycles fill a window of at least
  // `shortestWindow` samples exactly; `period` is that window.
  static SteadySignal wholeCycles(double frequency, double sampleRate, int64_t shortestWindow, double amplitude);

  double frequency(double sampleRate) const {
    return static_cast<double>(cycles) * sampleRate / static_cast<double>(period);
  }
  double phaseAt(int64_t sample) const;  // radians, 0 .. 2 pi
  float at(int64_t sample) const;
};

// The correlation of samples[0 .. count) with exp(-i phase) of the signal from `firstSample`
// on: the signal's frequency component in them, unnormalised.
std::complex<double> correlate(const float* samples, int64_t count, const SteadySignal& signal, int64_t firstSample);

// An input signal: the sample at each position from 0 on.
using InputSignal = std::function<float(int64_t sample)>;

// A fresh instance (resumed) fed with the signal on every input from sample 0, and closed at
// the end. Processing uses the replacing entry, or the adding one into cleared buffers for a
// plug-in that has no other.
class EffectRun {
 public:
  EffectRun(std::unique_ptr<host::PluginInstance> instance, InputSignal input);
  EffectRun(std::unique_ptr<host::PluginInstance> instance, const SteadySignal& signal)
      : EffectRun(std::move(instance), [signal](int64_t sample) { return signal.at(sample); }) {}
  ~EffectRun();
  EffectRun(const EffectRun&) = delete;
  EffectRun& operator=(const EffectRun&) = delete;

  int outputs() const { return outputs_; }
  int64_t position() const { return position_; }
  // Processes the next `frames` frames; with `kept`, each output channel's samples are appended
  // to kept[channel].
  void advance(int64_t frames, std::vector<std::vector<float>>* kept = nullptr);

 private:
  static constexpr int32_t kBlock = 512;
  std::unique_ptr<host::PluginInstance> instance_;
  InputSignal input_;
  int outputs_;
  bool adding_;
  int64_t position_ = 0;
  std::vector<std::vector<float>> inputBuffers_, outputBuffers_;
  std::vector<float*> inputPointers_, outputPointers_;
};

// The plug-in as the command line sets it up: a configured instance for each run (each value
// of a sweep), and what the measurements report as they go.
struct Subject {
  std::function<std::unique_ptr<host::PluginInstance>(size_t run)> makeInstance;
  std::vector<std::string> runNames;  // legend names, one per run; a single empty one without a sweep
  double sampleRate = 44100;
  int outputs = 2;
  std::function<void(double done)> progress;  // 0 .. 1
};

// How long a fresh instance of the run takes to fall silent after a full-scale impulse: the
// moment after which no output is more than 100 dB below its largest, plus 50 ms, kept within
// `shortest` .. `longest` seconds (the longest when it does not fall silent that soon). A filter
// that rings or a delay that echoes has settled only after that.
int64_t settlingSamples(const Subject& subject, size_t run, double shortest, double longest);

}  // namespace zel::analysis
