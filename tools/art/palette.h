// A product's one colour table, built from all of its palette pictures, and the conversion of a
// true-colour picture to it: every colour becomes the nearest entry of the table, with no
// dithering, so flat areas stay flat and the same input always gives the same indices.
#pragma once

#include <vector>

#include "tools/art/image.h"

namespace art {

// Entry 0 is black. With `keyWhite`, entry 255 is pure white, the transparent part of masks; the
// other entries are the colours of `images` clustered by a variance-splitting median cut with a
// few refining passes. Without it, no entry is pure white.
Palette buildPalette(const std::vector<const RgbImage*>& images, bool keyWhite);

// Pure white becomes entry 255 when `keyWhite` is set; every other colour the nearest entry that
// is not pure white (ties go to the lower index).
IndexedImage quantise(const RgbImage& image, const Palette& palette, bool keyWhite);

}  // namespace art
