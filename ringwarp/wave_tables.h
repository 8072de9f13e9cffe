// The five waveform tables of Ringwarp: sine, square, rising saw, falling saw and triangle, each
// one period of values 0 .. 1 in steps of a tenth of a degree. The sine table is also the carrier
// of both channels (as a cosine: entry 0 is 1).
//
// Entry i stands for the phase i/10 degrees; entries 0 .. 3599 are one period and the eight
// entries after it continue each rule, so a table has 3608 entries. The tables are built once for
// the library and only read afterwards.
#pragma once

#include <array>
#include <cstdint>

namespace ringwarp {

// The LFO's waveform numbers, in the order of its selector.
enum Waveform : int32_t { kSine = 0, kSquare, kRisingSaw, kFallingSaw, kTriangle, kWaveformCount };

class WaveTable {
 public:
  static constexpr int kEntries = 3608;

  // The value at a phase in degrees, which must lie in [0, 360): entry trunc(phase x 10). The
  // product of a float below 360 and 10 rounds to at most 3599.99976, so the entry is 0 .. 3599.
  float at(float degrees) const { return entries_[static_cast<int>(degrees * 10.0f)]; }

  float entry(int index) const { return entries_[index]; }

 private:
  friend class WaveTables;
  std::array<float, kEntries> entries_{};
};

class WaveTables {
 public:
  // Built on first use; the effect's constructor asks for it, so no audio call builds it.
  static const WaveTables& instance();

  const WaveTable& operator[](int32_t waveform) const { return tables_[waveform]; }
  const WaveTable& sine() const { return tables_[kSine]; }

 private:
  WaveTables();
  std::array<WaveTable, kWaveformCount> tables_;
};

}  // namespace ringwarp
