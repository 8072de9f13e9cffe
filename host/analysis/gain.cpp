// The gain analysis: one steady sine (or a constant) from the first sample on, and what each
// output makes of it over time: its RMS gain over a sliding window and its pitch from its upward
// zero crossings (measurements.h says the details).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/analysis/curves.h"
#include "host/analysis/measurements.h"

namespace zel::analysis {

namespace {

constexpr double kRowSeconds = 0.001;
constexpr double kConstantWindowSeconds = 0.01;
constexpr double kQuietestRatio = 1e-3;  // -60 dB: quieter outputs have no pitch worth showing
constexpr double kPitchCycles = 3.5;     // the pitch window, in cycles of the input: two periods at least
constexpr double kConstantPitchWindowSeconds = 0.003;
constexpr double kMostIrregular = 1.5;     // longest over shortest period in a pitch window
constexpr double kMostLevelChange = 1.26;  // between periods of a pitch window, in power: 1 dB

// Sums of squares from the first sample to any point: sample n covers [n, n + 1), so a sum
// between fractional positions counts the samples at its ends in part.
class SquareSums {
 public:
  explicit SquareSums(const std::vector<float>& samples) : sums_(samples.size() + 1, 0.0) {
    for (size_t i = 0; i < samples.size(); ++i) sums_[i + 1] = sums_[i] + double(samples[i]) * samples[i];
  }
  double between(double from, double to) const { return at(to) - at(from); }

 private:
  double at(double position) const {
    const double clamped = std::clamp(position, 0.0, static_cast<double>(sums_.size() - 1));
    const size_t whole = std::min(static_cast<size_t>(clamped), sums_.size() - 2);
    return sums_[whole] + (clamped - static_cast<double>(whole)) * (sums_[whole + 1] - sums_[whole]);
  }
  std::vector<double> sums_;
};

// The output's upward zero crossings, at fractional sample positions. A signal that falls to
// exactly zero and stays there (a gate closing) does not cross.
std::vector<double> upwardCrossings(const std::vector<float>& output) {
  std::vector<double> crossings;
  for (size_t n = 1; n + 1 < output.size(); ++n) {
    const bool through = output[n] > 0.0f || (output[n] == 0.0f && output[n + 1] > 0.0f);
    if (output[n - 1] < 0.0f && through)
      crossings.push_back(static_cast<double>(n - 1) + output[n - 1] / (double(output[n - 1]) - output[n]));
  }
  return crossings;
}

// The output's frequency in a window: the periods between the crossings in it, together. None
// where there are fewer than two periods, where they are irregular (a gap in the signal), where
// the level changes or where the output is too quiet.
double frequencyIn(const std::vector<double>& crossings, const SquareSums& outputSums, double from, double to,
                   double quietestMeanSquare, double sampleRate) {
  const auto first = std::lower_bound(crossings.begin(), crossings.end(), from);
  const auto last = std::upper_bound(first, crossings.end(), to);
  if (last - first < 3) return plot::kNoValue;
  double shortest = INFINITY, longest = 0;
  for (auto it = first + 1; it != last; ++it) {
    shortest = std::min(shortest, *it - *(it - 1));
    longest = std::max(longest, *it - *(it - 1));
  }
  const double span = *(last - 1) - *first;
  if (longest > kMostIrregular * shortest || outputSums.between(*first, *(last - 1)) / span < quietestMeanSquare)
    return plot::kNoValue;
  // A level that jumps (a gate opening or closing) moves the interpolated crossings near it, or
  // makes one where the signal drops to zero: no pitch where any period of the window, or the
  // one on either side of it, is louder or quieter than another by more than 1 dB.
  double quietest = INFINITY, loudest = 0;
  for (auto it = first == crossings.begin() ? first + 1 : first; it != crossings.end() && it <= last; ++it) {
    const double meanSquare = outputSums.between(*(it - 1), *it) / (*it - *(it - 1));
    quietest = std::min(quietest, meanSquare);
    loudest = std::max(loudest, meanSquare);
  }
  if (loudest > kMostLevelChange * quietest) return plot::kNoValue;
  return static_cast<double>(last - first - 1) * sampleRate / span;
}

}  // namespace

plot::Figure measureGain(const Subject& subject, double frequency, double amplitude, double seconds) {
  const double rate = subject.sampleRate;
  const SteadySignal signal = SteadySignal::at(frequency, rate, amplitude);
  const double window = signal.cycles > 0 ? rate / signal.frequency(rate) : kConstantWindowSeconds * rate;
  const double pitchWindow = signal.cycles > 0 ? kPitchCycles * window : kConstantPitchWindowSeconds * rate;
  const int64_t frames = std::llround(seconds * rate);
  const double hop = kRowSeconds * rate;

  std::vector<float> input(static_cast<size_t>(frames));
  for (int64_t n = 0; n < frames; ++n) input[static_cast<size_t>(n)] = signal.at(n);
  const SquareSums inputSums(input);
  const double inputMeanSquare = signal.cycles > 0 ? amplitude * amplitude / 2 : amplitude * amplitude;

  plot::Figure figure;
  figure.xLabel = "time (s)";
  figure.xLow = 0;
  figure.xHigh = seconds;
  std::vector<double> centres;  // in samples
  for (double centre = window / 2; centre + window / 2 <= static_cast<double>(frames); centre += hop) {
    centres.push_back(centre);
    figure.x.push_back(centre / rate);
  }

  PanelValues gain{{}, 1e-6}, pitch{{}, 1e-3};
  const size_t runs = subject.runNames.size();
  for (size_t run = 0; run < runs; ++run) {
    std::vector<std::vector<float>> outputs;
    {
      EffectRun effect(subject.makeInstance(run), signal);
      effect.advance(frames, &outputs);
    }
    gain.values.emplace_back();
    pitch.values.emplace_back();
    for (const std::vector<float>& output : outputs) {
      const SquareSums outputSums(output);
      const std::vector<double> crossings = upwardCrossings(output);
      const double quietest = kQuietestRatio * kQuietestRatio * inputMeanSquare;
      std::vector<double> gains, pitches;
      for (double centre : centres) {
        const double from = centre - window / 2, to = centre + window / 2;
        const double in = inputSums.between(from, to);
        gains.push_back(in > 0 ? std::sqrt(outputSums.between(from, to) / in) : plot::kNoValue);
        const double hertz =
            frequencyIn(crossings, outputSums, centre - pitchWindow / 2, centre + pitchWindow / 2, quietest, rate);
        pitches.push_back(signal.cycles > 0 ? 1200.0 * std::log2(hertz / signal.frequency(rate)) : hertz);
      }
      gain.values.back().push_back(gains);
      pitch.values.back().push_back(pitches);
    }
    if (subject.progress) subject.progress(static_cast<double>(run + 1) / runs);
  }

  double lowest, highest;
  valueRange(gain, lowest, highest);
  plot::Panel gainPanel;
  gainPanel.label = "gain (output / input RMS)";
  gainPanel.low = 0;
  gainPanel.high = std::max(0.5, 0.25 * std::ceil(std::max(highest, 0.0) * 1.05 / 0.25));
  plot::Panel pitchPanel;
  pitchPanel.label = signal.cycles > 0 ? "pitch (cents)" : "frequency (Hz)";
  valueRange(pitch, lowest, highest);
  if (!std::isfinite(lowest)) {
    pitchPanel.low = -10;
    pitchPanel.high = 10;
  } else if (signal.cycles > 0) {
    pitchPanel.high = std::max(5.0, 5 * std::ceil(std::max(-lowest, highest) * 1.1 / 5));
    pitchPanel.low = -pitchPanel.high;
  } else {
    const double span = std::max(highest - lowest, 10.0);
    pitchPanel.low = lowest - 0.1 * span;
    pitchPanel.high = highest + 0.1 * span;
  }
  figure.panels = {gainPanel, pitchPanel};
  addCurves(figure, {gain, pitch}, subject.runNames);

  char note[512];
  if (signal.cycles > 0)
    std::snprintf(
        note, sizeof note,
        "A steady %g Hz sine at %s into every input from the first sample. Gain: output RMS over input RMS in "
        "a sliding window of one cycle. Pitch: from the upward zero crossings of the output in a window of %g "
        "cycles, in cents from %g Hz, where the output is no more than 60 dB below the input and its level "
        "steady.",
        signal.frequency(rate), levelText(amplitude).c_str(), kPitchCycles, signal.frequency(rate));
  else
    std::snprintf(note, sizeof note,
                  "A constant %g into every input from the first sample. Gain: output RMS over input RMS in a sliding "
                  "window of %g ms. Frequency: from the upward zero crossings of the output in %g ms, where the output "
                  "is no more than 60 dB below the input and its level steady.",
                  amplitude, kConstantWindowSeconds * 1000, kConstantPitchWindowSeconds * 1000);
  figure.notes.push_back(note);
  return figure;
}

}  // namespace zel::analysis
