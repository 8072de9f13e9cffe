// zel_plotfont: draws the glyphs of the plot's text styles (host/plot/canvas.h) and writes them as
// a C++ source of glyph atlases (host/plot/glyph_atlas.h) for the plot renderer of both builds.
//
//   zel_plotfont OUT.cpp
//
// Each glyph is drawn alone with the artwork drawing kit and kept as the coverage of its bounding
// box. The output depends on nothing but this program and the font files.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/plot/canvas.h"
#include "host/plot/glyph_atlas.h"
#include "tools/art/drawing.h"

namespace {

// The code points of the atlas: printable ASCII and the printable rest of Latin-1.
std::vector<int> codePoints() {
  std::vector<int> points;
  for (int c = 32; c <= 126; ++c) points.push_back(c);
  for (int c = 160; c <= 255; ++c) points.push_back(c);
  return points;
}

std::string utf8(int codePoint) {
  if (codePoint < 0x80) return std::string(1, static_cast<char>(codePoint));
  return {static_cast<char>(0xC0 | codePoint >> 6), static_cast<char>(0x80 | (codePoint & 0x3F))};
}

struct DrawnGlyph {
  zel::plot::Glyph glyph;
  std::vector<int> coverage;
};

DrawnGlyph drawGlyph(const art::TextStyle& style, int codePoint) {
  // A cell with room all round; the pen sits on whole pixels, as drawText places it.
  const int size = static_cast<int>(style.size);
  const int cellWidth = 4 * size, cellHeight = 3 * size, penX = size, baseline = 2 * size;
  art::Canvas canvas(cellWidth, cellHeight);
  const std::string text = utf8(codePoint);
  art::drawText(canvas.cr(), style, text, penX, baseline);
  const std::vector<int> alpha = canvas.coverage();
  int left = cellWidth, right = -1, top = cellHeight, bottom = -1;
  for (int y = 0; y < cellHeight; ++y)
    for (int x = 0; x < cellWidth; ++x)
      if (alpha[static_cast<size_t>(y) * cellWidth + x] > 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  DrawnGlyph drawn{};
  drawn.glyph.codePoint = static_cast<uint16_t>(codePoint);
  drawn.glyph.advance = static_cast<float>(art::textWidth(canvas.cr(), style, text));
  if (right < 0) return drawn;  // a blank
  drawn.glyph.left = static_cast<int16_t>(left - penX);
  drawn.glyph.top = static_cast<int16_t>(top - baseline);
  drawn.glyph.width = static_cast<uint16_t>(right - left + 1);
  drawn.glyph.height = static_cast<uint16_t>(bottom - top + 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) drawn.coverage.push_back(alpha[static_cast<size_t>(y) * cellWidth + x]);
  return drawn;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zel_plotfont OUT.cpp\n");
    return 2;
  }
  std::string text =
      "// Written by zel_plotfont from the Liberation faces; not to be edited. The glyphs of the plot's\n"
      "// text styles for the plot renderer (host/plot/glyph_atlas.h).\n"
      "#include \"host/plot/glyph_atlas.h\"\n\nnamespace zel::plot {\n\nnamespace {\n\n";
  for (int style = 0; style < zel::plot::kTextStyleCount; ++style) {
    const zel::plot::TextStyleFace& face = zel::plot::kTextStyleFaces[style];
    const art::TextStyle artStyle{face.bold ? art::Face::SansBold : art::Face::Sans, face.size, art::rgb(0, 0, 0), 0};
    std::string glyphs, coverage;
    uint32_t offset = 0;
    int onLine = 0;
    for (int codePoint : codePoints()) {
      DrawnGlyph drawn = drawGlyph(artStyle, codePoint);
      drawn.glyph.offset = offset;
      offset += static_cast<uint32_t>(drawn.coverage.size());
      char line[128];
      std::snprintf(line, sizeof line, "    {%d, %d, %d, %d, %d, %u, %.9g},\n", drawn.glyph.codePoint, drawn.glyph.left,
                    drawn.glyph.top, drawn.glyph.width, drawn.glyph.height, drawn.glyph.offset,
                    static_cast<double>(drawn.glyph.advance));
      glyphs += line;
      for (int value : drawn.coverage) {
        coverage += std::to_string(value) + ",";
        if (++onLine % 24 == 0) coverage += "\n";
      }
    }
    text += "const Glyph kGlyphs" + std::to_string(style) + "[] = {\n" + glyphs + "};\n\n";
    text += "const uint8_t kCoverage" + std::to_string(style) + "[] = {\n" + coverage + "0};\n\n";
  }
  text += "}  // namespace\n\nconst GlyphAtlas kPlotGlyphAtlases[kTextStyleCount] = {\n";
  for (int style = 0; style < zel::plot::kTextStyleCount; ++style) {
    const std::string n = std::to_string(style);
    text += "    {kGlyphs" + n + ", static_cast<int>(sizeof kGlyphs" + n + " / sizeof kGlyphs" + n + "[0]), kCoverage" +
            n + "},\n";
  }
  text += "};\n\n}  // namespace zel::plot\n";
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file || std::fputs(text.c_str(), file) < 0 || std::fclose(file) != 0) {
    std::fprintf(stderr, "zel_plotfont: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
