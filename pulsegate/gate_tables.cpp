#include "pulsegate/gate_tables.h"

#include <cmath>
#include <numbers>

namespace pulsegate {

namespace {

constexpr double kStepsPerCycle = GateTables::kCycleSteps;

// The square gate is not quite square: it opens over its first degree, closes over the degree
// before 180, stays shut until the last degree of the cycle and opens again over it, so a cycle
// ends where the next begins, open.
// Ringwarp's square LFO table (ringwarp/wave_tables.cpp) only looks like a twin: each of its
// edges ends one entry earlier, so its wrap jumps from 0.8 to 0; each effect's sound depends on
// its own edges, so the two stay apart.
double squareGain(int i) {
  if (i <= 10) return i / 10.0;
  if (i <= 1791) return 1.0;
  if (i <= 1801) return (1801 - i) / 10.0;
  if (i <= 3591) return 0.0;
  if (i <= 3601) return (i - 3591) / 10.0;
  return 1.0;
}

// A raised cosine: fully open at 0 degrees, shut at 180.
double sineGain(int i) { return 0.5 + 0.5 * std::cos(2.0 * std::numbers::pi * i / kStepsPerCycle); }

double fallingSawGain(int i) { return i < GateTables::kCycleSteps ? 1.0 - i / kStepsPerCycle : 0.0; }

double risingSawGain(int i) { return i < GateTables::kCycleSteps ? i / kStepsPerCycle : 1.0; }

double toFiveDecimals(double value) { return std::round(value * 100000.0) / 100000.0; }

}  // namespace

const GateTables& GateTables::instance() {
  static const GateTables tables;
  return tables;
}

GateTables::GateTables() {
  double (*const gains[kWaveformCount])(int) = {squareGain, sineGain, fallingSawGain, risingSawGain};
  for (int waveform = 0; waveform < kWaveformCount; ++waveform)
    for (int i = 0; i < kEntries; ++i) tables_[waveform][i] = static_cast<float>(toFiveDecimals(gains[waveform](i)));
}

}  // namespace pulsegate
