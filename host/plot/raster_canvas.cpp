// The plot renderer of both builds (there is no Cairo for the Windows one): anti-aliased
// rectangles and lines through a small scanline rasterizer, and text from the glyph atlases made
// at build time.
//
// A line is the union of a rectangle per segment and a round join (a 16-gon) at each inner point,
// all turning the same way and filled by the non-zero rule, so overlaps count once. Coverage is
// exact across each scanline and sampled 5 times down each pixel row.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/plot/canvas.h"
#include "host/plot/glyph_atlas.h"

namespace zel::plot {

namespace {

constexpr int kRowSamples = 5;
constexpr int kJoinSides = 16;

struct Edge {
  double x0, y0, x1, y1;  // y0 < y1
  int winding;            // +1 downward, -1 upward as drawn
};

uint32_t blend(uint32_t under, uint32_t over, double alpha) {
  const auto channel = [alpha](int a, int b) {
    return static_cast<uint8_t>(std::lround(a + (b - a) * std::clamp(alpha, 0.0, 1.0)));
  };
  return platform::pixelOf(channel(platform::pixelRed(under), platform::pixelRed(over)),
                           channel(platform::pixelGreen(under), platform::pixelGreen(over)),
                           channel(platform::pixelBlue(under), platform::pixelBlue(over)));
}

// Adds a closed polygon's edges, turned counter-clockwise on the screen first so that every
// part of a shape winds the same way.
void addPolygon(std::vector<Edge>& edges, std::vector<Point> corners) {
  double area = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Point& a = corners[i];
    const Point& b = corners[(i + 1) % corners.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area > 0) std::reverse(corners.begin(), corners.end());
  for (size_t i = 0; i < corners.size(); ++i) {
    const Point& a = corners[i];
    const Point& b = corners[(i + 1) % corners.size()];
    if (a.y == b.y) continue;
    edges.push_back(a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1});
  }
}

// The code points of UTF-8 text; what is not a one- or two-byte sequence reads as '?'.
std::vector<int> codePoints(const std::string& text) {
  std::vector<int> points;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      points.push_back(byte);
    } else if ((byte & 0xE0) == 0xC0 && i + 1 < text.size()) {
      points.push_back((byte & 0x1F) << 6 | (static_cast<unsigned char>(text[++i]) & 0x3F));
    } else {
      points.push_back('?');
      while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  return points;
}

const Glyph* findGlyph(const GlyphAtlas& atlas, int codePoint) {
  const Glyph* end = atlas.glyphs + atlas.count;
  const Glyph* found = std::lower_bound(atlas.glyphs, end, codePoint,
                                        [](const Glyph& glyph, int point) { return glyph.codePoint < point; });
  if (found != end && found->codePoint == codePoint) return found;
  return codePoint == '?' ? nullptr : findGlyph(atlas, '?');
}

class RasterCanvas : public Canvas {
 public:
  RasterCanvas(int width, int height, uint32_t background) : image_(width, height, background) {}

  void fillRectangle(double x, double y, double width, double height, uint32_t colour) override {
    const int left = std::max(0, static_cast<int>(std::floor(x)));
    const int right = std::min(image_.width, static_cast<int>(std::ceil(x + width)));
    const int top = std::max(0, static_cast<int>(std::floor(y)));
    const int bottom = std::min(image_.height, static_cast<int>(std::ceil(y + height)));
    for (int row = top; row < bottom; ++row) {
      const double down = std::min(y + height, row + 1.0) - std::max(y, static_cast<double>(row));
      for (int column = left; column < right; ++column) {
        const double across = std::min(x + width, column + 1.0) - std::max(x, static_cast<double>(column));
        image_.at(column, row) = blend(image_.at(column, row), colour, down * across);
      }
    }
  }

  void strokeLine(const std::vector<Point>& points, double width, uint32_t colour) override {
    const double half = width / 2;
    std::vector<Edge> edges;
    for (size_t i = 1; i < points.size(); ++i) {
      const Point a = points[i - 1], b = points[i];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      if (length == 0) continue;
      const double nx = -(b.y - a.y) / length * half, ny = (b.x - a.x) / length * half;
      addPolygon(edges, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
    }
    for (size_t i = 1; i + 1 < points.size(); ++i) {
      std::vector<Point> join;
      for (int side = 0; side < kJoinSides; ++side) {
        const double angle = 2 * std::numbers::pi * side / kJoinSides;
        join.push_back({points[i].x + half * std::cos(angle), points[i].y + half * std::sin(angle)});
      }
      addPolygon(edges, join);
    }
    fillEdges(edges, colour);
  }

  double textWidth(TextStyle style, const std::string& text) override {
    const GlyphAtlas& atlas = kPlotGlyphAtlases[static_cast<int>(style)];
    double width = 0;
    for (int point : codePoints(text))
      if (const Glyph* glyph = findGlyph(atlas, point)) width += glyph->advance;
    return width;
  }

  // As the drawing kit places text: the left end on a whole pixel, each glyph at its pen
  // position rounded.
  void drawText(TextStyle style, const std::string& text, double x, double baseline, Align align, uint32_t colour,
                bool upward) override {
    const GlyphAtlas& atlas = kPlotGlyphAtlases[static_cast<int>(style)];
    const double width = textWidth(style, text);
    const double start = std::round(align == Align::kLeft ? 0 : align == Align::kCentre ? -width / 2 : -width);
    const long anchorX = std::lround(x), anchorY = std::lround(baseline);
    double pen = start;
    for (int point : codePoints(text)) {
      const Glyph* glyph = findGlyph(atlas, point);
      if (!glyph) continue;
      const long originU = std::lround(pen) + glyph->left;
      for (int j = 0; j < glyph->height; ++j)
        for (int i = 0; i < glyph->width; ++i) {
          const uint8_t coverage = atlas.coverage[glyph->offset + static_cast<uint32_t>(j * glyph->width + i)];
          if (coverage == 0) continue;
          // Along the text u, down from its baseline v; upward text turns (u, v) a quarter turn.
          const long u = originU + i, v = glyph->top + j;
          const long column = upward ? anchorX + v : anchorX + u;
          const long row = upward ? anchorY - u - 1 : anchorY + v;
          if (column < 0 || row < 0 || column >= image_.width || row >= image_.height) continue;
          uint32_t& pixel = image_.at(static_cast<int32_t>(column), static_cast<int32_t>(row));
          pixel = blend(pixel, colour, coverage / 255.0);
        }
      pen += glyph->advance;
    }
  }

  platform::Image image() override { return image_; }

 private:
  // Fills the union of the polygons the edges make (non-zero rule) in the colour.
  void fillEdges(std::vector<Edge>& edges, uint32_t colour) {
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    double lowest = edges.front().y1;
    for (const Edge& edge : edges) lowest = std::max(lowest, edge.y1);
    const int firstRow = std::max(0, static_cast<int>(std::floor(edges.front().y0)));
    const int lastRow = std::min(image_.height - 1, static_cast<int>(std::floor(lowest)));
    std::vector<double> coverage(static_cast<size_t>(image_.width));
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    size_t next = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
      while (next < edges.size() && edges[next].y0 < row + 1.0) active.push_back(&edges[next++]);
      active.erase(std::remove_if(active.begin(), active.end(), [row](const Edge* e) { return e->y1 <= row; }),
                   active.end());
      if (active.empty()) continue;
      std::fill(coverage.begin(), coverage.end(), 0.0);
      for (int sample = 0; sample < kRowSamples; ++sample) {
        const double y = row + (sample + 0.5) / kRowSamples;
        crossings.clear();
        for (const Edge* e : active)
          if (y >= e->y0 && y < e->y1)
            crossings.emplace_back(e->x0 + (y - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->winding);
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        double spanStart = 0;
        for (const auto& [x, turn] : crossings) {
          if (winding == 0) spanStart = x;
          winding += turn;
          if (winding == 0) addSpan(coverage, spanStart, x);
        }
      }
      for (int column = 0; column < image_.width; ++column)
        if (coverage[static_cast<size_t>(column)] > 0)
          image_.at(column, row) = blend(image_.at(column, row), colour, coverage[static_cast<size_t>(column)]);
    }
  }

  // One sample row's covered stretch [from, to): whole pixels inside, fractions at the ends.
  void addSpan(std::vector<double>& coverage, double from, double to) const {
    from = std::max(from, 0.0);
    to = std::min(to, static_cast<double>(image_.width));
    if (to <= from) return;
    const int first = static_cast<int>(from), last = static_cast<int>(to);
    constexpr double kShare = 1.0 / kRowSamples;
    if (first == last) {
      coverage[static_cast<size_t>(first)] += (to - from) * kShare;
      return;
    }
    coverage[static_cast<size_t>(first)] += (first + 1 - from) * kShare;
    for (int column = first + 1; column < last; ++column) coverage[static_cast<size_t>(column)] += kShare;
    if (last < image_.width) coverage[static_cast<size_t>(last)] += (to - last) * kShare;
  }

  platform::Image image_;
};

}  // namespace

std::unique_ptr<Canvas> makeCanvas(int width, int height, uint32_t background) {
  return std::make_unique<RasterCanvas>(width, height, background);
}

}  // namespace zel::plot
