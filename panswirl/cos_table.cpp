#include "panswirl/cos_table.h"

#include <cmath>

namespace panswirl {

std::atomic<bool> CosTable::built_{false};

const CosTable& CosTable::instance() {
  static const CosTable table;
  return table;
}

bool CosTable::exists() { return built_.load(); }

// 0.0122718 stands for 2 pi / 512, as the table has always been built.
CosTable::CosTable() {
  for (int i = 0; i < kSize; ++i) {
    const float angle = static_cast<float>(i) * 0.0122718f;
    entries_[i] = static_cast<float>(0.5 * (1.0 - std::cos(static_cast<double>(angle))));
  }
  entries_[kSize] = entries_[0];
  built_.store(true);
}

}  // namespace panswirl
