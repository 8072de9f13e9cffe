// zel_artgen: draws the bitmaps of one plug-in library and writes them as Windows bitmap files.
//
//   zel_artgen PRODUCT OUTDIR [--preview DIR]
//
// PRODUCT is filtrix, ringwarp or pulsegate. OUTDIR receives <number>.bmp for every bitmap, the
// 8-bit ones in the product's fixed colour table. With --preview, DIR also receives a PNG of every
// bitmap as stored, to look at. The output depends on
// nothing but this program and the font files: the same bytes on every run.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/art/artwork.h"
#include "tools/art/palette.h"

namespace {

// The image as a PNG file, each pixel a square of scale x scale pixels.
bool writePreview(const art::RgbImage& image, int scale, const std::string& path) {
  const int width = image.width * scale, height = image.height * scale;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < width; ++x) {
      const art::Rgb& p = image.at(x / scale, y / scale);
      row[x] = std::uint32_t(p.red) << 16 | std::uint32_t(p.green) << 8 | p.blue;
    }
  }
  cairo_surface_mark_dirty(surface);
  bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

// A colour this far from every entry of the fixed table (the weighted squared distance: about 22
// steps of green alone) has no entry of its own: it would show as another colour.
constexpr int kFarFromTable = 2000;

// True when every colour of the 8-bit pictures has an entry near it; else says which colour has
// none, and which entries no bitmap uses, to give it one.
bool everyColourHasAnEntry(const std::string& product, const art::ProductArt& art) {
  bool used[256] = {};
  const art::Picture* far = nullptr;
  std::size_t farAt = 0;
  for (const art::Picture& picture : art.pictures) {
    if (picture.bitsPerPixel != 8) continue;
    for (std::uint8_t index : art::quantise(picture.image, art.palette, art.masks).indices) used[index] = true;
    for (std::size_t i = 0; i < picture.image.pixels.size() && far == nullptr; ++i)
      if (art::distanceToTable(picture.image.pixels[i], art.palette, art.masks) > kFarFromTable)
        far = &picture, farAt = i;
  }
  if (far == nullptr) return true;
  std::string unused;
  for (int i = 0; i < 256; ++i)
    if (!used[i]) unused += (unused.empty() ? "" : ", ") + std::to_string(i);
  const art::Rgb& colour = far->image.pixels[farAt];
  std::fprintf(
      stderr,
      "zel_artgen: %s bitmap %d: the colour (%d, %d, %d) at (%zu, %zu) has no entry near it in %s/%s_palette.h; "
      "give it one of the entries no bitmap uses: %s\n",
      product.c_str(), far->number, colour.red, colour.green, colour.blue, farAt % std::size_t(far->image.width),
      farAt / std::size_t(far->image.width), product.c_str(), product.c_str(),
      unused.empty() ? "(none)" : unused.c_str());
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
  art::ProductArt art;
  if (product == "filtrix") {
    art = art::filtrixArt();
  } else if (product == "ringwarp") {
    art = art::ringwarpArt();
  } else if (product == "pulsegate") {
    art = art::pulsegateArt();
  } else {
    std::fprintf(stderr, "zel_artgen: unknown product '%s'\n", product.c_str());
    return 2;
  }
  std::filesystem::create_directories(outDir);
  std::filesystem::path previewDir;
  if (argc == 5) {
    previewDir = argv[4];
    std::filesystem::create_directories(previewDir);
  }

  const art::Palette& palette = art.palette;
  if (!everyColourHasAnEntry(product, art)) return 1;

  for (const art::Picture& picture : art.pictures) {
    std::vector<std::uint8_t> bytes;
    art::RgbImage stored;
    if (picture.bitsPerPixel == 24) {
      bytes = art::encodeBitmap(picture.image);
      stored = picture.image;
    } else {
      art::IndexedImage indexed = art::quantise(picture.image, palette, art.masks);
      bytes = art::encodeBitmap(indexed);
      stored = indexed.toRgb();
    }
    std::string name = std::to_string(picture.number);
    if (!art::writeFile((outDir / (name + ".bmp")).string(), bytes)) {
      std::fprintf(stderr, "zel_artgen: cannot write %s\n", (outDir / (name + ".bmp")).c_str());
      return 1;
    }
    // Small bitmaps are previewed enlarged, pixel for pixel.
    const int scale = std::max(1, 128 / std::max(stored.width, stored.height));
    if (!previewDir.empty() && !writePreview(stored, scale, (previewDir / (product + "-" + name + ".png")).string())) {
      std::fprintf(stderr, "zel_artgen: cannot write the preview of %s\n", name.c_str());
      return 1;
    }
  }
  for (const auto& [name, picture] : art.previews) {
    if (previewDir.empty()) break;
    const art::RgbImage stored = art::quantise(picture, palette, art.masks).toRgb();
    if (!writePreview(stored, 2, (previewDir / (product + "-" + name + ".png")).string())) {
      std::fprintf(stderr, "zel_artgen: cannot write the preview %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}
