// The harmonics analysis: the spectrum of each output for a steady sine that fits the window
// in whole cycles, so that the sine and its harmonics each fall on a bin of their own.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/analysis/curves.h"
#include "host/analysis/measurements.h"
#include "host/analysis/spectrum.h"

namespace zel::analysis {

namespace {

constexpr double kShortestSettleSeconds = 0.5, kLongestSettleSeconds = 4.0;
constexpr double kShortestWindowSeconds = 1.0;
constexpr double kLowestShown = 10.0;
constexpr int kHarmonicsListed = 9;            // the 2nd to the 10th
constexpr double kFaintestFundamental = 1e-3;  // -60 dB from the input

int64_t windowLength(double sampleRate) {
  int64_t length = 1;
  while (static_cast<double>(length) < kShortestWindowSeconds * sampleRate) length *= 2;
  return length;
}

std::string ordinal(int n) {
  const char* suffix = n % 100 >= 11 && n % 100 <= 13 ? "th"
                       : n % 10 == 1                  ? "st"
                       : n % 10 == 2                  ? "nd"
                       : n % 10 == 3                  ? "rd"
                                                      : "th";
  return std::to_string(n) + suffix;
}

// "fundamental -6.02 dBFS; 2nd -48.3 dB, 3rd ...; THD 0.412 %" of one output. A fundamental
// far below the input's level (a ring modulator's) has no harmonics worth relating to it.
std::string harmonicsText(const Spectrum& spectrum, int64_t fundamentalBin, double inputAmplitude) {
  const double fundamental = spectrum.componentAmplitude(static_cast<size_t>(fundamentalBin));
  char text[64];
  std::snprintf(text, sizeof text, "fundamental %.2f dBFS", decibels(fundamental));
  std::string line = text;
  if (fundamental < kFaintestFundamental * inputAmplitude) return line + ", too faint to relate harmonics to";
  double harmonicPower = 0;
  for (int64_t h = 2; h * fundamentalBin < static_cast<int64_t>(spectrum.bins()) - 1; ++h) {
    const double amplitude = spectrum.componentAmplitude(static_cast<size_t>(h * fundamentalBin));
    harmonicPower += amplitude * amplitude;
    if (h - 1 > kHarmonicsListed) continue;
    std::snprintf(text, sizeof text, "%s%s %.1f dB", h == 2 ? "; " : ", ", ordinal(static_cast<int>(h)).c_str(),
                  decibels(amplitude) - decibels(fundamental));
    line += text;
  }
  std::snprintf(text, sizeof text, "; THD %.3g %%",
                fundamental > 0 ? 100 * std::sqrt(harmonicPower) / fundamental : 0.0);
  return line + text;
}

}  // namespace

plot::Figure measureHarmonics(const Subject& subject, double frequency, double amplitude) {
  const double rate = subject.sampleRate;
  const int64_t length = windowLength(rate);
  const int64_t fundamentalBin = std::max<int64_t>(1, std::llround(frequency * static_cast<double>(length) / rate));
  const SteadySignal signal{amplitude, fundamentalBin, length};

  plot::Figure figure;
  figure.xLabel = "frequency (Hz)";
  figure.xLogarithmic = true;
  figure.xLow = kLowestShown;
  figure.xHigh = rate / 2;
  for (int64_t bin = 0; bin <= length / 2; ++bin)
    figure.x.push_back(static_cast<double>(bin) * rate / static_cast<double>(length));

  PanelValues level{{}, 1e-6};
  std::vector<std::vector<std::string>> texts;
  const size_t runs = subject.runNames.size();
  int64_t earliest = INT64_MAX, latest = 0;
  for (size_t run = 0; run < runs; ++run) {
    const int64_t settle = settlingSamples(subject, run, kShortestSettleSeconds, kLongestSettleSeconds);
    earliest = std::min(earliest, settle);
    latest = std::max(latest, settle);
    std::vector<std::vector<float>> outputs;
    {
      EffectRun effect(subject.makeInstance(run), signal);
      effect.advance(settle);
      effect.advance(length, &outputs);
    }
    level.values.emplace_back();
    texts.emplace_back();
    for (const std::vector<float>& output : outputs) {
      const Spectrum spectrum(output);
      std::vector<double> levels;
      for (size_t bin = 0; bin < spectrum.bins(); ++bin) levels.push_back(decibels(spectrum.binAmplitude(bin)));
      level.values.back().push_back(levels);
      texts.back().push_back(harmonicsText(spectrum, fundamentalBin, amplitude));
    }
    if (subject.progress) subject.progress(static_cast<double>(run + 1) / runs);
  }

  double lowest, highest;
  valueRange(level, lowest, highest);
  plot::Panel panel;
  panel.label = "level (dBFS)";
  panel.high = std::max(0.0, 20 * std::ceil((highest + 5) / 20));
  panel.low = panel.high - 200;
  panel.tickStep = 20;
  figure.panels = {panel};
  const std::vector<CurveSource> sources = addCurves(figure, {level}, subject.runNames);

  char note[512];
  std::snprintf(note, sizeof note,
                "A steady %g Hz sine at %s into every input; the spectrum of %lld samples (%.2f s) from %s after "
                "it starts (when the effect's impulse response has died away), through a 4-term Blackman-Harris "
                "window. Harmonics in dB relative to the fundamental:",
                signal.frequency(rate), levelText(amplitude).c_str(), static_cast<long long>(length),
                static_cast<double>(length) / rate, secondsText(earliest, latest, rate).c_str());
  figure.notes.push_back(note);
  // One line for each drawn curve, named as the legend names it.
  for (size_t i = 0; i < sources.size(); ++i)
    figure.notes.push_back(figure.panels.front().series[i].name + ": " + texts[sources[i].run][sources[i].channel]);
  return figure;
}

}  // namespace zel::analysis
