#include "tools/art/artwork.h"

#include <cstdio>
#include <cstdlib>

#include "tools/art/drawing.h"

namespace art {

RgbImage stackPictures(const RgbImage& background, int count, const std::function<void(cairo_t*, int)>& draw) {
  RgbImage strip(background.width, background.height * count);
  for (int k = 0; k < count; ++k) {
    Canvas canvas(background);
    draw(canvas.cr(), k);
    strip.paste(canvas.picture(), 0, k * background.height);
  }
  return strip;
}

void requireSameBackdrop(const RgbImage& backdrop, const std::vector<Box>& areas, const char* what) {
  const Box& first = areas.front();
  RgbImage reference = backdrop.crop(first.left, first.top, first.width(), first.height());
  for (const Box& area : areas) {
    if (backdrop.crop(area.left, area.top, area.width(), area.height()).pixels != reference.pixels) {
      std::fprintf(stderr, "zel_artgen: the backdrop under %s at (%d, %d) differs from (%d, %d)\n", what, area.left,
                   area.top, first.left, first.top);
      std::exit(1);
    }
  }
}

}  // namespace art
