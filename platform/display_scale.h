// The scale an editor is shown at: device pixels per unit of its own geometry, 1, 1.5 or 2, kept
// in halves so that every position in units falls on a whole device pixel. Position u lies at
// device pixel floor((u × halves + 1) / 2), a half rounded up; device pixel d belongs to unit
// floor(2d / halves), so a point at the device pixel of a position is that position again.
// Bitmaps drawn at a scale hold their pictures in cells: a cell of w × h units is
// toDevice(w) × toDevice(h) device pixels, and a position in the bitmap maps cell by cell. The
// editors' window system and the art generator both go by these rules; it includes nothing.
#pragma once

#include <cstdint>

namespace zel::platform {

struct DisplayScale {
  int32_t halves = 2;

  constexpr double factor() const { return halves / 2.0; }
  constexpr bool isOne() const { return halves == 2; }
  friend constexpr bool operator==(DisplayScale, DisplayScale) = default;
};

inline constexpr DisplayScale kScaleOne{2};
inline constexpr DisplayScale kScaleOneAndAHalf{3};
inline constexpr DisplayScale kScaleTwo{4};
// The scales there are art for, smallest first.
inline constexpr DisplayScale kScales[] = {kScaleOne, kScaleOneAndAHalf, kScaleTwo};

namespace scale_rules {
constexpr int64_t floorDivide(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}
}  // namespace scale_rules

constexpr int32_t toDevice(int32_t units, DisplayScale scale) {
  return static_cast<int32_t>(scale_rules::floorDivide(int64_t{units} * scale.halves + 1, 2));
}
constexpr int32_t toUnits(int32_t device, DisplayScale scale) {
  return static_cast<int32_t>(scale_rules::floorDivide(2 * int64_t{device}, scale.halves));
}
// A position in a bitmap of cells `cell` units wide (or high), on the device.
constexpr int32_t toDeviceInCells(int32_t units, int32_t cell, DisplayScale scale) {
  if (cell <= 0) return toDevice(units, scale);
  const int64_t index = scale_rules::floorDivide(units, cell);
  return static_cast<int32_t>(index * toDevice(cell, scale) +
                              toDevice(static_cast<int32_t>(units - index * cell), scale));
}

// The scale of the three nearest to a factor (ties go to the smaller).
constexpr DisplayScale nearestScale(double factor) {
  DisplayScale best = kScaleOne;
  for (DisplayScale scale : kScales) {
    const double distance = factor > scale.factor() ? factor - scale.factor() : scale.factor() - factor;
    const double bestDistance = factor > best.factor() ? factor - best.factor() : best.factor() - factor;
    if (distance < bestDistance) best = scale;
  }
  return best;
}

static_assert(toDevice(1, kScaleOneAndAHalf) == 2 && toDevice(3, kScaleOneAndAHalf) == 5 &&
              toDevice(4, kScaleTwo) == 8);
static_assert(toUnits(toDevice(7, kScaleOneAndAHalf), kScaleOneAndAHalf) == 7 && toUnits(-1, kScaleTwo) == -1);
static_assert(toDeviceInCells(51 + 26, 51, kScaleOneAndAHalf) == 77 + 39);

}  // namespace zel::platform
