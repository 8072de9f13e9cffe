// The test bitmaps of the toolkit probe, as pixel functions: the build-time program writes them as
// bitmap files and the tests compute from the same functions what a correct copy shows. Every
// 8-bit picture uses one colour table in which only entry 255 is pure white.
#pragma once

#include <cstdint>

namespace toolkit_art {

constexpr uint8_t kWhiteIndex = 255;

// 0x00RRGGBB of a table entry; no entry but the last is white.
constexpr uint32_t paletteColour(uint8_t index) {
  if (index == kWhiteIndex) return 0xFFFFFFu;
  const uint32_t red = (index * 37u + 11u) % 250u;
  const uint32_t green = (index * 73u + 29u) % 250u;
  const uint32_t blue = (index * 151u + 57u) % 250u;
  return red << 16 | green << 8 | blue;
}

struct Picture {
  int32_t number;  // resource number
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;  // 8: index() through the table; 24: trueColour()
  uint8_t (*index)(int32_t x, int32_t y);
  uint32_t (*trueColour)(int32_t x, int32_t y);
};

// The panel behind everything: a pattern that shows any misplaced copy.
constexpr uint8_t backdropIndex(int32_t x, int32_t y) { return static_cast<uint8_t>(64 + (x / 4 + 3 * (y / 4)) % 64); }
// Ten knob images of 40 × 40, image k in colour 1 + k with a diagonal hatch.
constexpr uint8_t knobIndex(int32_t x, int32_t y) { return (x + y) % 7 == 0 ? 200 : static_cast<uint8_t>(1 + y / 40); }
// Three pictures of 60 rows with three buttons of 20 rows; picture k lights button k.
constexpr uint8_t columnIndex(int32_t x, int32_t y) {
  const int32_t picture = y / 60;
  const int32_t button = (y % 60) / 20;
  if (x < 2 || x > 27 || (y % 20) < 2) return 41;  // frame
  return static_cast<uint8_t>(button == picture ? 30 + picture : 40);
}
// Four pictures of 20 rows with four buttons of 20 columns; picture k lights button k.
constexpr uint8_t rowIndex(int32_t x, int32_t y) {
  const int32_t picture = y / 20;
  const int32_t button = x / 20;
  if ((x % 20) < 2 || (y % 20) < 2) return 43;
  return static_cast<uint8_t>(button == picture ? 34 + picture : 42);
}
// Off above (rows 0 to 15), on below; the two buttons have their own colours.
constexpr uint8_t toggleIndex(int32_t x, int32_t y) { return (x / 5 + y / 4) % 2 == 0 ? (y < 16 ? 50 : 51) : 49; }
constexpr uint8_t pulseIndex(int32_t x, int32_t y) { return (x / 5 + y / 4) % 2 == 0 ? (y < 16 ? 52 : 53) : 48; }
// The digits 0 to 9, 7 × 19 each: digit d in colour 100 + d with a stripe that tells them apart.
constexpr uint8_t digitIndex(int32_t x, int32_t y) {
  const int32_t digit = x / 7;
  return y % 10 == digit % 10 ? 99 : static_cast<uint8_t>(100 + digit);
}
// A 10 × 10 handle: a diamond, pure white around it.
constexpr uint8_t handleIndex(int32_t x, int32_t y) {
  const int32_t dx = 2 * x - 9 < 0 ? 9 - 2 * x : 2 * x - 9;
  const int32_t dy = 2 * y - 9 < 0 ? 9 - 2 * y : 2 * y - 9;
  return dx + dy > 10 ? kWhiteIndex : static_cast<uint8_t>(dx + dy > 6 ? 70 : 71);
}
constexpr uint8_t faderIndex(int32_t x, int32_t y) {
  return y == 3 || y == 4 ? 73 : static_cast<uint8_t>(72 + (x % 2) * 2);
}
// 20 × 40: off above, on below.
constexpr uint8_t twoStateIndex(int32_t x, int32_t y) { return (x + y) % 5 == 0 ? 77 : (y < 20 ? 75 : 76); }
// Three pictures of 16 rows.
constexpr uint8_t stepIndex(int32_t x, int32_t y) { return x < 3 ? 81 : static_cast<uint8_t>(82 + y / 16); }
// Five images of 12 rows.
constexpr uint8_t meterIndex(int32_t x, int32_t y) { return x == y % 12 ? 89 : static_cast<uint8_t>(90 + y / 12); }
constexpr uint8_t whiteIndex(int32_t, int32_t) { return kWhiteIndex; }
// A true-colour picture: a gradient with no table.
constexpr uint32_t gradientColour(int32_t x, int32_t y) {
  return static_cast<uint32_t>(x * 15) << 16 | static_cast<uint32_t>(y * 30) << 8 | static_cast<uint32_t>(255 - x * 7);
}

enum Number : int32_t {
  kBackdrop = 1000,
  kKnobStrip = 1001,
  kColumnStrip = 1002,
  kRowStrip = 1003,
  kToggleStrip = 1004,
  kPulseStrip = 1005,
  kDigitStrip = 1006,
  kHandle = 1007,
  kFaderHandle = 1008,
  kTwoState = 1009,
  kStepStrip = 1010,
  kMeterStrip = 1011,
  kAllWhite = 1012,
  kGradient = 1013,
};

constexpr Picture kPictures[] = {
    {kBackdrop, 300, 200, 8, backdropIndex, nullptr}, {kKnobStrip, 40, 400, 8, knobIndex, nullptr},
    {kColumnStrip, 30, 180, 8, columnIndex, nullptr}, {kRowStrip, 80, 80, 8, rowIndex, nullptr},
    {kToggleStrip, 20, 32, 8, toggleIndex, nullptr},  {kPulseStrip, 20, 32, 8, pulseIndex, nullptr},
    {kDigitStrip, 70, 19, 8, digitIndex, nullptr},    {kHandle, 10, 10, 8, handleIndex, nullptr},
    {kFaderHandle, 16, 8, 8, faderIndex, nullptr},    {kTwoState, 20, 40, 8, twoStateIndex, nullptr},
    {kStepStrip, 20, 48, 8, stepIndex, nullptr},      {kMeterStrip, 20, 60, 8, meterIndex, nullptr},
    {kAllWhite, 12, 12, 8, whiteIndex, nullptr},      {kGradient, 16, 8, 24, nullptr, gradientColour},
};

constexpr const Picture* picture(int32_t number) {
  for (const Picture& p : kPictures)
    if (p.number == number) return &p;
  return nullptr;
}

// What the picture shows at (x, y), as 0x00RRGGBB.
constexpr uint32_t pixel(const Picture& p, int32_t x, int32_t y) {
  return p.bitsPerPixel == 24 ? p.trueColour(x, y) : paletteColour(p.index(x, y));
}

}  // namespace toolkit_art
