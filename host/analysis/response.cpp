// The response analysis: steady sines, one frequency per instance, each output's component at
// the input's frequency over the input's own (measurements.h says how long and when).
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

#include "host/analysis/curves.h"
#include "host/analysis/measurements.h"

namespace zel::analysis {

namespace {

constexpr double kLowestFrequency = 20.0, kHighestFrequency = 20000.0, kHighestShareOfRate = 0.45;
constexpr double kPointsPerOctave = 24;
constexpr double kShortestSettleSeconds = 0.25, kLongestSettleSeconds = 4.0;
constexpr double kWindowSeconds = 0.05;
constexpr double kSteadyLimitSeconds = 2.0;  // after the settling time
constexpr double kVaryingStartSeconds = 0.5, kVaryingWindowSeconds = 1.0;
constexpr double kSteadyTolerance = 1e-4;
// Gains below this (-160 dB) have no phase worth showing.
constexpr double kSilentGain = 1e-8;

using Gains = std::vector<std::complex<double>>;  // one per output

std::vector<double> frequencies(double sampleRate) {
  const double highest = std::min(kHighestFrequency, kHighestShareOfRate * sampleRate);
  std::vector<double> result;
  for (int i = 0;; ++i) {
    const double frequency = kLowestFrequency * std::pow(2.0, i / kPointsPerOctave);
    if (frequency > highest * (1 + 1e-9)) break;
    result.push_back(frequency);
  }
  return result;
}

int64_t samples(double seconds, double sampleRate) { return std::llround(seconds * sampleRate); }

// Each output's component at the signal's frequency over the input's, in the next `window`
// samples (whole cycles of the signal).
Gains windowGains(EffectRun& run, const SteadySignal& signal, int64_t window) {
  const int64_t first = run.position();
  std::vector<std::vector<float>> kept;
  run.advance(window, &kept);
  std::vector<float> input(static_cast<size_t>(window));
  for (int64_t i = 0; i < window; ++i) input[static_cast<size_t>(i)] = signal.at(first + i);
  const std::complex<double> reference = correlate(input.data(), window, signal, first);
  Gains gains;
  for (const auto& output : kept) gains.push_back(correlate(output.data(), window, signal, first) / reference);
  return gains;
}

bool agree(const Gains& a, const Gains& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i] - b[i]) > kSteadyTolerance * std::max(std::abs(b[i]), 1e-4)) return false;
  return true;
}

// The settled gains, or false when the output has not settled by the limit.
bool steadyGains(const Subject& subject, size_t run, const SteadySignal& signal, int64_t settle, Gains& gains) {
  EffectRun effect(subject.makeInstance(run), signal);
  effect.advance(settle);
  Gains previous = windowGains(effect, signal, signal.period);
  const int64_t limit = settle + samples(kSteadyLimitSeconds, subject.sampleRate);
  while (effect.position() < limit) {
    gains = windowGains(effect, signal, signal.period);
    if (agree(gains, previous)) return true;
    previous = gains;
  }
  return false;
}

Gains averagedGains(const Subject& subject, size_t run, const SteadySignal& signal, int64_t start) {
  EffectRun effect(subject.makeInstance(run), signal);
  effect.advance(start);
  const int64_t periods = std::max<int64_t>(
      1,
      static_cast<int64_t>(std::ceil(kVaryingWindowSeconds * subject.sampleRate / static_cast<double>(signal.period))));
  return windowGains(effect, signal, periods * signal.period);
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

}  // namespace

plot::Figure measureResponse(const Subject& subject, double amplitude) {
  const std::vector<double> nominal = frequencies(subject.sampleRate);
  std::vector<SteadySignal> signals;
  for (double frequency : nominal)
    signals.push_back(SteadySignal::wholeCycles(frequency, subject.sampleRate,
                                                samples(kWindowSeconds, subject.sampleRate), amplitude));
  const size_t runs = subject.runNames.size();
  const size_t points = signals.size();

  PanelValues magnitude{{}, 1e-3}, phase{{}, 1e-2};
  std::vector<std::string> varying;
  std::vector<int64_t> settled, averagedFrom;
  for (size_t run = 0; run < runs; ++run) {
    const int64_t settle = settlingSamples(subject, run, kShortestSettleSeconds, kLongestSettleSeconds);
    std::vector<Gains> gains(points);
    bool settles = true;
    for (size_t i = 0; i < points && settles; ++i) {
      settles = steadyGains(subject, run, signals[i], settle, gains[i]);
      if (subject.progress) subject.progress((static_cast<double>(run) + static_cast<double>(i + 1) / points) / runs);
    }
    // One frequency that does not settle puts the whole run on the stated window, so that its
    // curve is one kind of measurement.
    if (settles) {
      settled.push_back(settle);
    } else {
      varying.push_back(subject.runNames[run]);
      const int64_t start = std::max(settle, samples(kVaryingStartSeconds, subject.sampleRate));
      averagedFrom.push_back(start);
      for (size_t i = 0; i < points; ++i) {
        gains[i] = averagedGains(subject, run, signals[i], start);
        if (subject.progress) subject.progress((static_cast<double>(run) + static_cast<double>(i + 1) / points) / runs);
      }
    }
    magnitude.values.emplace_back(subject.outputs, std::vector<double>(points));
    phase.values.emplace_back(subject.outputs, std::vector<double>(points));
    for (int channel = 0; channel < subject.outputs; ++channel)
      for (size_t i = 0; i < points; ++i) {
        const std::complex<double> gain = gains[i][static_cast<size_t>(channel)];
        magnitude.values[run][channel][i] = decibels(std::abs(gain));
        phase.values[run][channel][i] =
            std::abs(gain) > kSilentGain ? std::arg(gain) * 180.0 / std::numbers::pi : plot::kNoValue;
      }
  }

  plot::Figure figure;
  figure.xLabel = "frequency (Hz)";
  figure.xLogarithmic = true;
  for (const SteadySignal& signal : signals) figure.x.push_back(signal.frequency(subject.sampleRate));
  figure.xLow = kLowestFrequency;
  figure.xHigh = std::max(figure.x.back(), std::min(kHighestFrequency, kHighestShareOfRate * subject.sampleRate));

  double lowest, highest;
  valueRange(magnitude, lowest, highest);
  plot::Panel magnitudePanel;
  magnitudePanel.label = "magnitude (dB)";
  magnitudePanel.high = 6 * std::ceil((highest + 2) / 6);
  magnitudePanel.low = std::clamp(6 * std::floor((lowest - 2) / 6), magnitudePanel.high - 96, magnitudePanel.high - 24);
  const double span = magnitudePanel.high - magnitudePanel.low;
  magnitudePanel.tickStep = span <= 30 ? 3 : span <= 60 ? 6 : 12;
  plot::Panel phasePanel;
  phasePanel.label = "phase (degrees)";
  phasePanel.low = -180;
  phasePanel.high = 180;
  phasePanel.tickStep = 45;
  phasePanel.wrapsAt = 360;
  figure.panels = {magnitudePanel, phasePanel};
  addCurves(figure, {magnitude, phase}, subject.runNames);

  char note[512];
  std::snprintf(note, sizeof note, "Steady sines at %s into every input, %g per octave, each on a fresh instance",
                levelText(amplitude).c_str(), kPointsPerOctave);
  std::string method = note;
  if (!settled.empty()) {
    const auto [least, most] = std::minmax_element(settled.begin(), settled.end());
    std::snprintf(note, sizeof note,
                  " and measured once its output settles: from %s after the sine starts (when the effect's impulse "
                  "response has died away), two windows of whole cycles, at least %g ms each, agree to 0.001 dB",
                  secondsText(*least, *most, subject.sampleRate).c_str(), kWindowSeconds * 1000);
    method += note;
  }
  figure.notes.push_back(method + ".");
  if (!varying.empty()) {
    const bool all = varying.size() == runs;
    const auto [least, most] = std::minmax_element(averagedFrom.begin(), averagedFrom.end());
    std::snprintf(note, sizeof note,
                  "%s does not settle to a steady sine (it varies with time, or rings for more than %g s): "
                  "each frequency is averaged over %g s from %s after its sine starts.",
                  all ? "The output" : ("At " + joined(varying) + " the output").c_str(), kSteadyLimitSeconds,
                  kVaryingWindowSeconds, secondsText(*least, *most, subject.sampleRate).c_str());
    figure.notes.push_back(note);
  }
  return figure;
}

}  // namespace zel::analysis
