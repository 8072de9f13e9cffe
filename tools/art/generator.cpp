// zel_artgen: draws the bitmaps of one plug-in library and writes them as Windows bitmap files.
//
//   zel_artgen PRODUCT OUTDIR [--preview DIR]
//
// PRODUCT is filtrix, ringwarp or pulsegate. OUTDIR receives, for every bitmap, <number>.bmp (the
// editor's own size, the library's resource) and <number>@1.5x.bmp and <number>@2x.bmp (the same
// recipe drawn at the scale), the 8-bit ones in the product's fixed colour table, bitmaps.txt,
// their resource numbers one a line (the build makes the library's resources from it), cells.inc,
// the size in units of the pictures in each bitmap, from which the native library maps positions
// in its scaled bitmaps (platform/display_scale.h), and text.png, white where the panel as the
// editor shows it has text (the art's, and the editor's own in the art's font), for the tests
// that compare panels drawn at different scales outside text. With --preview, DIR also receives a
// PNG of every bitmap and panel as stored, to look at. The output depends on nothing but this
// program and the font files: the same bytes on every run.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/art/artwork.h"
#include "tools/art/drawing.h"
#include "tools/art/palette.h"

namespace {

using zel::platform::DisplayScale;

// The image as a PNG file, each pixel a square of enlargement × enlargement pixels.
bool writePreview(const art::RgbImage& image, int enlargement, const std::string& path) {
  const int width = image.width * enlargement, height = image.height * enlargement;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < width; ++x) {
      const art::Rgb& p = image.at(x / enlargement, y / enlargement);
      row[x] = std::uint32_t(p.red) << 16 | std::uint32_t(p.green) << 8 | p.blue;
    }
  }
  cairo_surface_mark_dirty(surface);
  bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

// "" at scale 1, "@1.5x" and "@2x" at the others: what a file name of the scale ends in.
std::string suffix(DisplayScale scale) {
  if (scale.isOne()) return "";
  return scale.halves % 2 == 0 ? "@" + std::to_string(scale.halves / 2) + "x"
                               : "@" + std::to_string(scale.halves / 2) + ".5x";
}

art::ProductArt drawProduct(const std::string& product, DisplayScale scale) {
  if (product == "filtrix") return art::filtrixArt(scale);
  if (product == "ringwarp") return art::ringwarpArt(scale);
  return art::pulsegateArt(scale);
}

// A colour of the editor-sized art this far from every entry of the fixed table (the weighted
// squared distance: about 22 steps of green alone) has no entry of its own: it would show as
// another colour. The scaled bitmaps come from the same shapes and take the entries nearest to
// their colours, which are purer in small details than at the editor's own size.
constexpr int kFarFromTable = 2000;

// True when every colour of the editor-sized 8-bit pictures has an entry near it; else says which
// colour has none, and which entries no bitmap of any scale uses, to give it one.
bool everyColourHasAnEntry(const std::string& product, const std::vector<art::ProductArt>& scales) {
  bool used[256] = {};
  for (const art::ProductArt& art : scales)
    for (const art::Picture& picture : art.pictures)
      if (picture.bitsPerPixel == 8)
        for (std::uint8_t index : art::quantise(picture.image, art.palette, art.masks).indices) used[index] = true;
  const art::ProductArt& unscaled = scales.front();
  for (const art::Picture& picture : unscaled.pictures) {
    if (picture.bitsPerPixel != 8) continue;
    for (std::size_t i = 0; i < picture.image.pixels.size(); ++i) {
      const art::Rgb& colour = picture.image.pixels[i];
      if (art::distanceToTable(colour, unscaled.palette, unscaled.masks) <= kFarFromTable) continue;
      std::string unused;
      for (int entry = 0; entry < 256; ++entry)
        if (!used[entry]) unused += (unused.empty() ? "" : ", ") + std::to_string(entry);
      std::fprintf(stderr,
                   "zel_artgen: %s bitmap %d: the colour (%d, %d, %d) at (%zu, %zu) has no entry near it in "
                   "%s/%s_palette.h; give it an entry no bitmap uses (%s), or the one of a colour it may replace\n",
                   product.c_str(), picture.number, colour.red, colour.green, colour.blue,
                   i % std::size_t(picture.image.width), i / std::size_t(picture.image.width), product.c_str(),
                   product.c_str(), unused.empty() ? "there is none" : unused.c_str());
      return false;
    }
  }
  return true;
}

// White where the two pictures differ, black elsewhere.
art::RgbImage differences(const art::RgbImage& a, const art::RgbImage& b) {
  art::RgbImage mask(a.width, a.height, art::kBlack);
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    if (a.pixels[i] != b.pixels[i]) mask.pixels[i] = art::kWhite;
  return mask;
}

// The cells of every bitmap, in units, as the rows of a C++ table.
std::string cellsText(const art::ProductArt& unscaled) {
  std::string text =
      "// Written by zel_artgen: {resource number, cell width, cell height} in units for every bitmap.\n";
  for (const art::Picture& picture : unscaled.pictures) {
    const int width = picture.cellWidth > 0 ? picture.cellWidth : picture.image.width;
    const int height = picture.cellHeight > 0 ? picture.cellHeight : picture.image.height;
    text +=
        "{" + std::to_string(picture.number) + ", " + std::to_string(width) + ", " + std::to_string(height) + "},\n";
  }
  return text;
}

bool write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  if (art::writeFile(path.string(), bytes)) return true;
  std::fprintf(stderr, "zel_artgen: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--preview")) {
    std::fprintf(stderr, "usage: zel_artgen filtrix|ringwarp|pulsegate OUTDIR [--preview DIR]\n");
    return 2;
  }
  std::string product = argv[1];
  std::filesystem::path outDir = argv[2];
  if (product != "filtrix" && product != "ringwarp" && product != "pulsegate") {
    std::fprintf(stderr, "zel_artgen: unknown product '%s'\n", product.c_str());
    return 2;
  }
  std::vector<art::ProductArt> scales;
  for (DisplayScale scale : zel::platform::kScales) scales.push_back(drawProduct(product, scale));
  if (!everyColourHasAnEntry(product, scales)) return 1;

  std::filesystem::create_directories(outDir);
  std::filesystem::path previewDir;
  if (argc == 5) {
    previewDir = argv[4];
    std::filesystem::create_directories(previewDir);
  }
  for (std::size_t s = 0; s < scales.size(); ++s) {
    const art::ProductArt& art = scales[s];
    const std::string end = suffix(zel::platform::kScales[s]);
    for (const art::Picture& picture : art.pictures) {
      std::vector<std::uint8_t> bytes;
      art::RgbImage stored;
      if (picture.bitsPerPixel == 24) {
        bytes = art::encodeBitmap(picture.image);
        stored = picture.image;
      } else {
        art::IndexedImage indexed = art::quantise(picture.image, art.palette, art.masks);
        bytes = art::encodeBitmap(indexed);
        stored = indexed.toRgb();
      }
      std::string name = std::to_string(picture.number) + end;
      if (!write(outDir / (name + ".bmp"), bytes)) return 1;
      // Small bitmaps are previewed enlarged, pixel for pixel.
      const int enlargement = std::max(1, 128 / std::max(stored.width, stored.height));
      if (!previewDir.empty() &&
          !writePreview(stored, enlargement, (previewDir / (product + "-" + name + ".png")).string())) {
        std::fprintf(stderr, "zel_artgen: cannot write the preview of %s\n", name.c_str());
        return 1;
      }
    }
    for (const auto& [name, picture] : art.previews) {
      if (previewDir.empty()) break;
      const art::RgbImage stored = art::quantise(picture, art.palette, art.masks).toRgb();
      if (!writePreview(stored, s == 0 ? 2 : 1, (previewDir / (product + "-" + name + end + ".png")).string())) {
        std::fprintf(stderr, "zel_artgen: cannot write the preview %s\n", name.c_str());
        return 1;
      }
    }
  }
  const std::string cells = cellsText(scales.front());
  if (!write(outDir / "cells.inc", std::vector<std::uint8_t>(cells.begin(), cells.end()))) return 1;
  std::string numbers;
  for (const art::Picture& picture : scales.front().pictures) numbers += std::to_string(picture.number) + "\n";
  if (!write(outDir / "bitmaps.txt", std::vector<std::uint8_t>(numbers.begin(), numbers.end()))) return 1;
  art::setTextDrawn(false);
  const art::ProductArt withoutText = drawProduct(product, zel::platform::kScaleOne);
  art::setTextDrawn(true);
  const art::RgbImage& panel = scales.front().previews.front().second;
  if (!writePreview(differences(panel, withoutText.previews.front().second), 1, (outDir / "text.png").string())) {
    std::fprintf(stderr, "zel_artgen: cannot write %s\n", (outDir / "text.png").c_str());
    return 1;
  }
  return 0;
}
