// Pixels read back from a window, and PNG files of them. The same code writes and reads PNG in
// both builds (zlib for the compression; no other library), so zelhost.exe and zelhost make the
// same files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::platform {

// An opaque picture, top row first; each pixel 0x00RRGGBB.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  Image() = default;
  Image(int32_t w, int32_t h, uint32_t fill = 0)
      : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
  uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
  bool contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // The part of the image at (x, y) of the size; pixels outside the image read as 0.
  Image crop(int32_t x, int32_t y, int32_t cropWidth, int32_t cropHeight) const {
    Image part(cropWidth, cropHeight);
    for (int32_t row = 0; row < cropHeight; ++row)
      for (int32_t column = 0; column < cropWidth; ++column)
        if (contains(x + column, y + row)) part.at(column, row) = at(x + column, y + row);
    return part;
  }
};

constexpr uint32_t pixelOf(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}
constexpr uint8_t pixelRed(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 16); }
constexpr uint8_t pixelGreen(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 8); }
constexpr uint8_t pixelBlue(uint32_t pixel) { return static_cast<uint8_t>(pixel); }

// Writes an 8-bit RGB PNG; on failure returns false and says why in `error`.
bool writePng(const std::string& path, const Image& image, std::string& error);
// Reads an 8-bit non-interlaced RGB or RGBA PNG (alpha is dropped), as writePng and most tools
// make them.
bool readPng(const std::string& path, Image& image, std::string& error);

}  // namespace zel::platform
