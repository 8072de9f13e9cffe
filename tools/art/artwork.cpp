#include "tools/art/artwork.h"

#include <cstdio>
#include <cstdlib>

#include "tools/art/drawing.h"

namespace art {

double snapped(int units, DisplayScale scale) { return zel::platform::toDevice(units, scale) / scale.factor(); }

RgbImage cropCell(const RgbImage& picture, const Box& box, DisplayScale scale) {
  using zel::platform::toDevice;
  return picture.crop(toDevice(box.left, scale), toDevice(box.top, scale), toDevice(box.width(), scale),
                      toDevice(box.height(), scale));
}

void showInBox(RgbImage& onto, const RgbImage& picture, const Box& box, DisplayScale scale) {
  using zel::platform::toDevice;
  const int left = toDevice(box.left, scale), top = toDevice(box.top, scale);
  onto.paste(picture.crop(0, 0, toDevice(box.right, scale) - left, toDevice(box.bottom, scale) - top), left, top);
}

RgbImage stackPictures(const RgbImage& background, int count, const std::function<void(cairo_t*, int)>& draw,
                       DisplayScale scale) {
  RgbImage strip(background.width, background.height * count);
  for (int k = 0; k < count; ++k) {
    Canvas canvas(background, scale);
    draw(canvas.cr(), k);
    strip.paste(canvas.picture(), 0, k * background.height);
  }
  return strip;
}

void requireSameBackdrop(const RgbImage& backdrop, const std::vector<Box>& areas, const char* what,
                         DisplayScale scale) {
  const Box& first = areas.front();
  RgbImage reference = cropCell(backdrop, first, scale);
  for (const Box& area : areas) {
    if (cropCell(backdrop, area, scale).pixels != reference.pixels) {
      std::fprintf(stderr, "zel_artgen: the backdrop under %s at (%d, %d) differs from (%d, %d) at scale %g\n", what,
                   area.left, area.top, first.left, first.top, scale.factor());
      std::exit(1);
    }
  }
}

}  // namespace art
