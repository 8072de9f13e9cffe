// What the figure drawing asks of a renderer: filled rectangles, stroked lines and text in three
// styles, in pixel coordinates from the top left (a pixel's centre is at +0.5). Both builds draw
// with our own renderer (raster_canvas.cpp), so both hosts draw the same picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"

namespace zel::plot {

struct Point {
  double x, y;
};

// The text styles, all Liberation Sans. The build-time glyph tool draws exactly these.
enum class TextStyle { kSmall, kLabel, kTitle };
struct TextStyleFace {
  bool bold;
  double size;  // pixels per em
};
inline constexpr TextStyleFace kTextStyleFaces[] = {{false, 12.0}, {false, 13.0}, {true, 15.0}};
inline constexpr int kTextStyleCount = 3;

enum class Align { kLeft, kCentre, kRight };

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void fillRectangle(double x, double y, double width, double height, uint32_t colour) = 0;
  // An open polyline of the given width, with round-enough joins.
  virtual void strokeLine(const std::vector<Point>& points, double width, uint32_t colour) = 0;
  // Texts are UTF-8.
  virtual double textWidth(TextStyle style, const std::string& text) = 0;
  // Text on a baseline; x is its left end, centre or right end. Upward text is turned a quarter
  // turn counter-clockwise and reads from bottom to top, with (x, baseline) as above in its
  // own frame.
  virtual void drawText(TextStyle style, const std::string& text, double x, double baseline, Align align,
                        uint32_t colour, bool upward = false) = 0;
  virtual platform::Image image() = 0;
};

// The renderer, cleared to the colour.
std::unique_ptr<Canvas> makeCanvas(int width, int height, uint32_t background);

}  // namespace zel::plot
