// The drawing kit the art recipes share: a Cairo canvas that turns into an opaque picture or a
// coverage mask, Liberation fonts loaded from their files (so the result depends on no font
// configuration), text with tracking, and the parts hardware panels are made of: knobs with their
// seats and scales, push buttons, LEDs, screws, seven-segment digits and waveform symbols.
//
// Angles of knobs are given as a value 0..1 over a 270-degree sweep: 0 points to the bottom
// left, 0.5 straight up and 1 to the bottom right, clockwise.
//
// A canvas has a scale (platform/display_scale.h): everything is drawn in the panel's units, and
// the canvas holds device pixels, so shapes and text are drawn at the scale, not resampled.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/display_scale.h"
#include "tools/art/image.h"

namespace art {

using zel::platform::DisplayScale;
using zel::platform::kScaleOne;

struct Colour {
  double red = 0, green = 0, blue = 0, alpha = 1;
};
Colour rgb(int red, int green, int blue, double alpha = 1.0);
Colour mix(const Colour& a, const Colour& b, double t);  // t = 0 gives a, 1 gives b
Colour withAlpha(const Colour& c, double alpha);

class Canvas {
 public:
  // Transparent, width × height units: toDevice(width) × toDevice(height) pixels.
  Canvas(int width, int height, DisplayScale scale = kScaleOne);
  // Starts as a copy of the picture, whose pixels are device pixels of the scale.
  explicit Canvas(const RgbImage& background, DisplayScale scale = kScaleOne);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  int width() const { return width_; }  // in device pixels
  int height() const { return height_; }

  // The picture as drawn over black; pure white, the key colour, is nudged to (254, 254, 254).
  RgbImage picture() const;
  // Opacity of each pixel, 0..255, row by row from the top.
  std::vector<int> coverage() const;

 private:
  Canvas(int deviceWidth, int deviceHeight, double factor);

  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void setColour(cairo_t* cr, const Colour& c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Sets a vertical linear gradient from `top` at y0 to `bottom` at y1 as the source.
void verticalGradient(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom);
void fillRect(cairo_t* cr, double x, double y, double w, double h, const Colour& c);
void line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Colour& c);
// A panel plate of w x h filled with `panel`, its top and left edge lines in `light`, its bottom
// and right edge lines in `dark` (one pixel each, as if lit from the top left).
void bevelledPlate(cairo_t* cr, int w, int h, const Colour& panel, const Colour& light, const Colour& dark);

enum class Face { Sans, SansBold, Narrow, NarrowBold };
enum class Align { Left, Centre, Right };

struct TextStyle {
  Face face = Face::Sans;
  double size = 10;  // pixels per em
  Colour colour;
  double tracking = 0;  // extra pixels after every character
};

// Whether drawText draws: the generator draws the panels once more without their text, to tell
// where text is (the pixels that change). On by default.
void setTextDrawn(bool drawn);

double textWidth(cairo_t* cr, const TextStyle& style, const std::string& text);
// Draws the text with its baseline at `baseline`; x is its left end, centre or right end, put on
// a whole device pixel.
void drawText(cairo_t* cr, const TextStyle& style, const std::string& text, double x, double baseline,
              Align align = Align::Left);
// Text cut into a panel: a faint light line one pixel below the letters.
void drawEngravedText(cairo_t* cr, const TextStyle& style, const Colour& lowlight, const std::string& text, double x,
                      double baseline, Align align = Align::Left);
// Several lines, centred in the box, each at most `width` wide (words wrap).
void drawTextBlock(cairo_t* cr, const TextStyle& style, const std::string& text, double x, double y, double width,
                   double height, double lineHeight);

// Direction of a knob value: a point at `radius` from the centre.
double knobAngle(double value);  // radians clockwise from straight up
void pointOnDial(double cx, double cy, double radius, double value, double& x, double& y);

struct KnobStyle {
  double radius = 15;          // of the knob's body
  Colour seat;                 // the recess the knob sits in
  Colour tick;                 // scale marks
  Colour track;                // unlit value arc
  Colour arc;                  // lit value arc, from the minimum to the value
  Colour bodyLight, bodyDark;  // body gradient, upper left to lower right
  Colour capLight, capDark;    // top face
  Colour pointer;
  int ticks = 11;
  bool valueArc = true;
};

// What the panel shows where a knob goes: the scale, the value track and the recess.
void drawKnobSeat(cairo_t* cr, double cx, double cy, const KnobStyle& style);
// The knob itself over its seat, turned to `value` (its arc lit up to there).
void drawKnob(cairo_t* cr, double cx, double cy, const KnobStyle& style, double value);
// A round cap without a pointer (an indicator dot runs over it), with its scale.
void drawDialCap(cairo_t* cr, double cx, double cy, const KnobStyle& style);

struct ButtonStyle {
  Colour faceLight, faceDark;        // unlit face gradient
  Colour litFaceLight, litFaceDark;  // lit face gradient
  Colour border;                     // dark outline
  Colour highlight;                  // top edge
  Colour litGlow;                    // a faint glow at the lit face's bottom edge
  double corner = 2.5;
};
void drawButtonFace(cairo_t* cr, double x, double y, double w, double h, const ButtonStyle& style, bool lit);

struct LedStyle {
  Colour bezel, bezelLight;
  Colour offLight, offDark;
  Colour onLight, onDark, onCore;
};
void drawLed(cairo_t* cr, double cx, double cy, double radius, const LedStyle& style, bool lit);

void drawScrew(cairo_t* cr, double cx, double cy, double radius, const Colour& light, const Colour& dark);

// A seven-segment digit filling the box; segments of `digit` in `on`, the others in `off`.
void drawSegmentDigit(cairo_t* cr, double x, double y, double w, double h, int digit, const Colour& on,
                      const Colour& off, double thickness);

enum class Wave { Sine, Square, RisingSaw, FallingSaw, Triangle };
// One period of the waveform as a stroke inside the box.
void drawWaveSymbol(cairo_t* cr, Wave wave, double x, double y, double w, double h, double width, const Colour& c);

}  // namespace art
