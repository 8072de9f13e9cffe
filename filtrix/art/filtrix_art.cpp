// Filtrix's artwork: a graphite panel with lime light, matching the value texts the editor writes
// in RGB(208, 255, 0) on black. The panel (a true-colour copy and an 8-bit one) carries every
// control's seat: for a knob the dark value strip at the top of its area and a round dial cap
// that the indicator dot circles; for a switch an unlit LED at the corner of every state with the
// state's name beside it. The help page is the panel dimmed, with a short explanation over every
// control. The LED and dot bitmaps hold a mask first (white transparent, black opaque) and the
// pictures after it, black wherever the mask is white, as the masked copy (AND, then OR) needs.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "filtrix/filtrix_layout.h"
#include "filtrix/filtrix_palette.h"
#include "tools/art/artwork.h"
#include "tools/art/drawing.h"

namespace art {

namespace {

namespace layout = filtrix::layout;

constexpr int kWidth = layout::kPanelWidth, kHeight = layout::kPanelHeight;

// A rectangle as the editor's layout gives it: top, left, bottom, right.
using Area = layout::Area;
constexpr double centreX(const Area& a) { return (a.left + a.right) / 2.0; }

// A setting of a control in the preview pictures: its value and, for a knob, the value text the
// editor would write.
struct Preview {
  double value;
  const char* text = "";
};

struct Control {
  layout::Place place;
  std::string caption;             // knobs: under the knob; switches: the title under them
  std::vector<Area> states;        // switches only: the state rectangles, LED at the top left
  std::vector<std::string> names;  // switches only: the states' captions
  std::string help;                // what the help page says over the control
  Preview shown, other;            // the settings of the two preview pictures
  const Area& area() const { return place.area; }
};

// What the panel says about every control and how the previews set it, by parameter; where the
// control sits and what kind it is come from the layout's placement table.
struct ControlWords {
  filtrix::ParameterIndex parameter;
  const char* caption;
  std::vector<std::string> names;
  const char* help;
  Preview shown, other;
};

std::vector<Control> controls() {
  const ControlWords words[] = {
      {filtrix::kCutoff, "Cutoff", {}, "Cutoff frequency of the filter", {1.0, "19000"}, {0.42, "3351"}},
      {filtrix::kResonance, "Resonance", {}, "Emphasis around the cutoff", {0.0, "0"}, {0.63, "63"}},
      {filtrix::kOverdrive, "Overdrive", {}, "Drives the signal into distortion", {0.0, "0"}, {0.25, "100"}},
      {filtrix::kOutput, "Volume", {}, "Output level", {1.0, "0.0"}, {0.8, "-1.9"}},
      {filtrix::kPanning, "Panning", {}, "Position between left and right", {0.5, "C"}, {0.35, "L 30"}},
      {filtrix::kDelayMix, "Delay Mix", {}, "Balance of dry signal and delay", {0.0, "0"}, {0.3, "30"}},
      {filtrix::kOscFreq, "Frequency", {}, "Pitch of the ring oscillator", {0.316, "440"}, {0.5, "1190"}},
      {filtrix::kRingMod, "Ring Mod", {}, "How much ring modulation", {0.0, "0"}, {0.7, "70"}},
      {filtrix::kDelayFeedback, "Feedback", {}, "Repeats; left of centre inverted", {0.75, "50"}, {0.6, "20"}},
      {filtrix::kDelayDamping, "Damping", {}, "Darkens the repeats", {0.5, "0"}, {0.2, "-60"}},
      {filtrix::kTempo, "Tempo", {}, "Tempo for note values; fully left: off", {0.0, "off"}, {0.4, "120.0"}},
      {filtrix::kEnvFollow, "Cutoff Mod", {}, "Envelope moves the cutoff up or down", {0.5, "0"}, {0.8, "25"}},
      {filtrix::kLfoSpeed, "Speed", {}, "LFO rate, in note values with a tempo", {0.18, "1.29"}, {0.33, "1/4"}},
      {filtrix::kLfoDepth, "Cutoff Mod", {}, "LFO moves the cutoff", {0.5, "0"}, {0.7, "16"}},
      {filtrix::kLfoPan, "Pan Mod", {}, "LFO moves the panning", {0.5, "0"}, {0.1, "-64"}},
      {filtrix::kLfoOsc, "Osc Mod", {}, "LFO moves the oscillator pitch", {0.5, "0"}, {0.55, "1"}},
      {filtrix::kSampleRate, "Sample Rate", {}, "Lowers the sample rate for grit", {1.0, "44100"}, {0.9, "35280"}},
      {filtrix::kDelayTime, "Time", {}, "Delay time, in note values with a tempo", {0.707, "500"}, {0.5, "1/8"}},
      {filtrix::kEnvDecay, "Decay", {}, "How fast the envelope falls", {1.0, "1.0"}, {0.3, "12.4"}},
      {filtrix::kSlope, "Slope", {"12dB", "24dB"}, "Filter slope", {1.0}, {0.0}},
      {filtrix::kType,
       "Type",
       {"Low", "Band", "High", "Notch", "Resonator"},
       "Filter response: low, band or high pass, notch, resonator",
       {0.0},
       {0.75}},
      {filtrix::kOscShape, "Shape", {"Sine", "Triangle", "Saw"}, "Waveform of the ring oscillator", {0.0}, {0.5}},
      {filtrix::kRingPosition, "Ring", {"Pre", "Post"}, "Ring mod before or after the filter", {0.0}, {1.0}},
      {filtrix::kDelayCross, "Stereo", {"Normal", "Crossed"}, "Crossed: ping-pong echoes", {0.0}, {1.0}},
      {filtrix::kLfoShape, "Shape", {"Sine", "Triangle", "Saw"}, "Waveform of the LFO", {0.0}, {1.0}},
      {filtrix::kLfoReset, "Start", {"Free", "Reset"}, "Reset: LFO restarts on each onset", {0.0}, {1.0}},
      {filtrix::kBypass, "", {"Active", "Bypass"}, "Bypass: the dry signal only", {0.0}, {0.0}},
  };
  // The controls in the placement table's order, which is the order they are drawn in.
  std::vector<Control> all;
  for (const layout::Place& place : layout::kPlaces) {
    const ControlWords* w = nullptr;
    for (const ControlWords& candidate : words)
      if (candidate.parameter == place.parameter) w = &candidate;
    if (w == nullptr) {
      std::fprintf(stderr, "zel_artgen: the control of parameter %d has no words\n", place.parameter);
      std::exit(1);
    }
    std::vector<Area> states(place.stateAreas, place.stateAreas + place.states);
    if (w->names.size() != states.size()) {
      std::fprintf(stderr, "zel_artgen: the control of parameter %d has %zu state names for %zu states\n",
                   place.parameter, w->names.size(), states.size());
      std::exit(1);
    }
    all.push_back({place, w->caption, states, w->names, w->help, w->shown, w->other});
  }
  if (all.size() != std::size(words)) {
    std::fprintf(stderr, "zel_artgen: %zu controls have words, the panel places %zu\n", std::size(words), all.size());
    std::exit(1);
  }
  return all;
}

const Colour kPanelTop = rgb(62, 66, 73);
const Colour kPanelBottom = rgb(44, 47, 53);
const Colour kTrim = rgb(28, 30, 34);
const Colour kCaption = rgb(214, 218, 224);
const Colour kCaptionShadow = rgb(24, 26, 30);
const Colour kStateCaption = rgb(184, 190, 198);
const Colour kLime = rgb(196, 240, 24);
const Colour kSectionTitle = rgb(178, 214, 40);
const Colour kSectionLine = rgb(110, 130, 50);
const Colour kDotGrey = rgb(222, 225, 230);
const Colour kDotRed = rgb(255, 60, 40);

constexpr int kLedSize = layout::kLedSize, kDotSize = layout::kDotSize;
// The dial's centre: half a dial up from the knob's bottom, half a dial right of its inset.
constexpr int kDialHalf = layout::kDialSize / 2;
constexpr int kDialCentreX = layout::kDialInset + kDialHalf;
constexpr int kDotLeftOfCentre = kDialHalf - kDotSize / 2;  // the dot's corner, from its place
constexpr int kDotAboveBottom = kDialHalf + kDotSize / 2;
constexpr double kLedRadius = 4.5;
constexpr double kLedMaskRadius = 5.0;  // inside the LED's bezel: lit and unlit agree beyond it
constexpr double kDotCentre = 4.5;      // the dot's place is truncated, so on average it sits half a pixel up and left
constexpr double kDotRadius = 3.3;
constexpr double kDotMaskRadius = 3.2;

KnobStyle dialStyle() {
  KnobStyle s;
  s.radius = 15.5;
  s.tick = rgb(150, 158, 168);
  s.bodyLight = rgb(120, 126, 136);
  s.bodyDark = rgb(18, 19, 22);
  s.capLight = rgb(84, 89, 98);
  s.capDark = rgb(46, 49, 55);
  s.valueArc = false;
  return s;
}

// The colour of the dial's face where the dot runs, for the dot's soft edge.
const Colour kDialFace = rgb(62, 66, 73);

LedStyle ledStyle() {
  LedStyle s;
  s.bezel = rgb(14, 15, 17);
  s.bezelLight = rgb(96, 102, 110);
  s.offLight = rgb(62, 74, 30);
  s.offDark = rgb(26, 32, 14);
  s.onLight = rgb(200, 250, 40);
  s.onDark = rgb(110, 170, 10);
  s.onCore = rgb(240, 255, 190);
  return s;
}

bool isKnob(const Control& c) { return c.place.kind == layout::Kind::knob; }

// The strip at the top of a knob's area, whose corner is at (left, top).
void valueStrip(cairo_t* cr, double left, double top, const Area& a) {
  // The editor writes the value in the rows below the strip's top edge; the strip is pure black
  // so that the text's black cells sit in it without a seam.
  double x = left + 2, w = a.right - a.left - 4;
  roundedRect(cr, x - 0.5, top - 0.5, w + 1, 14, 2.5);
  setColour(cr, rgb(96, 102, 110, 0.55));
  cairo_fill(cr);
  roundedRect(cr, x, top, w, 13, 2);
  setColour(cr, rgb(0, 0, 0));
  cairo_fill(cr);
}

void sectionFooter(cairo_t* cr, const std::string& title, double left, double right, double y) {
  TextStyle style{Face::SansBold, 7.5, kSectionTitle, 1.3};
  double w = textWidth(cr, style, title);
  double centre = (left + right) / 2;
  double gapLeft = std::round(centre - w / 2 - 5), gapRight = std::round(centre + w / 2 + 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  line(cr, left + 0.5, y - 4, left + 0.5, y + 0.5, 1, kSectionLine);
  line(cr, right - 0.5, y - 4, right - 0.5, y + 0.5, 1, kSectionLine);
  line(cr, left, y, gapLeft, y, 1, kSectionLine);
  line(cr, gapRight, y, right, y, 1, kSectionLine);
  drawText(cr, style, title, centre, y + 3, Align::Centre);
}

RgbImage panel(DisplayScale scale) {
  Canvas canvas(kWidth, kHeight, scale);
  cairo_t* cr = canvas.cr();
  verticalGradient(cr, 0, 240, kPanelTop, kPanelBottom);
  cairo_rectangle(cr, 0, 0, kWidth, 242);
  cairo_fill(cr);
  // The lower trim with the lettering.
  verticalGradient(cr, 242, kHeight, rgb(34, 36, 41), rgb(22, 24, 27));
  cairo_rectangle(cr, 0, 242, kWidth, kHeight - 242);
  cairo_fill(cr);
  line(cr, 0, 241.5, kWidth, 241.5, 1, rgb(90, 96, 104));
  line(cr, 0, 242.5, kWidth, 242.5, 1, rgb(12, 13, 15));
  line(cr, 0, 0.5, kWidth, 0.5, 1, rgb(98, 104, 112));
  line(cr, 0.5, 0, 0.5, 241, 1, rgb(84, 90, 98));
  line(cr, kWidth - 0.5, 0, kWidth - 0.5, kHeight, 1, rgb(16, 17, 20));
  line(cr, 0, kHeight - 0.5, kWidth, kHeight - 0.5, 1, rgb(10, 11, 12));

  TextStyle caption{Face::Sans, 9, kCaption, 0.1};
  TextStyle stateCaption{Face::Narrow, 9, kStateCaption, 0.2};
  KnobStyle dial = dialStyle();
  LedStyle led = ledStyle();
  for (const Control& c : controls()) {
    const Area& a = c.area();
    // The seats sit where the editor draws the value, the dot and the LEDs.
    if (isKnob(c)) {
      const double left = snapped(a.left, scale), top = snapped(a.top, scale);
      valueStrip(cr, left, top, a);
      drawDialCap(cr, left + kDialCentreX, top + a.height() - kDialHalf, dial);
    } else {
      for (std::size_t s = 0; s < c.states.size(); ++s) {
        const Area& st = c.states[s];
        const double left = snapped(st.left, scale), top = snapped(st.top, scale);
        drawLed(cr, left + kLedSize / 2.0, top + kLedSize / 2.0, kLedRadius, led, false);
        drawText(cr, stateCaption, c.names[s], left + 15, top + 11.5, Align::Left);
      }
    }
    // Captions sit on one line per row of controls, under the knobs.
    double baseline = a.top < 80 ? 69 : a.top < 160 ? 147 : 225;
    if (!c.caption.empty())
      drawEngravedText(cr, caption, kCaptionShadow, c.caption, centreX(a), baseline, Align::Centre);
  }

  sectionFooter(cr, "FILTER", 8, 250, 78.5);
  sectionFooter(cr, "DRIVE  ·  OUTPUT", 264, 532, 78.5);
  sectionFooter(cr, "CRUSH", 8, 64, 156.5);
  sectionFooter(cr, "RING MODULATOR", 64, 288, 156.5);
  sectionFooter(cr, "DELAY", 320, 532, 156.5);
  sectionFooter(cr, "SYNC", 8, 64, 234.5);
  sectionFooter(cr, "ENVELOPE", 64, 176, 234.5);
  sectionFooter(cr, "LFO", 208, 532, 234.5);

  // The logo, which is also where the help page opens.
  TextStyle logo{Face::SansBold, 22, rgb(226, 230, 236), 3};
  drawEngravedText(cr, logo, rgb(6, 7, 8), "FILTRIX", 14, 270, Align::Left);
  double logoWidth = textWidth(cr, logo, "FILTRIX");
  cairo_arc(cr, 14 + logoWidth + 12, 262, 7, 0, 6.2832);
  setColour(cr, rgb(0, 0, 0, 0.5));
  cairo_fill(cr);
  cairo_arc(cr, 14 + logoWidth + 12, 262, 6.2, 0, 6.2832);
  cairo_set_line_width(cr, 1.2);
  setColour(cr, kLime);
  cairo_stroke(cr);
  drawText(cr, TextStyle{Face::SansBold, 9, kLime, 0}, "?", 14 + logoWidth + 12, 265.5, Align::Centre);
  drawText(cr, TextStyle{Face::Sans, 7.5, rgb(130, 138, 148), 0.6}, "HELP", 14 + logoWidth + 24, 265.5, Align::Left);

  TextStyle tagline{Face::Sans, 8, rgb(150, 158, 168), 2.0};
  drawText(cr, tagline, "STEREO MULTIMODE FILTER  ·  DELAY  ·  LFO", 522, 265, Align::Right);
  line(cr, 300, 254.5, 522, 254.5, 1, rgb(196, 240, 24, 0.55));
  return canvas.picture();
}

RgbImage helpPage(const RgbImage& panelPicture, DisplayScale scale) {
  Canvas canvas(panelPicture, scale);
  cairo_t* cr = canvas.cr();
  fillRect(cr, 0, 0, kWidth, kHeight, rgb(8, 10, 12, 0.78));
  TextStyle text{Face::NarrowBold, 9, rgb(234, 238, 242), 0.1};
  for (const Control& c : controls()) {
    const Area& a = c.area();
    double w = a.right - a.left, h = a.bottom - a.top;
    roundedRect(cr, a.left + 1.5, a.top + 1.5, w - 3, h - 3, 3);
    setColour(cr, rgb(24, 30, 20, 0.85));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    setColour(cr, rgb(150, 190, 30, 0.8));
    cairo_stroke(cr);
    drawTextBlock(cr, text, c.help, a.left + 3, a.top + 2, w - 6, h - 4, 9.5);
  }
  // The lower trim carries the hints instead of the lettering.
  verticalGradient(cr, 243, kHeight, rgb(30, 32, 36), rgb(20, 22, 25));
  cairo_rectangle(cr, 0, 243, kWidth, kHeight - 243);
  cairo_fill(cr);
  TextStyle heading{Face::SansBold, 10, kLime, 0.6};
  drawText(cr, heading, "HELP", 14, 254, Align::Left);
  TextStyle hint{Face::Narrow, 9, rgb(214, 220, 226), 0.1};
  drawText(cr, hint, "Click anywhere to return to the panel.", 50, 254, Align::Left);
  drawText(cr, hint, "Knobs: drag around the dial, or drag the value up, down, left or right.", 14, 268, Align::Left);
  drawText(cr, hint, "Switches: click a state.", 300, 268, Align::Left);
  return canvas.picture();
}

// Mask columns first, then the pictures, each `size` units square: mask black where `inside`
// (a disk, in units), the pictures' colours there and black elsewhere.
RgbImage maskedStrip(int size, int frames, double centre, double maskRadius, DisplayScale scale,
                     const std::function<RgbImage(int frame)>& picture) {
  const int cell = zel::platform::toDevice(size, scale);
  const double factor = scale.factor();
  RgbImage strip(cell * (frames + 1), cell, kBlack);
  auto inside = [&](int x, int y) {
    return std::hypot((x + 0.5) / factor - centre, (y + 0.5) / factor - centre) <= maskRadius;
  };
  for (int y = 0; y < cell; ++y)
    for (int x = 0; x < cell; ++x) strip.at(x, y) = inside(x, y) ? kBlack : kWhite;
  for (int f = 1; f <= frames; ++f) {
    RgbImage p = picture(f);
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x)
        if (inside(x, y)) strip.at(f * cell + x, y) = p.at(x, y);
  }
  return strip;
}

RgbImage ledBitmap(DisplayScale scale) {
  return maskedStrip(kLedSize, 1, kLedSize / 2.0, kLedMaskRadius, scale, [scale](int) {
    Canvas canvas(kLedSize, kLedSize, scale);
    drawLed(canvas.cr(), kLedSize / 2.0, kLedSize / 2.0, kLedRadius, ledStyle(), true);
    return canvas.picture();
  });
}

RgbImage dotBitmap(DisplayScale scale) {
  return maskedStrip(kDotSize, 2, kDotCentre, kDotMaskRadius, scale, [scale](int frame) {
    Canvas canvas(kDotSize, kDotSize, scale);
    cairo_t* cr = canvas.cr();
    fillRect(cr, 0, 0, kDotSize, kDotSize, kDialFace);
    const Colour& c = frame == 2 ? kDotRed : kDotGrey;
    cairo_arc(cr, kDotCentre, kDotCentre + 0.4, kDotRadius, 0, 6.2832);
    setColour(cr, rgb(0, 0, 0, 0.5));
    cairo_fill(cr);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(kDotCentre - 1, kDotCentre - 1, 0, kDotCentre, kDotCentre, kDotRadius);
    Colour light = mix(c, rgb(255, 255, 255), 0.45);
    cairo_pattern_add_color_stop_rgb(p, 0, light.red, light.green, light.blue);
    cairo_pattern_add_color_stop_rgb(p, 0.6, c.red, c.green, c.blue);
    Colour dark = mix(c, rgb(0, 0, 0), 0.35);
    cairo_pattern_add_color_stop_rgb(p, 1, dark.red, dark.green, dark.blue);
    cairo_arc(cr, kDotCentre, kDotCentre, kDotRadius - 0.3, 0, 6.2832);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    return canvas.picture();
  });
}

// A masked copy as the editor makes it: AND with the mask, then OR with the frame; the strip's
// pictures are `size` units square, (x, y) is in units.
void maskedCopy(RgbImage& target, const RgbImage& strip, int size, int frame, int x, int y, DisplayScale scale) {
  const int cell = zel::platform::toDevice(size, scale);
  const int left = zel::platform::toDevice(x, scale), top = zel::platform::toDevice(y, scale);
  for (int row = 0; row < cell; ++row)
    for (int column = 0; column < cell; ++column) {
      const Rgb& m = strip.at(column, row);
      const Rgb& p = strip.at(frame * cell + column, row);
      Rgb& t = target.at(left + column, top + row);
      t = Rgb{std::uint8_t((t.red & m.red) | p.red), std::uint8_t((t.green & m.green) | p.green),
              std::uint8_t((t.blue & m.blue) | p.blue)};
    }
}

// The panel with its controls drawn as the editor draws them, for looking at.
RgbImage editorView(const RgbImage& front, const RgbImage& leds, const RgbImage& dots, bool settings,
                    DisplayScale scale) {
  const std::vector<Control> all = controls();
  RgbImage view = front;
  Canvas canvas(view, scale);
  cairo_t* cr = canvas.cr();
  for (const Control& c : all) {
    if (!isKnob(c)) continue;
    const Area& a = c.area();
    const layout::Colour& ink = layout::kValueTextColour;
    TextStyle t{Face::Sans, 10, rgb(ink.red, ink.green, ink.blue), 0};
    const int centre = a.left - 1 + (a.right - a.left) / 2;  // where the editor centres its text
    drawText(cr, t, settings ? c.other.text : c.shown.text, centre, a.top + 10, Align::Centre);
  }
  view = canvas.picture();
  for (const Control& c : all) {
    double v = settings ? c.other.value : c.shown.value;
    if (isKnob(c)) {
      double theta = (v * 0.75 + 0.125) * 3.14159265359 * 2;
      // Where the editor puts the dot: half a dot up and left of its place on the circle.
      int x = int(-layout::kDotCircleRadius * std::sin(theta) + c.area().left + layout::kDialInset + kDotLeftOfCentre);
      int y = int(layout::kDotCircleRadius * std::cos(theta) + c.area().bottom - kDotAboveBottom);
      maskedCopy(view, dots, kDotSize, c.place.dot == layout::Dot::red ? 2 : 1, x, y, scale);
    } else {
      int s = int(v * double(c.states.size() - 1));
      maskedCopy(view, leds, kLedSize, 1, c.states[std::size_t(s)].left, c.states[std::size_t(s)].top, scale);
    }
  }
  return view;
}

}  // namespace

ProductArt filtrixArt(DisplayScale scale) {
  RgbImage front = panel(scale);
  ProductArt art;
  art.palette = fixedPalette(filtrix::kEditorColourTable);
  art.masks = true;
  art.pictures.push_back({layout::kPanelTrueColour, front, 24});
  art.pictures.push_back({layout::kPanelPaletted, front, 8});
  art.pictures.push_back({layout::kHelpPage, helpPage(front, scale), 8});
  art.pictures.push_back({layout::kLedBitmap, ledBitmap(scale), 8, kLedSize, kLedSize});
  art.pictures.push_back({layout::kDotBitmap, dotBitmap(scale), 8, kDotSize, kDotSize});
  const RgbImage& leds = art.pictures[3].image;
  const RgbImage& dots = art.pictures[4].image;
  art.previews.push_back({"panel", editorView(front, leds, dots, false, scale)});
  art.previews.push_back({"panel-settings", editorView(front, leds, dots, true, scale)});
  return art;
}

}  // namespace art
