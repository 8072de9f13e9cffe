// What an art recipe hands to the generator: the bitmaps of one library at one scale, each with
// its resource number, its pixels, the depth it is stored with and the cells its pictures lie in,
// and the library's fixed colour table, which all its 8-bit bitmaps share. A recipe draws every
// scale from the same shapes and text, in the panel's units (platform/display_scale.h).
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display_scale.h"
#include "tools/art/image.h"

namespace art {

using zel::platform::DisplayScale;

struct Picture {
  int number = 0;        // resource number, also the file name: <number>.bmp, <number>@2x.bmp, ...
  RgbImage image;        // in device pixels of the scale
  int bitsPerPixel = 8;  // 8 (palette) or 24 (true colour)
  // The size of one picture in units where the bitmap holds several (a film strip, a mask beside
  // its pictures); 0: the bitmap is one picture.
  int cellWidth = 0, cellHeight = 0;
};

struct ProductArt {
  std::vector<Picture> pictures;
  // The colour table of the 8-bit bitmaps (the product's <product>_palette.h).
  Palette palette{};
  // Pure white is kept for masks (white transparent, black opaque): entry 255 of the table.
  bool masks = false;
  // Pictures to look at, not shipped: the panel as the editor shows it, made from the bitmaps.
  // Written only with --preview, through the colour table (at scale 1 twice the size).
  std::vector<std::pair<std::string, RgbImage>> previews;
};

// The colour table of a product's <product>_palette.h as the generator takes it.
template <typename Table>
Palette fixedPalette(const Table& table) {
  Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = Rgb{table[i].red, table[i].green, table[i].blue};
  return palette;
}

ProductArt ringwarpArt(DisplayScale scale);
ProductArt pulsegateArt(DisplayScale scale);
ProductArt filtrixArt(DisplayScale scale);

// A rectangle as the editors' layouts give it, in units: left, top, right, bottom (right and
// bottom just outside).
struct Box {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// The unit position where the editor's window system puts what it draws at `units`: the unit
// itself at scales 1 and 2, up to half a device pixel further at 1.5. Art that sits at a widget
// is drawn from there, so that every place of a widget gets the same pixels.
double snapped(int units, DisplayScale scale);

// The cell of `box` cut from a picture of the scale: from the box's device corner, the box's size
// in units on the device.
RgbImage cropCell(const RgbImage& picture, const Box& box, DisplayScale scale);
// Copies as much of `picture` (device pixels from its corner) onto `onto` as the editor's window
// system shows in `box`: the box's device pixels.
void showInBox(RgbImage& onto, const RgbImage& picture, const Box& box, DisplayScale scale);

// `count` pictures stacked from the top, each of the size of `background` and drawn over a copy
// of it by `draw(cr, k)`, in units from the picture's corner: film strips of knobs and the
// pictures of button groups, whose background is the cell of the backdrop they cover.
RgbImage stackPictures(const RgbImage& background, int count, const std::function<void(cairo_t*, int)>& draw,
                       DisplayScale scale);

// The generator refuses artwork whose knobs would show seams: every knob position of a strip
// must have the same backdrop under it.
void requireSameBackdrop(const RgbImage& backdrop, const std::vector<Box>& areas, const char* what, DisplayScale scale);

}  // namespace art
