// Writes the toolkit probe's test bitmaps (tests/toolkit/test_art.h) as bitmap files into the
// folder given, with the artwork tools' bitmap writer: 8-bit files with the shared colour table and
// one 24-bit file.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/toolkit/test_art.h"
#include "tools/art/image.h"

namespace {

art::Rgb rgbOf(uint32_t colour) {
  return art::Rgb{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour)};
}

std::vector<uint8_t> bitmapFile(const toolkit_art::Picture& picture) {
  if (picture.bitsPerPixel != 8) {
    art::RgbImage image(picture.width, picture.height);
    for (int32_t y = 0; y < picture.height; ++y)
      for (int32_t x = 0; x < picture.width; ++x) image.at(x, y) = rgbOf(picture.trueColour(x, y));
    return art::encodeBitmap(image);
  }
  art::IndexedImage image;
  image.width = picture.width;
  image.height = picture.height;
  for (size_t i = 0; i < image.palette.size(); ++i)
    image.palette[i] = rgbOf(toolkit_art::paletteColour(static_cast<uint8_t>(i)));
  for (int32_t y = 0; y < picture.height; ++y)
    for (int32_t x = 0; x < picture.width; ++x) image.indices.push_back(picture.index(x, y));
  return art::encodeBitmap(image);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_test_art FOLDER\n");
    return 2;
  }
  for (const toolkit_art::Picture& picture : toolkit_art::kPictures) {
    const std::string path = std::string(argv[1]) + "/test_art_" + std::to_string(picture.number) + ".bmp";
    if (!art::writeFile(path, bitmapFile(picture))) {
      std::fprintf(stderr, "make_test_art: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
