#include "tools/art/palette.h"

#include <cstdint>
#include <unordered_map>

namespace art {

namespace {

constexpr int kWeight[3] = {3, 4, 2};

std::uint32_t key(const Rgb& c) { return std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | c.blue; }

int distance(const Rgb& a, const Rgb& b) {
  const int d[3] = {a.red - b.red, a.green - b.green, a.blue - b.blue};
  return kWeight[0] * d[0] * d[0] + kWeight[1] * d[1] * d[1] + kWeight[2] * d[2] * d[2];
}

int nearestEntry(const Rgb& colour, const Palette& palette) {
  int best = -1, bestDistance = 0;
  for (int c = 0; c < 256; ++c) {
    if (palette[c] == kWhite) continue;
    int d = distance(colour, palette[c]);
    if (best < 0 || d < bestDistance) best = c, bestDistance = d;
  }
  return best;
}

}  // namespace

IndexedImage quantise(const RgbImage& image, const Palette& palette, bool keyWhite) {
  IndexedImage out;
  out.width = image.width;
  out.height = image.height;
  out.palette = palette;
  out.indices.resize(image.pixels.size());
  std::unordered_map<std::uint32_t, std::uint8_t> nearest;
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const Rgb& p = image.pixels[i];
    if (keyWhite && p == kWhite) {
      out.indices[i] = 255;
      continue;
    }
    auto found = nearest.find(key(p));
    if (found == nearest.end()) found = nearest.emplace(key(p), std::uint8_t(nearestEntry(p, palette))).first;
    out.indices[i] = found->second;
  }
  return out;
}

int distanceToTable(const Rgb& colour, const Palette& palette, bool keyWhite) {
  if (keyWhite && colour == kWhite) return 0;
  return distance(colour, palette[std::size_t(nearestEntry(colour, palette))]);
}

}  // namespace art
