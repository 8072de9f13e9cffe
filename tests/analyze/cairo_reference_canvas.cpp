// The plot tests' reference renderer: Cairo, through the artwork generator's drawing kit, which
// loads the Liberation faces from their files so that a picture depends on no font configuration.
#include <cairo.h>

#include <numbers>

#include "tests/analyze/cairo_reference_canvas.h"
#include "tools/art/drawing.h"

namespace zel::plot {

namespace {

art::Colour colourOf(uint32_t pixel) {
  return art::rgb(platform::pixelRed(pixel), platform::pixelGreen(pixel), platform::pixelBlue(pixel));
}

art::TextStyle artStyle(TextStyle style, uint32_t colour) {
  const TextStyleFace& face = kTextStyleFaces[static_cast<int>(style)];
  return art::TextStyle{face.bold ? art::Face::SansBold : art::Face::Sans, face.size, colourOf(colour), 0};
}

art::Align artAlign(Align align) {
  return align == Align::kLeft ? art::Align::Left : align == Align::kCentre ? art::Align::Centre : art::Align::Right;
}

class CairoCanvas : public Canvas {
 public:
  CairoCanvas(int width, int height, uint32_t background) : canvas_(width, height) {
    art::fillRect(cr(), 0, 0, width, height, colourOf(background));
  }

  void fillRectangle(double x, double y, double width, double height, uint32_t colour) override {
    art::fillRect(cr(), x, y, width, height, colourOf(colour));
  }

  void strokeLine(const std::vector<Point>& points, double width, uint32_t colour) override {
    if (points.size() < 2) return;
    cairo_move_to(cr(), points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr(), points[i].x, points[i].y);
    cairo_set_line_width(cr(), width);
    cairo_set_line_join(cr(), CAIRO_LINE_JOIN_ROUND);
    art::setColour(cr(), colourOf(colour));
    cairo_stroke(cr());
  }

  double textWidth(TextStyle style, const std::string& text) override {
    return art::textWidth(cr(), artStyle(style, 0), text);
  }

  void drawText(TextStyle style, const std::string& text, double x, double baseline, Align align, uint32_t colour,
                bool upward) override {
    cairo_save(cr());
    cairo_translate(cr(), x, baseline);
    if (upward) cairo_rotate(cr(), -std::numbers::pi / 2);
    art::drawText(cr(), artStyle(style, colour), text, 0, 0, artAlign(align));
    cairo_restore(cr());
  }

  platform::Image image() override {
    cairo_surface_t* surface = cairo_get_target(cr());
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    platform::Image picture(canvas_.width(), canvas_.height());
    // The background is opaque, so the premultiplied channels are the colours themselves.
    for (int y = 0; y < picture.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      for (int x = 0; x < picture.width; ++x) picture.at(x, y) = row[x] & 0xFFFFFFu;
    }
    return picture;
  }

 private:
  cairo_t* cr() const { return canvas_.cr(); }
  art::Canvas canvas_;
};

}  // namespace

std::unique_ptr<Canvas> makeCairoReferenceCanvas(int width, int height, uint32_t background) {
  return std::make_unique<CairoCanvas>(width, height, background);
}

}  // namespace zel::plot
