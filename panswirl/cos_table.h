// CosTable: one period of a raised cosine in 512 steps, 0 at entry 0 and 1 at entry 256.
// Shared by every instance of the library; built once, read only afterwards.
#pragma once

#include <array>
#include <atomic>

namespace panswirl {

class CosTable {
 public:
  static constexpr int kSize = 512;

  // Built by the first call, on the calling thread: the effect's constructor makes that call, so
  // that no audio call builds the table.
  static const CosTable& instance();
  // Whether the first call has been made. [any thread]
  static bool exists();

  // Entry i modulo 512 and the one after it: the oscillator's position may pass either end by
  // up to one step.
  const float* pairAt(int i) const { return &entries_[static_cast<unsigned>(i) & (kSize - 1)]; }

 private:
  CosTable();
  // One entry more than the period: a copy of entry 0, so that the pair at entry 511 reads
  // straight on.
  std::array<float, kSize + 1> entries_;
  static std::atomic<bool> built_;
};

}  // namespace panswirl
