// What the probe's panel must look like: the test bitmaps put together by hand for the pictures a
// test expects, with the text areas marked loose (there the font renderer decides), and the
// comparison of a panel read back from a window with it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/toolkit/probe_layout.h"
#include "tests/toolkit/test_art.h"

namespace toolkit_probe {

struct Pictures {
  int32_t knobImage = 0;
  int32_t columnPicture = 0;
  int32_t rowPicture = 0;
  bool toggleOn = false;
  bool pulseOn = false;
  int32_t digits[kDigitCount] = {0, 5, 0, 0, 0, 0};
  // The handle's top-left corner in the panel; at the minimum the circle of radius
  // r = (40 − 2 × 5) / 2 = 15 puts it at (trunc(15 − 15 × 0.7071), trunc(15 + 15 × 0.7071)).
  int32_t handleX = kHandleKnobBox.left + 4;
  int32_t handleY = kHandleKnobBox.top + 25;
  int32_t faderTop = kFaderLower;
  bool twoStateOn = false;
  int32_t stepRow = 0;
  int32_t meterImage = 0;
  bool ownButtonOn = false;
  bool outsideButtonOn = false;
};

struct Expectation {
  zel::platform::Image image;
  std::vector<bool> loose;  // per pixel: text, compared loosely
};

inline void paste(zel::platform::Image& image, const Box& box, int32_t pictureNumber, int32_t sourceX,
                  int32_t sourceY) {
  const toolkit_art::Picture& picture = *toolkit_art::picture(pictureNumber);
  for (int32_t y = 0; y < box.height(); ++y)
    for (int32_t x = 0; x < box.width(); ++x)
      if (image.contains(box.left + x, box.top + y) && sourceX + x < picture.width && sourceY + y < picture.height)
        image.at(box.left + x, box.top + y) = toolkit_art::pixel(picture, sourceX + x, sourceY + y);
}

inline Expectation expectedPanel(const Pictures& p) {
  using namespace toolkit_art;
  Expectation e;
  e.image = zel::platform::Image(kEditorWidth, kEditorHeight);
  e.loose.assign(e.image.pixels.size(), false);
  paste(e.image, Box{0, 0, kEditorWidth, kEditorHeight}, kBackdrop, 0, 0);
  paste(e.image, kKnobBox, kKnobStrip, 0, p.knobImage * kKnobImageHeight);
  paste(e.image, kColumnBox, kColumnStrip, 0, p.columnPicture * kColumnPictureHeight);
  paste(e.image, kRowBox, kRowStrip, 0, p.rowPicture * kRowPictureHeight);
  paste(e.image, kToggleBox, kToggleStrip, 0, p.toggleOn ? kButtonOnRow : 0);
  paste(e.image, kPulseBox, kPulseStrip, 0, p.pulseOn ? kButtonOnRow : 0);
  for (const Box& text : {kFrequencyBox, kValueTextBox})
    for (int32_t y = text.top; y < text.bottom; ++y)
      for (int32_t x = text.left; x < text.right; ++x) e.loose[static_cast<size_t>(y) * kEditorWidth + x] = true;
  for (int32_t i = 0; i < kDigitCount; ++i)
    paste(e.image, Box{kDigitX[i], kDigitY, kDigitX[i] + kDigitWidth, kDigitY + kDigitHeight}, kDigitStrip,
          p.digits[i] * kDigitWidth, 0);
  const Picture& handle = *picture(kHandle);
  for (int32_t y = 0; y < handle.height; ++y)
    for (int32_t x = 0; x < handle.width; ++x)
      if (handle.index(x, y) != kWhiteIndex) e.image.at(p.handleX + x, p.handleY + y) = pixel(handle, x, y);
  paste(e.image, Box{kFaderBox.left, p.faderTop, kFaderBox.left + 16, p.faderTop + 8}, kFaderHandle, 0, 0);
  paste(e.image, kTwoStateBox, kTwoState, 0, p.twoStateOn ? 20 : 0);
  paste(e.image, kStepBox, kStepStrip, 0, p.stepRow);
  paste(e.image, kMeterBox, kMeterStrip, 0, p.meterImage * kMeterImageHeight);
  paste(e.image, kOwnButtonBox, kToggleStrip, 0, p.ownButtonOn ? kButtonOnRow : 0);
  paste(e.image, kOutsideButtonBox, kToggleStrip, 0, p.outsideButtonOn ? kButtonOnRow : 0);
  for (int32_t y = kFrameBox.top; y <= kFrameBox.bottom; ++y)
    for (int32_t x = kFrameBox.left; x <= kFrameBox.right; ++x) {
      const bool edge = x == kFrameBox.left || x == kFrameBox.right || y == kFrameBox.top || y == kFrameBox.bottom;
      e.image.at(x, y) = edge ? kFrameLine : kFrameInside;
    }
  paste(e.image, kGradientBox, kGradient, 0, 0);
  return e;
}

struct Difference {
  int32_t count = 0;  // pixels that differ outside the loose areas
  int32_t x = -1;     // the first of them
  int32_t y = -1;
  uint32_t actual = 0;
  uint32_t expected = 0;

  std::string describe() const {
    char text[160];
    std::snprintf(text, sizeof text, "%d pixels differ; the first at (%d, %d) is %06X where %06X belongs", count, x, y,
                  static_cast<unsigned>(actual), static_cast<unsigned>(expected));
    return text;
  }
};

inline Difference compare(const zel::platform::Image& actual, const Expectation& expected) {
  Difference d;
  if (actual.width != expected.image.width || actual.height != expected.image.height) {
    d.count = -1;
    return d;
  }
  for (int32_t y = 0; y < actual.height; ++y)
    for (int32_t x = 0; x < actual.width; ++x) {
      const size_t i = static_cast<size_t>(y) * actual.width + x;
      if (expected.loose[i] || actual.pixels[i] == expected.image.pixels[i]) continue;
      if (d.count++ == 0) {
        d.x = x;
        d.y = y;
        d.actual = actual.pixels[i];
        d.expected = expected.image.pixels[i];
      }
    }
  return d;
}

// How many pixels of the box come near the colour (every channel within the tolerance).
inline int32_t pixelsNear(const zel::platform::Image& image, const Box& box, uint32_t colour, int32_t tolerance) {
  auto near = [tolerance](uint32_t a, uint32_t b) {
    return (a > b ? a - b : b - a) <= static_cast<uint32_t>(tolerance);
  };
  int32_t count = 0;
  for (int32_t y = box.top; y < box.bottom; ++y)
    for (int32_t x = box.left; x < box.right; ++x) {
      const uint32_t p = image.at(x, y);
      if (near(p >> 16 & 0xFF, colour >> 16 & 0xFF) && near(p >> 8 & 0xFF, colour >> 8 & 0xFF) &&
          near(p & 0xFF, colour & 0xFF))
        ++count;
    }
  return count;
}

}  // namespace toolkit_probe
