// Pulsegate's panel layout, the one place it is written down: the panel's size, the bitmap
// resources, where every widget sits and the sizes and counts of the strips drawn for it. The
// editor (pulsegate_editor.cpp) places its widgets from it, the art recipe (art/pulsegate_art.cpp)
// draws the bitmaps to it and lists their numbers, those of the Bitmap enum, for the build's
// resources. It includes only toolkit/panel_layout.h, which includes nothing, so that both can read
// it; the checks at the end stop the build when a change would make the pieces disagree.
#pragma once

#include "toolkit/panel_layout.h"

namespace pulsegate::layout {

using Rect = panel::Rect;

inline constexpr int kWidth = 414;
inline constexpr int kHeight = 170;

// The library's bitmap resources: the art recipe draws each, and the generator lists their
// numbers for the build. The two small LEDs ship with the library, unused.
enum Bitmap : int {
  kBackdrop = 1000,
  kDownButtonStrip = 1001,
  kUpButtonStrip = 1002,
  kLedOff = 1004,
  kInputKnobStrip = 1005,
  kIntensityKnobStrip = 1006,
  kMixKnobStrip = 1007,
  kWaveformStrip = 1008,
  kResolutionStrip = 1009,
  kDigitStrip = 1010,
  kLedOn = 1011,
  kOutputKnobStrip = 1012,
  kStereoStrip = 1013,
};

// The four knobs: each has a strip of its own (all drawn alike) of kKnobImages pictures, each of
// a knob's size.
inline constexpr Rect kInputKnob{22, 37, 72, 85};
inline constexpr Rect kIntensityKnob{269, 37, 319, 85};
inline constexpr Rect kMixKnob{269, 120, 319, 168};
inline constexpr Rect kOutputKnob{351, 37, 401, 85};
inline constexpr int kKnobImages = 27;
inline constexpr int kKnobImageHeight = kInputKnob.height();

// The waveform and resolution rows: one picture per state, each the row's size, picture k with
// button k lit.
inline constexpr Rect kWaveformRow{101, 41, 191, 73};
inline constexpr int kWaveformStates = 4;
inline constexpr Rect kResolutionRow{143, 117, 228, 142};
inline constexpr int kResolutionStates = 5;

// The stereo switch: the off picture above the on picture, each the switch's size.
inline constexpr Rect kStereoSwitch{196, 45, 226, 71};
inline constexpr int kStereoOnRow = kStereoSwitch.height();

// The tempo: six digits, hundreds of BPM first, with the decimal point between the third and the
// fourth; the digit strip holds 0 to 9 side by side. Under each digit an up button above a down
// button, each strip an unpressed picture above a pressed one.
inline constexpr int kDigits = 6;
inline constexpr int kDigitX[kDigits] = {25, 35, 45, 58, 68, 78};
inline constexpr int kDigitTop = 109;
inline constexpr int kDigitWidth = 7;
inline constexpr int kDigitHeight = 19;
inline constexpr int kUpTop = 129;
inline constexpr int kDownTop = 138;
inline constexpr int kStepWidth = 10;
inline constexpr int kStepHeight = 9;
inline constexpr int kStepPressedRow = kStepHeight;
// A step button of digit i: it starts two pixels left of its digit.
constexpr Rect upButton(int i) {
  return Rect{kDigitX[i] - 2, kUpTop, kDigitX[i] - 2 + kStepWidth, kUpTop + kStepHeight};
}
constexpr Rect downButton(int i) {
  return Rect{kDigitX[i] - 2, kDownTop, kDigitX[i] - 2 + kStepWidth, kDownTop + kStepHeight};
}
constexpr Rect digitPlace(int i) {
  return Rect{kDigitX[i], kDigitTop, kDigitX[i] + kDigitWidth, kDigitTop + kDigitHeight};
}

// ---- Checks ------------------------------------------------------------------------------

namespace check {

constexpr int kWidgetCount = 7 + 3 * kDigits;
struct Widgets {
  Rect rects[kWidgetCount];
};
constexpr Widgets widgets() {
  Widgets all{{kInputKnob, kIntensityKnob, kMixKnob, kOutputKnob, kWaveformRow, kResolutionRow, kStereoSwitch}};
  for (int i = 0; i < kDigits; ++i) {
    all.rects[7 + i] = digitPlace(i);
    all.rects[7 + kDigits + i] = upButton(i);
    all.rects[7 + 2 * kDigits + i] = downButton(i);
  }
  return all;
}
constexpr Rect kKnobs[] = {kInputKnob, kIntensityKnob, kMixKnob, kOutputKnob};

}  // namespace check

static_assert(panel::allOfOneSize(check::kKnobs), "the knob strips are drawn alike, so the knobs are all of one size");
static_assert(panel::allOnPanelAndApart(check::widgets().rects, kWidth, kHeight),
              "every widget lies on the panel, and no two overlap");

}  // namespace pulsegate::layout
