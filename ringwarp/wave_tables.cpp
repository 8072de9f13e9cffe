#include "ringwarp/wave_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ringwarp {

namespace {

constexpr int kPeriod = 3600;  // entries per period
constexpr int kHalfPeriod = 1800;

// Most waveforms are kept to five decimals: the number is rounded there first, and the entry is
// the float nearest to the rounded number.
float toFiveDecimals(double value) { return static_cast<float>(std::round(value * 100000.0) / 100000.0); }

double sineEntry(int i) {
  const double radians = i / 10.0 * (std::numbers::pi / 180.0);
  return (1.0 + std::cos(radians)) / 2.0;
}

// The square rises over its first degree, holds 1 to just before 180 degrees, falls to 0 over the
// next degree and starts rising again 0.8 degrees before the end of the period, so that each edge
// is ten steps of 0.1 and the wrap from 359.9 to 0 degrees jumps from 0.8 to 0.
// Pulsegate's square gate (pulsegate/gate_tables.cpp) only looks like a twin: its edges end one
// entry later (it reaches 1 at entry 10, closes at 1801 and is open again at the wrap), and each
// effect's sound depends on its own edges, so the two stay apart.
double squareEntry(int i) {
  if (i <= 9) return i / 10.0;
  if (i <= 1791) return 1.0;
  if (i <= 1800) return (1801 - i) / 10.0;
  if (i <= 3591) return 0.0;
  if (i <= 3600) return (i - 3591) / 10.0;
  return 1.0;
}

double risingSawEntry(int i) { return std::min(i, kPeriod) / static_cast<double>(kPeriod); }

double triangleEntry(int i) {
  if (i <= kHalfPeriod) return i / static_cast<double>(kHalfPeriod);
  if (i < kPeriod) return 2.0 - i / static_cast<double>(kHalfPeriod);
  return 0.0;
}

}  // namespace

const WaveTables& WaveTables::instance() {
  static const WaveTables tables;
  return tables;
}

WaveTables::WaveTables() {
  for (int i = 0; i < WaveTable::kEntries; ++i) {
    tables_[kSine].entries_[i] = toFiveDecimals(sineEntry(i));
    tables_[kSquare].entries_[i] = static_cast<float>(squareEntry(i));
    tables_[kRisingSaw].entries_[i] = toFiveDecimals(risingSawEntry(i));
    tables_[kFallingSaw].entries_[i] = toFiveDecimals(1.0 - risingSawEntry(i));
    tables_[kTriangle].entries_[i] = toFiveDecimals(triangleEntry(i));
  }
}

}  // namespace ringwarp
