#include "tests/support/artwork_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

#include "platform/system.h"
#include "tools/art/image.h"

namespace zel::test {

const platform::Image& artworkBitmap(const std::string& product, int32_t number) {
  static std::map<std::pair<std::string, int32_t>, platform::Image> loaded;
  const auto key = std::make_pair(product, number);
  auto found = loaded.find(key);
  if (found != loaded.end()) return found->second;
  namespace fs = std::filesystem;
  const fs::path file = fs::path(platform::executablePath()).parent_path().parent_path() / "art" / product /
                        (std::to_string(number) + ".bmp");
  platform::Image image;
  const auto bytes = art::readFile(file.string());
  const auto decoded = bytes ? art::decodeBitmap(*bytes) : std::nullopt;
  if (decoded) {
    image = platform::Image(decoded->image.width, decoded->image.height);
    for (int32_t y = 0; y < image.height; ++y)
      for (int32_t x = 0; x < image.width; ++x) {
        const art::Rgb c = decoded->image.at(x, y);
        image.at(x, y) = platform::pixelOf(c.red, c.green, c.blue);
      }
  } else {
    ADD_FAILURE() << "cannot read " << file.string();
  }
  return loaded.emplace(key, image).first->second;
}

platform::Image readPicture(const std::string& path) {
  platform::Image image;
  std::string error;
  EXPECT_TRUE(platform::readPng(path, image, error)) << path << ": " << error;
  return image;
}

void pastePicture(platform::Image& onto, const platform::Image& from, int32_t fromX, int32_t fromY, int32_t width,
                  int32_t height, int32_t x, int32_t y) {
  for (int32_t row = 0; row < height; ++row)
    for (int32_t column = 0; column < width; ++column)
      if (from.contains(fromX + column, fromY + row) && onto.contains(x + column, y + row))
        onto.at(x + column, y + row) = from.at(fromX + column, fromY + row);
}

std::string pictureDifferences(const platform::Image& shown, const platform::Image& expected) {
  if (shown.width != expected.width || shown.height != expected.height)
    return "size " + std::to_string(shown.width) + "x" + std::to_string(shown.height);
  int32_t count = 0;
  std::string first;
  for (int32_t y = 0; y < shown.height; ++y)
    for (int32_t x = 0; x < shown.width; ++x)
      if (shown.at(x, y) != expected.at(x, y) && count++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, " first at (%d, %d): %06x instead of %06x", x, y, shown.at(x, y),
                      expected.at(x, y));
        first = text;
      }
  return count == 0 ? "" : std::to_string(count) + " pixels differ;" + first;
}

int32_t pixelsFarApart(const platform::Image& a, const platform::Image& b, int most) {
  int32_t count = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
    const uint32_t p = a.pixels[i], q = b.pixels[i];
    const int largest = std::max({std::abs(platform::pixelRed(p) - platform::pixelRed(q)),
                                  std::abs(platform::pixelGreen(p) - platform::pixelGreen(q)),
                                  std::abs(platform::pixelBlue(p) - platform::pixelBlue(q))});
    if (largest > most) ++count;
  }
  return count;
}

}  // namespace zel::test
