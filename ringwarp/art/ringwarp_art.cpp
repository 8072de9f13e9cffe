// Ringwarp's artwork: a dark blue-grey panel with cyan light. The backdrop carries the section
// titles, the empty knob seats, the dark read-out fields and the lettering; the knob strip and
// the five button groups are drawn over copies of the backdrop at their places, so that each
// picture fits its surroundings to the pixel. Lit buttons have cyan lettering, unlit ones grey.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "ringwarp/ringwarp_layout.h"
#include "ringwarp/ringwarp_palette.h"
#include "tools/art/artwork.h"
#include "tools/art/drawing.h"

namespace art {

namespace {

namespace layout = ringwarp::layout;

constexpr int kWidth = layout::kWidth, kHeight = layout::kHeight;

const Colour kPanel = rgb(40, 44, 51);
const Colour kPanelEdgeLight = rgb(70, 76, 86);
const Colour kPanelEdgeDark = rgb(16, 18, 22);
const Colour kGroove = rgb(24, 27, 32);
const Colour kGrooveLight = rgb(58, 63, 72);
const Colour kTitle = rgb(150, 198, 206);
const Colour kTitleShadow = rgb(18, 20, 24);
const Colour kCyan = rgb(96, 232, 238);
const Colour kGreyLettering = rgb(132, 140, 148);
const Colour kField = rgb(10, 20, 24);

constexpr Box box(const layout::Rect& r) { return Box{r.left, r.top, r.right, r.bottom}; }
Colour colour(const layout::Colour& c) { return rgb(c.red, c.green, c.blue); }

// Where the widgets sit, from the editor's layout.
const Box kKnobs[6] = {box(layout::kDcoFreqKnob), box(layout::kLfoFreqKnob), box(layout::kLfoDepthKnob),
                       box(layout::kInputKnob),   box(layout::kOutputKnob),  box(layout::kMixKnob)};
const Box kReadouts[3] = {box(layout::kDcoReadout), box(layout::kLfoReadout), box(layout::kDepthReadout)};
const Box kDcoRange = box(layout::kDcoRangeGroup.rect);
const Box kLfoRange = box(layout::kLfoRangeGroup.rect);
const Box kLfoSwitch = box(layout::kLfoSwitchGroup.rect);
const Box kMode = box(layout::kModeGroup.rect);
const Box kWaveform = box(layout::kWaveformGroup.rect);

constexpr int kKnobCentreX = 26, kKnobCentreY = 26;  // the centre the knob's pointer turns about

KnobStyle knobStyle() {
  KnobStyle s;
  s.radius = 15;
  s.seat = rgb(20, 22, 27);
  s.tick = rgb(118, 128, 138);
  s.track = rgb(20, 30, 36);
  s.arc = rgb(70, 206, 214);
  s.bodyLight = rgb(96, 102, 112);
  s.bodyDark = rgb(20, 22, 26);
  s.capLight = rgb(70, 75, 84);
  s.capDark = rgb(38, 41, 47);
  s.pointer = kCyan;
  return s;
}

ButtonStyle buttonStyle() {
  ButtonStyle s;
  s.faceLight = rgb(62, 67, 76);
  s.faceDark = rgb(44, 48, 55);
  s.litFaceLight = rgb(34, 48, 54);
  s.litFaceDark = rgb(24, 36, 42);
  s.border = rgb(12, 14, 17);
  s.highlight = rgb(86, 92, 102, 0.9);
  s.litGlow = rgb(60, 190, 200, 0.55);
  s.corner = 3;
  return s;
}

TextStyle titleStyle() { return TextStyle{Face::SansBold, 8.5, kTitle, 0.6}; }

void title(cairo_t* cr, const std::string& text, double centreX, double baseline) {
  drawEngravedText(cr, titleStyle(), kTitleShadow, text, centreX, baseline, Align::Centre);
}

// A well the button groups sit in: a slightly sunken dark rectangle around the group, drawn from
// where the editor puts the group's pictures.
void groupWell(cairo_t* cr, const Box& b, DisplayScale scale) {
  const double left = snapped(b.left, scale), top = snapped(b.top, scale);
  roundedRect(cr, left - 3.5, top - 3.5, b.width() + 7, b.height() + 7, 5);
  setColour(cr, kGrooveLight);
  cairo_fill(cr);
  roundedRect(cr, left - 3.5, top - 3.5, b.width() + 7, b.height() + 6, 5);
  setColour(cr, kGroove);
  cairo_fill(cr);
}

void readoutField(cairo_t* cr, const Box& b, DisplayScale scale) {
  const double left = snapped(b.left, scale), top = snapped(b.top, scale);
  roundedRect(cr, left, top, b.width(), b.height(), 3);
  setColour(cr, kGrooveLight);
  cairo_fill(cr);
  roundedRect(cr, left, top, b.width(), b.height() - 1, 3);
  setColour(cr, rgb(4, 8, 10));
  cairo_fill(cr);
  roundedRect(cr, left + 1, top + 1, b.width() - 2, b.height() - 3, 2.2);
  verticalGradient(cr, top + 1, top + b.height() - 2, rgb(6, 14, 17), kField);
  cairo_fill(cr);
}

RgbImage backdrop(DisplayScale scale) {
  Canvas canvas(kWidth, kHeight, scale);
  cairo_t* cr = canvas.cr();
  bevelledPlate(cr, kWidth, kHeight, kPanel, kPanelEdgeLight, kPanelEdgeDark);
  line(cr, 1, 1.5, kWidth - 1, 1.5, 1, rgb(52, 57, 65));
  for (auto [x, y] : {std::pair{7.5, 7.5}, {392.5, 7.5}, {7.5, 302.5}, {392.5, 302.5}})
    drawScrew(cr, x, y, 3.2, rgb(150, 156, 166), rgb(50, 54, 60));

  // The level column is set off from the oscillator sections by an engraved line.
  line(cr, 302.5, 14, 302.5, 296, 1, kGroove);
  line(cr, 303.5, 14, 303.5, 296, 1, kGrooveLight);

  KnobStyle knob = knobStyle();
  for (const Box& k : kKnobs)
    drawKnobSeat(cr, snapped(k.left, scale) + kKnobCentreX, snapped(k.top, scale) + kKnobCentreY, knob);
  for (const Box& r : kReadouts) readoutField(cr, r, scale);
  for (const Box& g : {kDcoRange, kLfoRange, kLfoSwitch, kMode, kWaveform}) groupWell(cr, g, scale);

  auto centre = [](const Box& b) { return (b.left + b.right) / 2.0; };
  title(cr, "DCO FREQUENCY", centre(kKnobs[0]), 19);
  title(cr, "LFO FREQUENCY", centre(kKnobs[1]), 19);
  title(cr, "LFO DEPTH", centre(kKnobs[2]), 19);
  title(cr, "INPUT", centre(kKnobs[3]), 19);
  title(cr, "OUTPUT", centre(kKnobs[4]), 106);
  title(cr, "MIX", centre(kKnobs[5]), 193);
  title(cr, "DCO RANGE", centre(kDcoRange), 118);
  title(cr, "LFO RANGE / Hz", centre(kLfoRange), 118);
  title(cr, "WAVEFORM", centre(kWaveform), 118);
  title(cr, "MODE", centre(kMode), 206);
  title(cr, "LFO", centre(kLfoSwitch), 250);

  // Knob range marks: MIX runs from the dry signal to the ring-modulated one.
  TextStyle small{Face::NarrowBold, 7.5, rgb(110, 120, 130), 0.3};
  drawText(cr, small, "DRY", kKnobs[5].left + 9, kKnobs[5].bottom + 8, Align::Centre);
  drawText(cr, small, "WET", kKnobs[5].right - 9, kKnobs[5].bottom + 8, Align::Centre);

  // The lettering.
  TextStyle name{Face::SansBold, 21, rgb(206, 214, 222), 2.2};
  drawEngravedText(cr, name, rgb(14, 16, 19), "RINGWARP", 18, 286, Align::Left);
  double nameWidth = textWidth(cr, name, "RINGWARP");
  line(cr, 18, 293.5, 18 + nameWidth, 293.5, 1, rgb(70, 206, 214, 0.8));
  TextStyle tagline{Face::Sans, 7.5, rgb(128, 138, 148), 1.6};
  drawText(cr, tagline, "STEREO RING MODULATOR", 18, 303, Align::Left);
  TextStyle levelTag{Face::Sans, 7.5, rgb(100, 108, 118), 1.2};
  drawText(cr, levelTag, "LEVELS", centre(kKnobs[5]), 284, Align::Centre);
  return canvas.picture();
}

struct Button {
  int top, height;
  std::string label;  // empty: the button shows a waveform symbol
  Wave wave = Wave::Sine;
};

// A group's strip: picture k shows every button with button k lit.
Picture buttonGroup(int number, const RgbImage& panel, const Box& where, const std::vector<Button>& buttons,
                    DisplayScale scale) {
  RgbImage background = cropCell(panel, where, scale);
  ButtonStyle style = buttonStyle();
  RgbImage strip = stackPictures(
      background, int(buttons.size()),
      [&](cairo_t* cr, int lit) {
        for (int b = 0; b < int(buttons.size()); ++b) {
          const Button& button = buttons[b];
          bool on = b == lit;
          drawButtonFace(cr, 1, button.top, where.width() - 2, button.height, style, on);
          Colour ink = on ? kCyan : kGreyLettering;
          if (button.label.empty()) {
            double w = 26, h = button.height - 9.0;
            drawWaveSymbol(cr, button.wave, (where.width() - w) / 2, button.top + 4.5, w, h, 1.5, ink);
          } else {
            TextStyle text{Face::NarrowBold, 9, ink, 0.2};
            drawText(cr, text, button.label, where.width() / 2.0, button.top + button.height / 2.0 + 3.5,
                     Align::Centre);
          }
        }
      },
      scale);
  return Picture{number, strip, 8, where.width(), where.height()};
}

// Buttons of a group of `count` in `height` rows: each lies inside the rows whose press selects
// it (the selector splits the height at fixed fractions), with a gap of at least one row.
std::vector<Button> labelled(std::vector<int> tops, int height, std::vector<std::string> labels) {
  std::vector<Button> buttons;
  for (std::size_t i = 0; i < labels.size(); ++i) buttons.push_back({tops[i], height, labels[i]});
  return buttons;
}

}  // namespace

ProductArt ringwarpArt(DisplayScale scale) {
  RgbImage panel = backdrop(scale);
  ProductArt art;
  art.palette = fixedPalette(ringwarp::kEditorColourTable);
  art.pictures.push_back({layout::kBackdrop, panel, 8});

  std::vector<Box> knobAreas(std::begin(kKnobs), std::end(kKnobs));
  requireSameBackdrop(panel, knobAreas, "the Ringwarp knobs", scale);
  KnobStyle knob = knobStyle();
  const Box& first = kKnobs[0];
  art.pictures.push_back({layout::kKnobStrip,
                          stackPictures(
                              cropCell(panel, first, scale), layout::kKnobImages,
                              [&](cairo_t* cr, int k) {
                                drawKnob(cr, kKnobCentreX, kKnobCentreY, knob, k / double(layout::kKnobImages - 1));
                              },
                              scale),
                          8, first.width(), first.height()});

  // Two buttons in 39 rows: a press above row 19 selects the first.
  std::vector<int> pair = {1, 20};
  art.pictures.push_back(buttonGroup(layout::kDcoRangeStrip, panel, kDcoRange,
                                     labelled(pair, 18, {"100 - 7,5 kHz", "10 - 15 kHz"}), scale));
  // Six buttons in 127 rows, split at rows 20, 41, 63, 83 and 105.
  art.pictures.push_back(
      buttonGroup(layout::kLfoRangeStrip, panel, kLfoRange,
                  labelled({1, 22, 43, 64, 85, 106}, 19,
                           {"0.0001 - 0.001", "0.001 - 0.01", "0.01 - 0.1", "0.1 - 1.0", "1.0 - 10.0", "10.0 - 100.0"}),
                  scale));
  art.pictures.push_back(
      buttonGroup(layout::kLfoSwitchStrip, panel, kLfoSwitch, labelled(pair, 18, {"LFO OFF", "LFO ON"}), scale));
  art.pictures.push_back(buttonGroup(layout::kModeStrip, panel, kMode, labelled(pair, 18, {"MONO", "STEREO"}), scale));
  // Five symbols in 105 rows, split every 21 rows.
  std::vector<Button> waves;
  const Wave order[layout::kWaveformGroup.states] = {Wave::Sine, Wave::Square, Wave::RisingSaw, Wave::FallingSaw,
                                                     Wave::Triangle};
  for (int i = 0; i < layout::kWaveformGroup.states; ++i) waves.push_back({1 + 21 * i, 19, "", order[i]});
  art.pictures.push_back(buttonGroup(layout::kWaveformStrip, panel, kWaveform, waves, scale));

  // The panel as the editor shows factory program 0, and with other settings.
  auto picture = [&](int number, int k, int height) {
    const RgbImage& strip = art.pictures[std::size_t(number - layout::kBackdrop)].image;
    const int cell = zel::platform::toDevice(height, scale);
    return strip.crop(0, k * cell, strip.width, cell);
  };
  for (int variant = 0; variant < 2; ++variant) {
    RgbImage shown = panel;
    int knobPictures[6] = {13, 0, 2, 27, 27, 27};
    if (variant == 1) {
      int other[6] = {20, 9, 17, 21, 14, 5};
      std::copy(std::begin(other), std::end(other), knobPictures);
    }
    auto show = [&](int number, int k, const Box& where) {
      showInBox(shown, picture(number, k, where.height()), where, scale);
    };
    for (int i = 0; i < 6; ++i) show(layout::kKnobStrip, knobPictures[i], kKnobs[i]);
    show(layout::kDcoRangeStrip, variant, kDcoRange);
    show(layout::kLfoRangeStrip, variant ? 4 : 0, kLfoRange);
    show(layout::kLfoSwitchStrip, variant ? 0 : 1, kLfoSwitch);
    show(layout::kModeStrip, variant, kMode);
    show(layout::kWaveformStrip, variant ? 2 : 0, kWaveform);
    // The read-outs as the editor writes them: text with a shadow one pixel right and down.
    Canvas withText(shown, scale);
    const char* texts[2][3] = {{"3800 Hz", "0.0001 Hz", "750 Hz"}, {"10505 Hz", "4.9000 Hz", "1500 Hz"}};
    for (int i = 0; i < 3; ++i) {
      const Box& r = kReadouts[i];
      TextStyle t{Face::Sans, 10, colour(layout::kReadoutShadow), 0};
      drawText(withText.cr(), t, texts[variant][i], (r.left + r.right) / 2.0 + 1, 98, Align::Centre);
      t.colour = colour(layout::kReadoutColour);
      drawText(withText.cr(), t, texts[variant][i], (r.left + r.right) / 2.0, 97, Align::Centre);
    }
    art.previews.push_back({variant ? "panel-settings" : "panel", withText.picture()});
  }
  return art;
}

}  // namespace art
