// Filtrix's artwork: a graphite panel with lime light, matching the value texts the editor writes
// in RGB(208, 255, 0) on black. The panel (a true-colour copy and an 8-bit one) carries every
// control's seat: for a knob the dark value strip at the top of its area and a round dial cap
// that the indicator dot circles; for a switch an unlit LED at the corner of every state with the
// state's name beside it. The help page is the panel dimmed, with a short explanation over every
// control. The LED and dot bitmaps hold a mask first (white transparent, black opaque) and the
// pictures after it, black wherever the mask is white, as the masked copy (AND, then OR) needs.
#include <cmath>
#include <string>
#include <vector>

#include "tools/art/artwork.h"
#include "tools/art/drawing.h"

namespace art {

namespace {

constexpr int kWidth = 536, kHeight = 280;

// A rectangle as the editor's tables give it: top, left, bottom, right.
struct Area {
  int top, left, bottom, right;
  double centreX() const { return (left + right) / 2.0; }
};

struct Control {
  Area area;
  std::string caption;              // knobs: under the knob; switches: the title under them
  std::vector<Area> states;         // switches only: the state rectangles, LED at the top left
  std::vector<std::string> names;   // switches only: the states' captions
  std::string help;                 // what the help page says over the control
};

std::vector<Control> controls() {
  return {
      {{9, 8, 60, 64}, "Cutoff", {}, {}, "Cutoff frequency of the filter"},
      {{9, 64, 60, 120}, "Resonance", {}, {}, "Emphasis around the cutoff"},
      {{9, 264, 60, 320}, "Overdrive", {}, {}, "Drives the signal into distortion"},
      {{9, 320, 60, 376}, "Volume", {}, {}, "Output level"},
      {{9, 376, 60, 432}, "Panning", {}, {}, "Position between left and right"},
      {{9, 432, 60, 488}, "Delay Mix", {}, {}, "Balance of dry signal and delay"},
      {{87, 64, 138, 120}, "Frequency", {}, {}, "Pitch of the ring oscillator"},
      {{87, 232, 138, 288}, "Ring Mod", {}, {}, "How much ring modulation"},
      {{87, 376, 138, 432}, "Feedback", {}, {}, "Repeats; left of centre inverted"},
      {{87, 432, 138, 488}, "Damping", {}, {}, "Darkens the repeats"},
      {{165, 8, 216, 64}, "Tempo", {}, {}, "Tempo for note values; fully left: off"},
      {{165, 120, 216, 176}, "Cutoff Mod", {}, {}, "Envelope moves the cutoff up or down"},
      {{165, 208, 216, 264}, "Speed", {}, {}, "LFO rate, in note values with a tempo"},
      {{165, 320, 216, 376}, "Cutoff Mod", {}, {}, "LFO moves the cutoff"},
      {{165, 376, 216, 432}, "Pan Mod", {}, {}, "LFO moves the panning"},
      {{165, 432, 216, 488}, "Osc Mod", {}, {}, "LFO moves the oscillator pitch"},
      {{87, 8, 138, 64}, "Sample Rate", {}, {}, "Lowers the sample rate for grit"},
      {{87, 320, 138, 376}, "Time", {}, {}, "Delay time, in note values with a tempo"},
      {{165, 64, 216, 120}, "Decay", {}, {}, "How fast the envelope falls"},
      {{24, 120, 56, 160}, "Slope", {{24, 120, 40, 160}, {40, 120, 56, 160}}, {"12dB", "24dB"},
       "Filter slope"},
      {{8, 176, 56, 250},
       "Type",
       {{8, 176, 24, 212}, {24, 176, 40, 212}, {8, 212, 24, 250}, {24, 212, 40, 250}, {40, 176, 56, 250}},
       {"Low", "Band", "High", "Notch", "Resonator"},
       "Filter response: low, band or high pass, notch, resonator"},
      {{86, 120, 134, 176}, "Shape", {{86, 120, 102, 176}, {102, 120, 118, 176}, {118, 120, 134, 176}},
       {"Sine", "Triangle", "Saw"}, "Waveform of the ring oscillator"},
      {{102, 176, 134, 230}, "Ring", {{102, 176, 118, 230}, {118, 176, 134, 230}}, {"Pre", "Post"},
       "Ring mod before or after the filter"},
      {{102, 488, 134, 532}, "Stereo", {{102, 488, 118, 532}, {118, 488, 134, 532}}, {"Normal", "Crossed"},
       "Crossed: ping-pong echoes"},
      {{164, 264, 212, 320}, "Shape", {{164, 264, 180, 320}, {180, 264, 196, 320}, {196, 264, 212, 320}},
       {"Sine", "Triangle", "Saw"}, "Waveform of the LFO"},
      {{180, 488, 212, 532}, "Start", {{180, 488, 196, 532}, {196, 488, 212, 532}}, {"Free", "Reset"},
       "Reset: LFO restarts on each onset"},
      {{24, 488, 56, 532}, "", {{24, 488, 40, 532}, {40, 488, 56, 532}}, {"Active", "Bypass"},
       "Bypass: the dry signal only"},
  };
}

constexpr Area kLogoArea{240, 0, 279, 200};  // pressing it shows the help page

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

constexpr int kLedSize = 16, kDotSize = 8;
constexpr double kLedRadius = 4.5;
constexpr double kLedMaskRadius = 5.0;   // inside the LED's bezel: lit and unlit agree beyond it
constexpr double kDotCentre = 4.5;       // the dot's place is truncated, so on average it sits half a pixel up and left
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

bool isKnob(const Control& c) { return c.states.empty(); }

void valueStrip(cairo_t* cr, const Area& a) {
  // The editor writes the value in the rows below the strip's top edge; the strip is pure black
  // so that the text's black cells sit in it without a seam.
  double x = a.left + 2, w = a.right - a.left - 4;
  roundedRect(cr, x - 0.5, a.top - 0.5, w + 1, 14, 2.5);
  setColour(cr, rgb(96, 102, 110, 0.55));
  cairo_fill(cr);
  roundedRect(cr, x, a.top, w, 13, 2);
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

RgbImage panel() {
  Canvas canvas(kWidth, kHeight);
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
    const Area& a = c.area;
    if (isKnob(c)) {
      valueStrip(cr, a);
      drawDialCap(cr, a.left + 28, a.bottom - 16, dial);
    } else {
      for (std::size_t s = 0; s < c.states.size(); ++s) {
        const Area& st = c.states[s];
        drawLed(cr, st.left + kLedSize / 2.0, st.top + kLedSize / 2.0, kLedRadius, led, false);
        drawText(cr, stateCaption, c.names[s], st.left + 15, st.top + 11.5, Align::Left);
      }
    }
    // Captions sit on one line per row of controls, under the knobs.
    double baseline = a.top < 80 ? 69 : a.top < 160 ? 147 : 225;
    if (!c.caption.empty())
      drawEngravedText(cr, caption, kCaptionShadow, c.caption, a.centreX(), baseline, Align::Centre);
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

RgbImage helpPage(const RgbImage& panelPicture) {
  Canvas canvas(panelPicture);
  cairo_t* cr = canvas.cr();
  fillRect(cr, 0, 0, kWidth, kHeight, rgb(8, 10, 12, 0.78));
  TextStyle text{Face::NarrowBold, 9, rgb(234, 238, 242), 0.1};
  for (const Control& c : controls()) {
    const Area& a = c.area;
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

// Mask columns first, then the pictures: mask black where `inside`, the pictures' colours there
// and black elsewhere.
RgbImage maskedStrip(int size, int frames, double centre, double maskRadius,
                     const std::function<RgbImage(int frame)>& picture) {
  RgbImage strip(size * (frames + 1), size, kBlack);
  auto inside = [&](int x, int y) { return std::hypot(x + 0.5 - centre, y + 0.5 - centre) <= maskRadius; };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) strip.at(x, y) = inside(x, y) ? kBlack : kWhite;
  for (int f = 1; f <= frames; ++f) {
    RgbImage p = picture(f);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (inside(x, y)) strip.at(f * size + x, y) = p.at(x, y);
  }
  return strip;
}

RgbImage ledBitmap() {
  return maskedStrip(kLedSize, 1, kLedSize / 2.0, kLedMaskRadius, [](int) {
    Canvas canvas(kLedSize, kLedSize);
    drawLed(canvas.cr(), kLedSize / 2.0, kLedSize / 2.0, kLedRadius, ledStyle(), true);
    return canvas.picture();
  });
}

RgbImage dotBitmap() {
  return maskedStrip(kDotSize, 2, kDotCentre, kDotMaskRadius, [](int frame) {
    Canvas canvas(kDotSize, kDotSize);
    cairo_t* cr = canvas.cr();
    fillRect(cr, 0, 0, kDotSize, kDotSize, kDialFace);
    const Colour& c = frame == 2 ? kDotRed : kDotGrey;
    cairo_arc(cr, kDotCentre, kDotCentre + 0.4, kDotRadius, 0, 6.2832);
    setColour(cr, rgb(0, 0, 0, 0.5));
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(kDotCentre - 1, kDotCentre - 1, 0, kDotCentre, kDotCentre,
                                                     kDotRadius);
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

// A masked copy as the editor makes it: AND with the mask, then OR with the frame.
void maskedCopy(RgbImage& target, const RgbImage& strip, int size, int frame, int x, int y) {
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column) {
      const Rgb& m = strip.at(column, row);
      const Rgb& p = strip.at(frame * size + column, row);
      Rgb& t = target.at(x + column, y + row);
      t = Rgb{std::uint8_t((t.red & m.red) | p.red), std::uint8_t((t.green & m.green) | p.green),
              std::uint8_t((t.blue & m.blue) | p.blue)};
    }
}

// The panel with its controls drawn as the editor draws them, for looking at.
RgbImage editorView(const RgbImage& front, const RgbImage& leds, const RgbImage& dots, bool settings) {
  std::vector<Control> all = controls();
  const double values[27] = {1.0, 0.0, 0.0, 1.0, 0.5, 0.0, 0.316, 0.0, 0.75, 0.5, 0.0, 0.5, 0.18, 0.5,
                             0.5, 0.5, 1.0, 0.707, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  const double other[27] = {0.42, 0.63, 0.25, 0.8, 0.35, 0.3, 0.5, 0.7, 0.6, 0.2, 0.4, 0.8, 0.33, 0.7,
                            0.1, 0.55, 0.9, 0.5, 0.3, 0.0, 0.75, 0.5, 1.0, 1.0, 1.0, 1.0, 0.0};
  const char* texts[27] = {"19000", "0", "0", "0.0", "C", "0", "440", "0", "50", "0",
                           "off", "0", "1.29", "0", "0", "0", "44100", "500", "1.0"};
  const char* otherTexts[27] = {"3351", "63", "100", "-1.9", "L 30", "30", "1190", "70", "20", "-60",
                                "120.0", "25", "1/4", "16", "-64", "1", "35280", "1/8", "12.4"};
  RgbImage view = front;
  Canvas canvas(view);
  cairo_t* cr = canvas.cr();
  for (int i = 0; i < 19; ++i) {
    const Area& a = all[std::size_t(i)].area;
    TextStyle t{Face::Sans, 10, rgb(208, 255, 0), 0};
    drawText(cr, t, settings ? otherTexts[i] : texts[i], a.left - 1 + (a.right - a.left) / 2, a.top + 10,
             Align::Centre);
  }
  view = canvas.picture();
  for (int i = 0; i < 27; ++i) {
    const Control& c = all[std::size_t(i)];
    double v = settings ? other[i] : values[i];
    if (isKnob(c)) {
      double theta = (v * 0.75 + 0.125) * 3.14159265359 * 2;
      int x = int(-10 * std::sin(theta) + c.area.left + 12 + 12);
      int y = int(10 * std::cos(theta) + c.area.bottom - 20);
      maskedCopy(view, dots, kDotSize, i == 0 ? 2 : 1, x, y);
    } else {
      int s = int(v * double(c.states.size() - 1));
      maskedCopy(view, leds, kLedSize, 1, c.states[std::size_t(s)].left, c.states[std::size_t(s)].top);
    }
  }
  return view;
}

}  // namespace

ProductArt filtrixArt() {
  RgbImage front = panel();
  ProductArt art;
  art.masks = true;
  art.paletteHeader = "filtrix_palette.h";
  art.paletteNamespace = "filtrix";
  art.pictures.push_back({1000, front, 24});
  art.pictures.push_back({1001, front, 8});
  art.pictures.push_back({1002, helpPage(front), 8});
  art.pictures.push_back({1010, ledBitmap(), 8});
  art.pictures.push_back({1011, dotBitmap(), 8});
  art.previews.push_back({"panel", editorView(front, art.pictures[3].image, art.pictures[4].image, false)});
  art.previews.push_back({"panel-settings", editorView(front, art.pictures[3].image, art.pictures[4].image, true)});
  return art;
}

}  // namespace art
