#include "tools/art/drawing.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>

#ifndef ZEL_FONT_DIR
#error "ZEL_FONT_DIR names the folder of the Liberation fonts"
#endif

namespace art {

Colour rgb(int red, int green, int blue, double alpha) {
  return Colour{red / 255.0, green / 255.0, blue / 255.0, alpha};
}

Colour mix(const Colour& a, const Colour& b, double t) {
  return Colour{a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
                a.alpha + (b.alpha - a.alpha) * t};
}

Colour withAlpha(const Colour& c, double alpha) { return Colour{c.red, c.green, c.blue, alpha}; }

Canvas::Canvas(int width, int height, DisplayScale scale)
    : Canvas(zel::platform::toDevice(width, scale), zel::platform::toDevice(height, scale), scale.factor()) {}

Canvas::Canvas(int deviceWidth, int deviceHeight, double factor)
    : width_(deviceWidth),
      height_(deviceHeight),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, deviceWidth, deviceHeight)),
      cr_(cairo_create(surface_)) {
  if (factor != 1.0) cairo_scale(cr_, factor, factor);
}

Canvas::Canvas(const RgbImage& background, DisplayScale scale)
    : Canvas(background.width, background.height, scale.factor()) {
  cairo_surface_flush(surface_);
  unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < width_; ++x) {
      const Rgb& p = background.at(x, y);
      row[x] = 0xFF000000u | std::uint32_t(p.red) << 16 | std::uint32_t(p.green) << 8 | p.blue;
    }
  }
  cairo_surface_mark_dirty(surface_);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

RgbImage Canvas::picture() const {
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  RgbImage image(width_, height_);
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < width_; ++x) {
      // Premultiplied: the channels are already the colour over black.
      Rgb p{std::uint8_t(row[x] >> 16), std::uint8_t(row[x] >> 8), std::uint8_t(row[x])};
      if (p == kWhite) p = Rgb{254, 254, 254};
      image.at(x, y) = p;
    }
  }
  return image;
}

std::vector<int> Canvas::coverage() const {
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  std::vector<int> alpha(std::size_t(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < width_; ++x) alpha[std::size_t(y) * width_ + x] = int(row[x] >> 24);
  }
  return alpha;
}

void setColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  double r = std::min({radius, w / 2, h / 2});
  constexpr double kQuarter = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kQuarter, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kQuarter);
  cairo_arc(cr, x + r, y + h - r, r, kQuarter, 2 * kQuarter);
  cairo_arc(cr, x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(cr);
}

void verticalGradient(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(pattern, 0, top.red, top.green, top.blue, top.alpha);
  cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.red, bottom.green, bottom.blue, bottom.alpha);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
}

void fillRect(cairo_t* cr, double x, double y, double w, double h, const Colour& c) {
  cairo_rectangle(cr, x, y, w, h);
  setColour(cr, c);
  cairo_fill(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Colour& c) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_line_width(cr, width);
  setColour(cr, c);
  cairo_stroke(cr);
}

void bevelledPlate(cairo_t* cr, int w, int h, const Colour& panel, const Colour& light, const Colour& dark) {
  fillRect(cr, 0, 0, w, h, panel);
  line(cr, 0, 0.5, w, 0.5, 1, light);
  line(cr, 0.5, 0, 0.5, h, 1, light);
  line(cr, 0, h - 0.5, w, h - 0.5, 1, dark);
  line(cr, w - 0.5, 0, w - 0.5, h, 1, dark);
}

// ---- text -------------------------------------------------------------------------------------

namespace {

cairo_font_face_t* fontFace(Face face) {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      std::fprintf(stderr, "FreeType does not start\n");
      std::exit(1);
    }
    return l;
  }();
  static cairo_font_face_t* faces[4] = {};
  static const char* const files[4] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                                       "LiberationSansNarrow-Regular.ttf", "LiberationSansNarrow-Bold.ttf"};
  int i = int(face);
  if (!faces[i]) {
    std::string path = std::string(ZEL_FONT_DIR) + "/" + files[i];
    FT_Face ftFace = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &ftFace) != 0) {
      std::fprintf(stderr, "cannot open the font %s\n", path.c_str());
      std::exit(1);
    }
    faces[i] = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
  }
  return faces[i];
}

void selectStyle(cairo_t* cr, const TextStyle& style) {
  cairo_set_font_face(cr, fontFace(style.face));
  cairo_set_font_size(cr, style.size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

std::vector<cairo_glyph_t> layout(cairo_t* cr, const TextStyle& style, const std::string& text, double& width) {
  selectStyle(cr, style);
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_scaled_font_text_to_glyphs(font, 0, 0, text.c_str(), int(text.size()), &glyphs, &count, nullptr, nullptr,
                                   nullptr);
  std::vector<cairo_glyph_t> result(glyphs, glyphs + count);
  cairo_glyph_free(glyphs);
  cairo_text_extents_t extents;
  cairo_scaled_font_text_extents(font, text.c_str(), &extents);
  for (int i = 0; i < count; ++i) result[i].x += style.tracking * i;
  width = extents.x_advance + style.tracking * std::max(0, count - 1);
  return result;
}

}  // namespace

namespace {
bool textDrawn = true;
}  // namespace

void setTextDrawn(bool drawn) { textDrawn = drawn; }

double textWidth(cairo_t* cr, const TextStyle& style, const std::string& text) {
  double width = 0;
  layout(cr, style, text, width);
  return width;
}

void drawText(cairo_t* cr, const TextStyle& style, const std::string& text, double x, double baseline, Align align) {
  double width = 0;
  std::vector<cairo_glyph_t> glyphs = layout(cr, style, text, width);
  double left = align == Align::Left ? x : align == Align::Centre ? x - width / 2 : x - width;
  // On a whole device pixel of a canvas drawn at a scale.
  double unitX = 1, unitY = 0;
  cairo_user_to_device_distance(cr, &unitX, &unitY);
  const double scale = std::hypot(unitX, unitY);
  left = std::round(left * scale) / scale;
  for (cairo_glyph_t& g : glyphs) {
    g.x += left;
    g.y += baseline;
  }
  setColour(cr, style.colour);
  if (textDrawn) cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
}

void drawEngravedText(cairo_t* cr, const TextStyle& style, const Colour& lowlight, const std::string& text, double x,
                      double baseline, Align align) {
  TextStyle under = style;
  under.colour = lowlight;
  drawText(cr, under, text, x, baseline + 1, align);
  drawText(cr, style, text, x, baseline, align);
}

namespace {

std::vector<std::string> wrap(cairo_t* cr, const TextStyle& style, const std::string& text, double width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word, current;
  while (words >> word) {
    std::string tried = current.empty() ? word : current + " " + word;
    if (!current.empty() && textWidth(cr, style, tried) > width) {
      lines.push_back(current);
      current = word;
    } else {
      current = tried;
    }
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

}  // namespace

void drawTextBlock(cairo_t* cr, const TextStyle& style, const std::string& text, double x, double y, double width,
                   double height, double lineHeight) {
  // A text that does not fit is set smaller, down to seven pixels.
  TextStyle fitted = style;
  double leading = lineHeight;
  std::vector<std::string> lines = wrap(cr, fitted, text, width);
  auto fits = [&] {
    if (leading * double(lines.size()) > height) return false;
    for (const std::string& l : lines)
      if (textWidth(cr, fitted, l) > width) return false;
    return true;
  };
  while (!fits() && fitted.size > 7) {
    fitted.size -= 0.5;
    leading = lineHeight * fitted.size / style.size;
    lines = wrap(cr, fitted, text, width);
  }
  double blockHeight = leading * double(lines.size());
  double baseline = std::round(y + (height - blockHeight) / 2 + leading * 0.78);
  for (const std::string& l : lines) {
    drawText(cr, fitted, l, x + width / 2, baseline, Align::Centre);
    baseline += leading;
  }
}

// ---- knobs ------------------------------------------------------------------------------------

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSweep = 1.5 * kPi;  // 270 degrees

// Cairo measures angles clockwise from the positive x axis (y grows downward).
double cairoAngle(double value) { return knobAngle(value) - kPi / 2; }

void softShadow(cairo_t* cr, double cx, double cy, double radius, double strength) {
  for (int i = 4; i >= 1; --i) {
    cairo_arc(cr, cx, cy + 1.5, radius + i * 0.9, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, strength / (i + 1));
    cairo_fill(cr);
  }
}

void radialBody(cairo_t* cr, double cx, double cy, double radius, const Colour& light, const Colour& dark) {
  cairo_pattern_t* p =
      cairo_pattern_create_linear(cx - radius * 0.7, cy - radius * 0.9, cx + radius * 0.6, cy + radius * 0.9);
  cairo_pattern_add_color_stop_rgba(p, 0, light.red, light.green, light.blue, light.alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, dark.red, dark.green, dark.blue, dark.alpha);
  cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void scale(cairo_t* cr, double cx, double cy, const KnobStyle& style) {
  double inner = style.radius + (style.valueArc ? 5.5 : 3.0);
  for (int i = 0; i < style.ticks; ++i) {
    double v = double(i) / (style.ticks - 1);
    bool major = i == 0 || i == style.ticks - 1 || i == style.ticks / 2;
    double x0, y0, x1, y1;
    pointOnDial(cx, cy, inner, v, x0, y0);
    pointOnDial(cx, cy, inner + (major ? 3.0 : 2.0), v, x1, y1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    line(cr, x0, y0, x1, y1, major ? 1.2 : 1.0, major ? style.tick : withAlpha(style.tick, style.tick.alpha * 0.7));
  }
}

void arc(cairo_t* cr, double cx, double cy, double radius, double from, double to, double width, const Colour& c) {
  if (to <= from) return;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, radius, cairoAngle(from), cairoAngle(to));
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  setColour(cr, c);
  cairo_stroke(cr);
}

}  // namespace

double knobAngle(double value) { return -kSweep / 2 + kSweep * value; }

void pointOnDial(double cx, double cy, double radius, double value, double& x, double& y) {
  double a = knobAngle(value);
  x = cx + radius * std::sin(a);
  y = cy - radius * std::cos(a);
}

void drawKnobSeat(cairo_t* cr, double cx, double cy, const KnobStyle& style) {
  scale(cr, cx, cy, style);
  if (style.valueArc) arc(cr, cx, cy, style.radius + 3.0, 0, 1, 2.0, style.track);
  // The recess: darker than the panel, lit from above at its lower lip.
  cairo_arc(cr, cx, cy, style.radius + 1.2, 0, 2 * kPi);
  setColour(cr, style.seat);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, style.radius + 0.7, 0.15 * kPi, 0.85 * kPi);
  cairo_set_line_width(cr, 1.0);
  setColour(cr, withAlpha(style.bodyLight, 0.35));
  cairo_stroke(cr);
}

void drawKnob(cairo_t* cr, double cx, double cy, const KnobStyle& style, double value) {
  if (style.valueArc) arc(cr, cx, cy, style.radius + 3.0, 0, value, 2.0, style.arc);
  double r = style.radius;
  softShadow(cr, cx, cy, r - 1, 0.45);
  radialBody(cr, cx, cy, r, style.bodyLight, style.bodyDark);
  // Bevel: a thin dark rim and a light upper edge.
  cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * kPi);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r - 1.5, 1.05 * kPi, 1.95 * kPi);
  setColour(cr, withAlpha(style.capLight, 0.6));
  cairo_stroke(cr);
  // Top face: a shallow dish, darker at the top than at the bottom.
  double face = r - 3.5;
  cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - face, 0, cy + face);
  cairo_pattern_add_color_stop_rgb(p, 0, style.capDark.red, style.capDark.green, style.capDark.blue);
  cairo_pattern_add_color_stop_rgb(p, 1, style.capLight.red, style.capLight.green, style.capLight.blue);
  cairo_arc(cr, cx, cy, face, 0, 2 * kPi);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_arc(cr, cx, cy, face, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  // Pointer: a line from near the centre to the rim.
  double x0, y0, x1, y1;
  pointOnDial(cx, cy, r * 0.3, value, x0, y0);
  pointOnDial(cx, cy, r - 1.8, value, x1, y1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  line(cr, x0 + 0.4, y0 + 0.6, x1 + 0.4, y1 + 0.6, 2.6, rgb(0, 0, 0, 0.45));
  line(cr, x0, y0, x1, y1, 2.0, style.pointer);
}

void drawDialCap(cairo_t* cr, double cx, double cy, const KnobStyle& style) {
  scale(cr, cx, cy, style);
  double r = style.radius;
  softShadow(cr, cx, cy, r - 1, 0.5);
  radialBody(cr, cx, cy, r, style.bodyLight, style.bodyDark);
  cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * kPi);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_stroke(cr);
  double face = r - 2.0;
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - face * 0.35, cy - face * 0.45, 0, cx, cy, face);
  cairo_pattern_add_color_stop_rgb(p, 0, style.capLight.red, style.capLight.green, style.capLight.blue);
  cairo_pattern_add_color_stop_rgb(p, 1, style.capDark.red, style.capDark.green, style.capDark.blue);
  cairo_arc(cr, cx, cy, face, 0, 2 * kPi);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_arc(cr, cx, cy, face - 0.5, 1.1 * kPi, 1.9 * kPi);
  cairo_set_line_width(cr, 1.0);
  setColour(cr, withAlpha(style.bodyLight, 0.5));
  cairo_stroke(cr);
}

// ---- buttons, LEDs, screws --------------------------------------------------------------------

void drawButtonFace(cairo_t* cr, double x, double y, double w, double h, const ButtonStyle& style, bool lit) {
  roundedRect(cr, x, y, w, h, style.corner);
  setColour(cr, style.border);
  cairo_fill(cr);
  roundedRect(cr, x + 1, y + 1, w - 2, h - 2, style.corner - 0.8);
  verticalGradient(cr, y + 1, y + h - 1, lit ? style.litFaceLight : style.faceLight,
                   lit ? style.litFaceDark : style.faceDark);
  cairo_fill(cr);
  line(cr, x + 2, y + 1.5, x + w - 2, y + 1.5, 1.0, style.highlight);
  if (lit) line(cr, x + 2, y + h - 1.5, x + w - 2, y + h - 1.5, 1.0, style.litGlow);
}

void drawLed(cairo_t* cr, double cx, double cy, double radius, const LedStyle& style, bool lit) {
  cairo_arc(cr, cx, cy, radius + 1.5, 0, 2 * kPi);
  verticalGradient(cr, cy - radius - 1.5, cy + radius + 1.5, style.bezel, style.bezelLight);
  cairo_fill(cr);
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.35, 0, cx, cy, radius);
  const Colour& light = lit ? style.onLight : style.offLight;
  const Colour& dark = lit ? style.onDark : style.offDark;
  if (lit) cairo_pattern_add_color_stop_rgb(p, 0, style.onCore.red, style.onCore.green, style.onCore.blue);
  cairo_pattern_add_color_stop_rgb(p, lit ? 0.35 : 0, light.red, light.green, light.blue);
  cairo_pattern_add_color_stop_rgb(p, 1, dark.red, dark.green, dark.blue);
  cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // The lens' reflection.
  cairo_arc(cr, cx - radius * 0.3, cy - radius * 0.38, radius * 0.32, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, lit ? 0.35 : 0.12);
  cairo_fill(cr);
}

void drawScrew(cairo_t* cr, double cx, double cy, double radius, const Colour& light, const Colour& dark) {
  cairo_arc(cr, cx, cy + 0.6, radius + 0.8, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  radialBody(cr, cx, cy, radius, light, dark);
  double d = radius * 0.62;
  line(cr, cx - d, cy + d * 0.45, cx + d, cy - d * 0.45, 1.1, rgb(0, 0, 0, 0.6));
}

// ---- digits and symbols -----------------------------------------------------------------------

void drawSegmentDigit(cairo_t* cr, double x, double y, double w, double h, int digit, const Colour& on,
                      const Colour& off, double t) {
  // Segments a (top), b (upper right), c (lower right), d (bottom), e (lower left), f (upper
  // left), g (middle).
  static const unsigned kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  unsigned lit = kSegments[std::clamp(digit, 0, 9)];
  double left = x + t / 2, right = x + w - t / 2;
  double top = y + t / 2, bottom = y + h - t / 2, middle = y + h / 2;
  double gap = 0.55;
  struct Segment {
    double x0, y0, x1, y1;
  };
  const Segment segments[7] = {{left + gap, top, right - gap, top},        {right, top + gap, right, middle - gap},
                               {right, middle + gap, right, bottom - gap}, {left + gap, bottom, right - gap, bottom},
                               {left, middle + gap, left, bottom - gap},   {left, top + gap, left, middle - gap},
                               {left + gap, middle, right - gap, middle}};
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (int s = 0; s < 7; ++s)
    line(cr, segments[s].x0, segments[s].y0, segments[s].x1, segments[s].y1, t, (lit >> s & 1) ? on : off);
}

void drawWaveSymbol(cairo_t* cr, Wave wave, double x, double y, double w, double h, double width, const Colour& c) {
  double top = y, bottom = y + h, mid = y + h / 2;
  cairo_new_path(cr);
  switch (wave) {
    case Wave::Sine:
      for (int i = 0; i <= 48; ++i) {
        double t = i / 48.0;
        double py = mid - std::sin(t * 2 * kPi) * h / 2;
        if (i == 0)
          cairo_move_to(cr, x + t * w, py);
        else
          cairo_line_to(cr, x + t * w, py);
      }
      break;
    case Wave::Square:
      cairo_move_to(cr, x, bottom);
      cairo_line_to(cr, x, top);
      cairo_line_to(cr, x + w / 2, top);
      cairo_line_to(cr, x + w / 2, bottom);
      cairo_line_to(cr, x + w, bottom);
      cairo_line_to(cr, x + w, top);
      break;
    case Wave::RisingSaw:
      cairo_move_to(cr, x, bottom);
      cairo_line_to(cr, x + w / 2, top);
      cairo_line_to(cr, x + w / 2, bottom);
      cairo_line_to(cr, x + w, top);
      cairo_line_to(cr, x + w, bottom);
      break;
    case Wave::FallingSaw:
      cairo_move_to(cr, x, bottom);
      cairo_line_to(cr, x, top);
      cairo_line_to(cr, x + w / 2, bottom);
      cairo_line_to(cr, x + w / 2, top);
      cairo_line_to(cr, x + w, bottom);
      break;
    case Wave::Triangle:
      cairo_move_to(cr, x, mid);
      cairo_line_to(cr, x + w / 4, top);
      cairo_line_to(cr, x + 3 * w / 4, bottom);
      cairo_line_to(cr, x + w, mid);
      break;
  }
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  setColour(cr, c);
  cairo_stroke(cr);
}

}  // namespace art
