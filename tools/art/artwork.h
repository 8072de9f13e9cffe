// What an art recipe hands to the generator: the bitmaps of one library, each with its resource
// number, its pixels and the depth it is stored with, and the library's fixed colour table, which
// all its 8-bit bitmaps share.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/art/image.h"

namespace art {

struct Picture {
  int number = 0;  // resource number, also the file name: <number>.bmp
  RgbImage image;
  int bitsPerPixel = 8;  // 8 (palette) or 24 (true colour)
};

struct ProductArt {
  std::vector<Picture> pictures;
  // The colour table of the 8-bit bitmaps (the product's <product>_palette.h).
  Palette palette{};
  // Pure white is kept for masks (white transparent, black opaque): entry 255 of the table.
  bool masks = false;
  // Pictures to look at, not shipped: the panel as the editor shows it, made from the bitmaps.
  // Written only with --preview, through the colour table, twice the size.
  std::vector<std::pair<std::string, RgbImage>> previews;
};

// The colour table of a product's <product>_palette.h as the generator takes it.
template <typename Table>
Palette fixedPalette(const Table& table) {
  Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = Rgb{table[i].red, table[i].green, table[i].blue};
  return palette;
}

ProductArt ringwarpArt();
ProductArt pulsegateArt();
ProductArt filtrixArt();

// A rectangle as the editors' layouts give it: left, top, right, bottom (right and bottom just
// outside).
struct Box {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// `count` pictures stacked from the top, each of the size of `background` and drawn over a copy
// of it by `draw(cr, k)`: film strips of knobs and the pictures of button groups, whose
// background is the part of the backdrop they cover.
RgbImage stackPictures(const RgbImage& background, int count, const std::function<void(cairo_t*, int)>& draw);

// The generator refuses artwork whose knobs would show seams: every knob position of a strip
// must have the same backdrop under it.
void requireSameBackdrop(const RgbImage& backdrop, const std::vector<Box>& areas, const char* what);

}  // namespace art
