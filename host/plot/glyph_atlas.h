// The glyphs of the plot's text styles as coverage pictures, for the plot renderer, which has no
// font engine beside it (raster_canvas.cpp); tools/plotfont draws them at build time from the
// Liberation faces.
#pragma once

#include <cstdint>

#include "host/plot/canvas.h"

namespace zel::plot {

struct Glyph {
  uint16_t codePoint;  // Unicode; the atlas holds 32..126 and 160..255
  int16_t left;        // the picture's left column, from the pen position
  int16_t top;         // its top row, from the baseline (negative: above it)
  uint16_t width, height;
  uint32_t offset;  // where its coverage bytes (0..255, row by row) start
  float advance;    // pixels from this glyph's pen position to the next one's
};

struct GlyphAtlas {
  const Glyph* glyphs;  // ordered by code point
  int count;
  const uint8_t* coverage;
};

// One atlas per text style, in the order of TextStyle; written by tools/plotfont.
extern const GlyphAtlas kPlotGlyphAtlases[kTextStyleCount];

}  // namespace zel::plot
