// What an art recipe hands to the generator: the bitmaps of one library, each with its resource
// number, its pixels and the depth it is stored with. All 8-bit bitmaps of a library share one
// colour table, built by the generator from all of them.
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
  // The colour table keeps pure white as its last entry for masks (white transparent, black
  // opaque); without masks no entry is pure white.
  bool masks = false;
  // When set: the colour table is also written as a C++ header of this name, for the library
  // that builds its palette from it, with the table in this namespace.
  std::string paletteHeader;
  std::string paletteNamespace;
  // Pictures to look at, not shipped: the panel as the editor shows it, made from the bitmaps.
  // Written only with --preview, through the colour table, twice the size.
  std::vector<std::pair<std::string, RgbImage>> previews;
};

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
