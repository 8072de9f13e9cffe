// Pictures in memory and as Windows bitmap files (BITMAPINFOHEADER, uncompressed, bottom-up):
// true-colour pictures are written with 24 bits per pixel, palette pictures with 8 bits and a
// colour table of 256 entries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace art {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
// Pure white is the key colour: a keyed copy lets the screen show through wherever it is, so
// opaque artwork never contains it and masks use it for their transparent part.
inline constexpr Rgb kWhite{255, 255, 255};

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row from the top

  RgbImage() = default;
  RgbImage(int w, int h, Rgb fill = kBlack) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  Rgb& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
  const Rgb& at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
  // Copies `source` to (x, y); what falls outside this image is left out.
  void paste(const RgbImage& source, int x, int y);
  // The area at (x, y) of the size; black where it lies outside this image.
  RgbImage crop(int x, int y, int w, int h) const;
};

using Palette = std::array<Rgb, 256>;

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;  // row by row from the top
  Palette palette{};

  RgbImage toRgb() const;
};

// A bitmap file as read back: size, depth, colour table (8-bit files) and the pixels.
struct BitmapFile {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::vector<Rgb> colourTable;       // 256 entries for 8-bit files, empty for 24-bit ones
  std::vector<std::uint8_t> indices;  // 8-bit files: palette index per pixel, from the top
  RgbImage image;                     // every file: the colour of each pixel
};

std::vector<std::uint8_t> encodeBitmap(const RgbImage& image);
std::vector<std::uint8_t> encodeBitmap(const IndexedImage& image);
// Reads an uncompressed 8- or 24-bit bitmap with a BITMAPINFOHEADER; nothing for anything else.
std::optional<BitmapFile> decodeBitmap(const std::vector<std::uint8_t>& in);

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path);

}  // namespace art
