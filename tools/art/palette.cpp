#include "tools/art/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace art {

namespace {

// Green weighs most and blue least in how far apart two colours look.
constexpr int kWeight[3] = {3, 4, 2};

std::uint32_t key(const Rgb& c) { return std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | c.blue; }
int channel(const Rgb& c, int k) { return k == 0 ? c.red : k == 1 ? c.green : c.blue; }

int distance(const Rgb& a, const Rgb& b) {
  int sum = 0;
  for (int k = 0; k < 3; ++k) {
    int d = channel(a, k) - channel(b, k);
    sum += kWeight[k] * d * d;
  }
  return sum;
}

struct Entry {
  Rgb colour;
  double weight;  // square root of the pixel count: small details are not crowded out by flat areas
};

struct Box {
  std::size_t begin, end;  // range of the entry list
  double error = 0;        // weighted squared distance of the members from their mean
  int axis = 0;            // channel with the largest spread
};

struct Mean {
  double sum[3] = {0, 0, 0};
  double weight = 0;
  void add(const Entry& e) {
    for (int k = 0; k < 3; ++k) sum[k] += e.weight * channel(e.colour, k);
    weight += e.weight;
  }
  Rgb colour() const {
    auto round = [&](int k) { return std::uint8_t(std::clamp(std::lround(sum[k] / weight), 0L, 255L)); };
    return Rgb{round(0), round(1), round(2)};
  }
};

void measure(Box& box, const std::vector<Entry>& entries) {
  Mean mean;
  for (std::size_t i = box.begin; i < box.end; ++i) mean.add(entries[i]);
  double centre[3], spread[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) centre[k] = mean.sum[k] / mean.weight;
  for (std::size_t i = box.begin; i < box.end; ++i)
    for (int k = 0; k < 3; ++k) {
      double d = channel(entries[i].colour, k) - centre[k];
      spread[k] += entries[i].weight * kWeight[k] * d * d;
    }
  box.error = spread[0] + spread[1] + spread[2];
  box.axis = int(std::max_element(spread, spread + 3) - spread);
}

}  // namespace

Palette buildPalette(const std::vector<const RgbImage*>& images, bool keyWhite) {
  std::map<std::uint32_t, std::uint32_t> counts;  // ordered: the result does not depend on hashing
  for (const RgbImage* image : images)
    for (const Rgb& p : image->pixels)
      if (p != kBlack && p != kWhite) ++counts[key(p)];
  std::vector<Entry> entries;
  entries.reserve(counts.size());
  for (auto [k, n] : counts)
    entries.push_back({Rgb{std::uint8_t(k >> 16), std::uint8_t(k >> 8), std::uint8_t(k)}, std::sqrt(double(n))});

  std::size_t wanted = keyWhite ? 254 : 255;
  std::vector<Box> boxes;
  if (!entries.empty()) {
    boxes.push_back({0, entries.size()});
    measure(boxes.back(), entries);
  }
  while (boxes.size() < wanted) {
    auto worst =
        std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.error < b.error; });
    if (worst == boxes.end() || worst->end - worst->begin < 2 || worst->error <= 0) break;
    Box box = *worst;
    int axis = box.axis;
    std::stable_sort(entries.begin() + std::ptrdiff_t(box.begin), entries.begin() + std::ptrdiff_t(box.end),
                     [axis](const Entry& a, const Entry& b) {
                       int ca = channel(a.colour, axis), cb = channel(b.colour, axis);
                       return ca != cb ? ca < cb : key(a.colour) < key(b.colour);
                     });
    double total = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) total += entries[i].weight;
    double running = 0;
    std::size_t split = box.begin + 1;
    for (std::size_t i = box.begin; i < box.end - 1; ++i) {
      running += entries[i].weight;
      split = i + 1;
      if (running >= total / 2) break;
    }
    Box lower{box.begin, split}, upper{split, box.end};
    measure(lower, entries);
    measure(upper, entries);
    *worst = lower;
    boxes.push_back(upper);
  }

  std::vector<Rgb> centres;
  for (const Box& box : boxes) {
    Mean mean;
    for (std::size_t i = box.begin; i < box.end; ++i) mean.add(entries[i]);
    centres.push_back(mean.colour());
  }
  // Refining passes: each entry moves to the mean of the colours that map to it.
  for (int pass = 0; pass < 6 && !centres.empty(); ++pass) {
    std::vector<Mean> means(centres.size());
    for (const Entry& e : entries) {
      std::size_t best = 0;
      int bestDistance = distance(e.colour, centres[0]);
      for (std::size_t c = 1; c < centres.size(); ++c) {
        int d = distance(e.colour, centres[c]);
        if (d < bestDistance) bestDistance = d, best = c;
      }
      means[best].add(e);
    }
    for (std::size_t c = 0; c < centres.size(); ++c)
      if (means[c].weight > 0) centres[c] = means[c].colour();
  }
  for (Rgb& c : centres)
    if (c == kWhite) c = Rgb{254, 254, 254};
  std::sort(centres.begin(), centres.end(), [](const Rgb& a, const Rgb& b) {
    int la = 2 * a.red + 5 * a.green + a.blue, lb = 2 * b.red + 5 * b.green + b.blue;
    return la != lb ? la < lb : key(a) < key(b);
  });

  Palette palette{};
  palette.fill(kBlack);
  for (std::size_t i = 0; i < centres.size(); ++i) palette[1 + i] = centres[i];
  if (keyWhite) palette[255] = kWhite;
  return palette;
}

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
    if (found == nearest.end()) {
      int best = -1, bestDistance = 0;
      for (int c = 0; c < 256; ++c) {
        if (palette[c] == kWhite) continue;
        int d = distance(p, palette[c]);
        if (best < 0 || d < bestDistance) best = c, bestDistance = d;
      }
      found = nearest.emplace(key(p), std::uint8_t(best)).first;
    }
    out.indices[i] = found->second;
  }
  return out;
}

}  // namespace art
