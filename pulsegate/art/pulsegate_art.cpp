// Pulsegate's artwork: a warm charcoal panel with amber light. The backdrop carries the captions,
// the knob seats, the tempo window with its decimal point and the lettering; every strip is drawn
// over a copy of the backdrop at its widget's place, so each picture fits to the pixel.
#include <string>
#include <vector>

#include "pulsegate/pulsegate_layout.h"
#include "pulsegate/pulsegate_palette.h"
#include "tools/art/artwork.h"
#include "tools/art/drawing.h"

namespace art {

namespace {

namespace layout = pulsegate::layout;

constexpr int kWidth = layout::kWidth, kHeight = layout::kHeight;

const Colour kPanel = rgb(46, 44, 42);
const Colour kPanelEdgeLight = rgb(78, 75, 71);
const Colour kPanelEdgeDark = rgb(18, 17, 16);
const Colour kGroove = rgb(26, 25, 24);
const Colour kGrooveLight = rgb(64, 61, 58);
const Colour kCaption = rgb(226, 206, 170);
const Colour kCaptionShadow = rgb(20, 19, 18);
const Colour kAmber = rgb(255, 178, 58);
const Colour kGreyLettering = rgb(138, 134, 128);
const Colour kWindow = rgb(16, 13, 11);
const Colour kSegmentOn = rgb(255, 160, 44);
const Colour kSegmentOff = rgb(44, 32, 24);

constexpr Box box(const layout::Rect& r) { return Box{r.left, r.top, r.right, r.bottom}; }

// Where the widgets sit, from the editor's layout.
const Box kKnobs[4] = {box(layout::kInputKnob), box(layout::kIntensityKnob), box(layout::kMixKnob),
                       box(layout::kOutputKnob)};
const Box kMode = box(layout::kStereoSwitch);
const Box kModulator = box(layout::kWaveformRow);
const Box kResolution = box(layout::kResolutionRow);

constexpr int kKnobCentreX = 25, kKnobCentreY = 25;

KnobStyle knobStyle() {
  KnobStyle s;
  s.radius = 14.5;
  s.seat = rgb(24, 23, 22);
  s.tick = rgb(140, 132, 120);
  s.track = rgb(34, 28, 22);
  s.arc = rgb(240, 160, 50);
  s.bodyLight = rgb(104, 100, 96);
  s.bodyDark = rgb(22, 21, 20);
  s.capLight = rgb(76, 73, 70);
  s.capDark = rgb(42, 40, 38);
  s.pointer = kAmber;
  return s;
}

ButtonStyle buttonStyle() {
  ButtonStyle s;
  s.faceLight = rgb(70, 67, 63);
  s.faceDark = rgb(50, 48, 45);
  s.litFaceLight = rgb(58, 47, 36);
  s.litFaceDark = rgb(42, 34, 27);
  s.border = rgb(14, 13, 12);
  s.highlight = rgb(96, 92, 86, 0.9);
  s.litGlow = rgb(240, 160, 50, 0.6);
  s.corner = 2.5;
  return s;
}

LedStyle ledStyle() {
  LedStyle s;
  s.bezel = rgb(14, 13, 12);
  s.bezelLight = rgb(84, 80, 75);
  s.offLight = rgb(78, 56, 36);
  s.offDark = rgb(40, 28, 20);
  s.onLight = rgb(255, 170, 50);
  s.onDark = rgb(200, 100, 20);
  s.onCore = rgb(255, 236, 190);
  return s;
}

void caption(cairo_t* cr, const std::string& text, double centreX, double baseline) {
  drawEngravedText(cr, TextStyle{Face::SansBold, 8.5, kCaption, 0.7}, kCaptionShadow, text, centreX, baseline,
                   Align::Centre);
}

void rangeMark(cairo_t* cr, const std::string& text, double x, double baseline, Align align) {
  drawText(cr, TextStyle{Face::NarrowBold, 7.5, rgb(150, 142, 130), 0.3}, text, x, baseline, align);
}

void well(cairo_t* cr, double x, double y, double w, double h, double corner) {
  roundedRect(cr, x, y, w, h, corner);
  setColour(cr, kGrooveLight);
  cairo_fill(cr);
  roundedRect(cr, x, y, w, h - 1, corner);
  setColour(cr, kGroove);
  cairo_fill(cr);
}

// The well of a widget, `margin` units around it, drawn from where the editor puts its pictures.
void wellAround(cairo_t* cr, const Box& b, double margin, DisplayScale scale) {
  well(cr, snapped(b.left, scale) - margin, snapped(b.top, scale) - margin, b.width() + 2 * margin,
       b.height() + 2 * margin, 4);
}

RgbImage backdrop(DisplayScale scale) {
  Canvas canvas(kWidth, kHeight, scale);
  cairo_t* cr = canvas.cr();
  bevelledPlate(cr, kWidth, kHeight, kPanel, kPanelEdgeLight, kPanelEdgeDark);
  for (auto [x, y] : {std::pair{7.5, 7.5}, {406.5, 7.5}, {7.5, 162.5}, {406.5, 162.5}})
    drawScrew(cr, x, y, 3.2, rgb(160, 154, 146), rgb(54, 51, 48));

  KnobStyle knob = knobStyle();
  for (const Box& k : kKnobs)
    drawKnobSeat(cr, snapped(k.left, scale) + kKnobCentreX, snapped(k.top, scale) + kKnobCentreY, knob);
  wellAround(cr, kModulator, 3, scale);
  wellAround(cr, kResolution, 3, scale);
  wellAround(cr, kMode, 3, scale);

  // The tempo window: six digits with the decimal point before the thousandths, the step
  // buttons below them.
  well(cr, 17, 102, 76, 50, 4);
  roundedRect(cr, 20, 104, 70, 25, 2.5);
  setColour(cr, kWindow);
  cairo_fill(cr);
  for (int x : layout::kDigitX)
    drawSegmentDigit(cr, snapped(x, scale), snapped(layout::kDigitTop, scale), layout::kDigitWidth,
                     layout::kDigitHeight, 8, kSegmentOff, kSegmentOff, 1.5);
  cairo_arc(cr, 54.5, 126.6, 1.0, 0, 6.3);
  setColour(cr, kSegmentOn);
  cairo_fill(cr);

  caption(cr, "INPUT", (kKnobs[0].left + kKnobs[0].right) / 2.0, 31);
  caption(cr, "INTENSITY", (kKnobs[1].left + kKnobs[1].right) / 2.0, 31);
  caption(cr, "OUTPUT", (kKnobs[3].left + kKnobs[3].right) / 2.0, 31);
  caption(cr, "MIX", (kKnobs[2].left + kKnobs[2].right) / 2.0, 114);
  caption(cr, "MODULATOR", (kModulator.left + kModulator.right) / 2.0, 33);
  caption(cr, "MODE", (kMode.left + kMode.right) / 2.0, 37);
  caption(cr, "RESOLUTION", (kResolution.left + kResolution.right) / 2.0, 109);
  caption(cr, "BPM", 55, 97);
  rangeMark(cr, "STEREO", (kMode.left + kMode.right) / 2.0, 85, Align::Centre);

  // Range marks beside the ends of the sweeps.
  rangeMark(cr, "SOFT", kKnobs[1].left - 1, kKnobs[1].bottom - 4, Align::Right);
  rangeMark(cr, "HARD", kKnobs[1].right + 1, kKnobs[1].bottom - 4, Align::Left);
  rangeMark(cr, "DRY", kKnobs[2].left - 1, kKnobs[2].bottom - 4, Align::Right);
  rangeMark(cr, "EFFECT", kKnobs[2].right + 1, kKnobs[2].bottom - 4, Align::Left);

  TextStyle name{Face::SansBold, 16, rgb(220, 212, 200), 2.4};
  drawEngravedText(cr, name, rgb(16, 15, 14), "PULSEGATE", 183, 161, Align::Centre);
  double nameWidth = textWidth(cr, name, "PULSEGATE");
  line(cr, 183 - nameWidth / 2, 166.5, 183 + nameWidth / 2, 166.5, 1, rgb(240, 160, 50, 0.6));
  return canvas.picture();
}

// A row of buttons, picture k with button k lit; `lefts` are the first columns of the buttons,
// each inside the columns whose press selects it.
Picture buttonRow(
    int number, const RgbImage& panel, const Box& where, const std::vector<int>& lefts, int width,
    const std::function<void(cairo_t*, int button, double x, double y, double w, double h, const Colour& ink)>& content,
    DisplayScale scale) {
  ButtonStyle style = buttonStyle();
  RgbImage strip = stackPictures(
      cropCell(panel, where, scale), int(lefts.size()),
      [&](cairo_t* cr, int lit) {
        for (int b = 0; b < int(lefts.size()); ++b) {
          bool on = b == lit;
          double top = 1, height = where.height() - 2;
          drawButtonFace(cr, lefts[b], top, width, height, style, on);
          content(cr, b, lefts[b], top, width, height, on ? kAmber : kGreyLettering);
        }
      },
      scale);
  return Picture{number, strip, 8, where.width(), where.height()};
}

// The strip of a step button: unpressed, then pressed; `first` is the button of the first digit.
Picture stepButtons(int number, const RgbImage& panel, const Box& first, bool up, DisplayScale scale) {
  ButtonStyle style = buttonStyle();
  style.corner = 1.5;
  RgbImage strip = stackPictures(
      cropCell(panel, first, scale), 2,
      [&](cairo_t* cr, int pressed) {
        ButtonStyle s = style;
        if (pressed) {
          s.faceLight = s.litFaceLight;
          s.faceDark = s.litFaceDark;
          s.highlight = rgb(0, 0, 0, 0.3);
        }
        drawButtonFace(cr, 1, 0.5, layout::kStepWidth - 2, layout::kStepHeight - 1, s, false);
        double cx = layout::kStepWidth / 2.0, cy = layout::kStepHeight / 2.0 + (pressed ? 0.5 : 0.0);
        cairo_new_path(cr);
        if (up) {
          cairo_move_to(cr, cx - 2.5, cy + 1.5);
          cairo_line_to(cr, cx + 2.5, cy + 1.5);
          cairo_line_to(cr, cx, cy - 1.5);
        } else {
          cairo_move_to(cr, cx - 2.5, cy - 1.5);
          cairo_line_to(cr, cx + 2.5, cy - 1.5);
          cairo_line_to(cr, cx, cy + 1.5);
        }
        cairo_close_path(cr);
        setColour(cr, pressed ? kAmber : rgb(176, 170, 160));
        cairo_fill(cr);
      },
      scale);
  return Picture{number, strip, 8, layout::kStepWidth, layout::kStepHeight};
}

RgbImage smallLed(const RgbImage& panel, bool lit, DisplayScale scale) {
  Canvas canvas(cropCell(panel, Box{300, 100, 313, 110}, scale), scale);
  drawLed(canvas.cr(), 6.5, 5, 3, ledStyle(), lit);
  return canvas.picture();
}

}  // namespace

ProductArt pulsegateArt(DisplayScale scale) {
  RgbImage panel = backdrop(scale);
  ProductArt art;
  art.palette = fixedPalette(pulsegate::kEditorColourTable);
  art.pictures.push_back({layout::kBackdrop, panel, 8});

  std::vector<Box> knobAreas(std::begin(kKnobs), std::end(kKnobs));
  requireSameBackdrop(panel, knobAreas, "the Pulsegate knobs", scale);
  KnobStyle knob = knobStyle();
  RgbImage strip = stackPictures(
      cropCell(panel, kKnobs[0], scale), layout::kKnobImages,
      [&](cairo_t* cr, int k) { drawKnob(cr, kKnobCentreX, kKnobCentreY, knob, k / double(layout::kKnobImages - 1)); },
      scale);
  for (int number :
       {layout::kInputKnobStrip, layout::kIntensityKnobStrip, layout::kMixKnobStrip, layout::kOutputKnobStrip})
    art.pictures.push_back({number, strip, 8, kKnobs[0].width(), kKnobs[0].height()});

  // Four waveforms in 90 columns, split after columns 22, 45 and 67.
  const Wave waves[layout::kWaveformStates] = {Wave::Square, Wave::Sine, Wave::FallingSaw, Wave::RisingSaw};
  art.pictures.push_back(buttonRow(
      layout::kWaveformStrip, panel, kModulator, {1, 24, 47, 69}, 20,
      [&](cairo_t* cr, int b, double x, double y, double w, double h, const Colour& ink) {
        drawWaveSymbol(cr, waves[b], x + 4, y + 8, w - 8, h - 16, 1.4, ink);
      },
      scale));
  // Five resolutions in 85 columns, split after columns 17, 34, 51 and 68.
  const char* notes[layout::kResolutionStates] = {"1/1", "1/2", "1/4", "1/8", "1/16"};
  art.pictures.push_back(buttonRow(
      layout::kResolutionStrip, panel, kResolution, {1, 18, 35, 52, 69}, 16,
      [&](cairo_t* cr, int b, double x, double y, double w, double h, const Colour& ink) {
        drawText(cr, TextStyle{Face::NarrowBold, 8, ink, 0}, notes[b], x + w / 2, y + h / 2 + 3, Align::Centre);
      },
      scale));
  // The stereo switch: off, then on.
  ButtonStyle style = buttonStyle();
  art.pictures.push_back({layout::kStereoStrip,
                          stackPictures(
                              cropCell(panel, kMode, scale), 2,
                              [&](cairo_t* cr, int on) {
                                drawButtonFace(cr, 1, 1, kMode.width() - 2, kMode.height() - 2, style, on != 0);
                                drawLed(cr, kMode.width() / 2.0, kMode.height() / 2.0, 3.5, ledStyle(), on != 0);
                              },
                              scale),
                          8, kMode.width(), kMode.height()});
  // The digits 0 to 9 side by side, over the tempo window.
  const Box firstDigit = box(layout::digitPlace(0));
  RgbImage digitBackground = cropCell(panel, firstDigit, scale);
  const int digitCell = zel::platform::toDevice(layout::kDigitWidth, scale);
  RgbImage digits(digitCell * 10, digitBackground.height);
  for (int d = 0; d < 10; ++d) {
    Canvas canvas(digitBackground, scale);
    fillRect(canvas.cr(), 0, 0, layout::kDigitWidth, layout::kDigitHeight, kWindow);
    drawSegmentDigit(canvas.cr(), 0, 0, layout::kDigitWidth, layout::kDigitHeight, d, kSegmentOn, kSegmentOff, 1.5);
    digits.paste(canvas.picture(), d * digitCell, 0);
  }
  art.pictures.push_back({layout::kDigitStrip, digits, 8, layout::kDigitWidth, layout::kDigitHeight});
  std::vector<Box> ups, downs;
  for (int i = 0; i < layout::kDigits; ++i) {
    ups.push_back(box(layout::upButton(i)));
    downs.push_back(box(layout::downButton(i)));
  }
  requireSameBackdrop(panel, ups, "the up buttons", scale);
  requireSameBackdrop(panel, downs, "the down buttons", scale);
  art.pictures.push_back(stepButtons(layout::kUpButtonStrip, panel, box(layout::upButton(0)), true, scale));
  art.pictures.push_back(stepButtons(layout::kDownButtonStrip, panel, box(layout::downButton(0)), false, scale));
  art.pictures.push_back({layout::kLedOff, smallLed(panel, false, scale), 8});
  art.pictures.push_back({layout::kLedOn, smallLed(panel, true, scale), 8});

  // The panel as the editor shows factory program 0, and with other settings.
  auto find = [&](int number) -> const RgbImage& {
    for (const Picture& p : art.pictures)
      if (p.number == number) return p.image;
    return panel;
  };
  auto picture = [&](int number, int k, int height) {
    const RgbImage& strip = find(number);
    const int cell = zel::platform::toDevice(height, scale);
    return strip.crop(0, k * cell, strip.width, cell);
  };
  for (int variant = 0; variant < 2; ++variant) {
    RgbImage shown = panel;
    int knobPictures[4] = {22, 26, 26, 26};
    if (variant == 1) knobPictures[1] = 9, knobPictures[2] = 15, knobPictures[3] = 20;
    auto show = [&](int number, int k, const Box& where) {
      showInBox(shown, picture(number, k, where.height()), where, scale);
    };
    for (int i = 0; i < 4; ++i) show(layout::kInputKnobStrip, knobPictures[i], kKnobs[i]);
    show(layout::kWaveformStrip, variant ? 3 : 1, kModulator);
    show(layout::kResolutionStrip, variant ? 3 : 0, kResolution);
    show(layout::kStereoStrip, variant, kMode);
    const char* number = variant ? "128500" : "080000";
    for (int i = 0; i < layout::kDigits; ++i) {
      int d = number[i] - '0';
      showInBox(shown, digits.crop(d * digitCell, 0, digitCell, digits.height), box(layout::digitPlace(i)), scale);
      show(layout::kUpButtonStrip, variant && i == 2 ? 1 : 0, box(layout::upButton(i)));
      show(layout::kDownButtonStrip, 0, box(layout::downButton(i)));
    }
    art.previews.push_back({variant ? "panel-settings" : "panel", shown});
  }
  return art;
}

}  // namespace art
