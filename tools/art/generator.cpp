// zel_artgen: draws the bitmaps of one plug-in library and writes them as Windows bitmap files.
//
//   zel_artgen PRODUCT OUTDIR [--preview DIR]
//
// PRODUCT is filtrix, ringwarp or pulsegate. OUTDIR receives <number>.bmp for every bitmap (and,
// for a library that builds a palette from its colour table, that table as a C++ header). With
// --preview, DIR also receives a PNG of every bitmap as stored, to look at. The output depends on
// nothing but this program and the font files: the same bytes on every run.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/art/artwork.h"
#include "tools/art/palette.h"

namespace {

std::string paletteHeaderText(const art::Palette& palette, const std::string& space) {
  std::string text =
      "// Written by zel_artgen from the editor's artwork; not to be edited. The one colour table of\n"
      "// the editor's 8-bit bitmaps: the bitmaps carry it as their colour table and the editor builds\n"
      "// its logical palette from it. Entry 0 is black, entry 255 pure white (the transparent part of\n"
      "// the masks).\n"
      "#pragma once\n\n#include <array>\n#include <cstdint>\n\nnamespace " +
      space +
      " {\n\nstruct PaletteColour {\n  std::uint8_t red, green, blue;\n};\n\n"
      "inline constexpr std::array<PaletteColour, 256> kEditorColourTable = {{\n";
  for (int i = 0; i < 256; ++i) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%s{%d, %d, %d},", i % 4 == 0 ? "    " : " ", palette[i].red, palette[i].green,
                  palette[i].blue);
    text += entry;
    if (i % 4 == 3) text += "\n";
  }
  text += "}};\n\n}  // namespace " + space + "\n";
  return text;
}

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

  std::vector<const art::RgbImage*> paletteImages;
  for (const art::Picture& picture : art.pictures)
    if (picture.bitsPerPixel == 8) paletteImages.push_back(&picture.image);
  art::Palette palette = art::buildPalette(paletteImages, art.masks);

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
  if (!art.paletteHeader.empty()) {
    std::string text = paletteHeaderText(palette, art.paletteNamespace);
    if (!art::writeFile((outDir / art.paletteHeader).string(), std::vector<std::uint8_t>(text.begin(), text.end()))) {
      std::fprintf(stderr, "zel_artgen: cannot write %s\n", art.paletteHeader.c_str());
      return 1;
    }
  }
  return 0;
}
