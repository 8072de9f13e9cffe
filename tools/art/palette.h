// The conversion of a true-colour picture to a product's fixed colour table: every colour becomes
// the nearest entry of the table, with no dithering, so flat areas stay flat and the same colour
// always gives the same index, whatever else the artwork holds.
#pragma once

#include "tools/art/image.h"

namespace art {

// Pure white becomes entry 255 when `keyWhite` is set; every other colour the nearest entry that
// is not pure white (ties go to the lower index).
IndexedImage quantise(const RgbImage& image, const Palette& palette, bool keyWhite);

// How far a colour lies from its nearest entry: the weighted squared distance quantise measures
// (green weighs most and blue least, as the eye sees them).
int distanceToTable(const Rgb& colour, const Palette& palette, bool keyWhite);

}  // namespace art
