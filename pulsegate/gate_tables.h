// GateTables: the gate's four waveforms, one cycle each in 3600 steps of 0.1 degree, as gains
// 0..1 rounded to five decimal places. Entries 3600 to 3607 lie past the end of the cycle and
// continue each waveform's last value. Shared by every instance of the library; built once,
// read only afterwards.
#pragma once

#include <array>

#include "pulsegate/gate_choices.h"

namespace pulsegate {

class GateTables {
 public:
  static constexpr int kCycleSteps = 3600;  // entries per cycle: one per 0.1 degree
  static constexpr int kEntries = 3608;

  static const GateTables& instance();

  // The first of the waveform's kEntries gains.
  const float* operator[](Waveform waveform) const { return tables_[static_cast<int>(waveform)].data(); }

 private:
  GateTables();
  std::array<std::array<float, kEntries>, kWaveformCount> tables_;
};

}  // namespace pulsegate
