// The toolkit's small value types: rectangles and points in pixels of the panel window's client
// area, and colours.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "toolkit/panel_layout.h"

struct PixelPoint {
  int32_t x = 0;
  int32_t y = 0;

  PixelPoint() = default;
  PixelPoint(int32_t x, int32_t y) : x(x), y(y) {}
};

// Right and bottom lie just outside the area a copy of this width and height draws.
struct PixelRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  PixelRect() = default;
  PixelRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
      : left(left), top(top), right(right), bottom(bottom) {}

  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  // The test includes the right and bottom edges.
  bool contains(const PixelPoint& point) const {
    return left <= point.x && point.x <= right && top <= point.y && point.y <= bottom;
  }
  PixelRect moved(int32_t dx, int32_t dy) const { return PixelRect(left + dx, top + dy, right + dx, bottom + dy); }
};

struct RgbColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t spare = 0;  // never reaches the window system

  RgbColour() = default;
  RgbColour(uint8_t red, uint8_t green, uint8_t blue) : red(red), green(green), blue(blue) {}

  zel::platform::Colour value() const { return zel::platform::rgb(red, green, blue); }
};

// A rectangle and a colour of a panel's layout header.
inline PixelRect pixelRect(const panel::Rect& r) { return PixelRect(r.left, r.top, r.right, r.bottom); }
inline RgbColour rgbColour(const panel::Colour& c) {
  return RgbColour(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green), static_cast<uint8_t>(c.blue));
}
