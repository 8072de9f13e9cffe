// Ringwarp's panel layout, the one place it is written down: the panel's size, the bitmap
// resources, where every widget sits and the sizes and counts of the strips drawn for it. The
// editor (ringwarp_editor.cpp) places its widgets from it, the art recipe (art/ringwarp_art.cpp)
// draws the bitmaps to it and lists their numbers, those of the Bitmap enum, for the build's
// resources. It includes only toolkit/panel_layout.h, which includes nothing, so that both can read
// it; the checks at the end stop the build when a change would make the pieces disagree.
#pragma once

#include "toolkit/panel_layout.h"

namespace ringwarp::layout {

using Rect = panel::Rect;
using Colour = panel::Colour;

inline constexpr int kWidth = 400;
inline constexpr int kHeight = 310;

// The library's bitmap resources: the art recipe draws each, and the generator lists their
// numbers for the build.
enum Bitmap : int {
  kBackdrop = 1000,
  kKnobStrip = 1001,
  kDcoRangeStrip = 1002,
  kLfoRangeStrip = 1003,
  kLfoSwitchStrip = 1004,
  kModeStrip = 1005,
  kWaveformStrip = 1006,
};

// The six knobs share one film strip of kKnobImages pictures, each of a knob's size.
inline constexpr Rect kDcoFreqKnob{23, 26, 75, 77};
inline constexpr Rect kLfoFreqKnob{124, 26, 176, 77};
inline constexpr Rect kLfoDepthKnob{223, 26, 275, 77};
inline constexpr Rect kInputKnob{323, 26, 375, 77};
inline constexpr Rect kOutputKnob{323, 113, 375, 164};
inline constexpr Rect kMixKnob{323, 200, 375, 251};
inline constexpr int kKnobImages = 28;
inline constexpr int kKnobImageHeight = kDcoFreqKnob.height();

// A button group: its place, its strip and its number of states. The strip holds one picture per
// state, each the group's size, picture k with button k lit.
struct Group {
  Rect rect;
  Bitmap strip;
  int states;
  constexpr int pictureHeight() const { return rect.height(); }
};
inline constexpr Group kDcoRangeGroup{{16, 128, 83, 167}, kDcoRangeStrip, 2};
inline constexpr Group kLfoRangeGroup{{117, 128, 184, 255}, kLfoRangeStrip, 6};
inline constexpr Group kLfoSwitchGroup{{215, 260, 282, 299}, kLfoSwitchStrip, 2};
inline constexpr Group kModeGroup{{16, 216, 83, 255}, kModeStrip, 2};
inline constexpr Group kWaveformGroup{{215, 128, 282, 233}, kWaveformStrip, 5};

// The read-outs in the dark fields under the DCO, LFO and depth knobs: text in the font of size
// class kReadoutFont (10 pixels), in kReadoutColour over a shadow one pixel right and down.
inline constexpr Rect kDcoReadout{16, 85, 83, 102};
inline constexpr Rect kLfoReadout{117, 85, 184, 102};
inline constexpr Rect kDepthReadout{215, 85, 282, 102};
inline constexpr Colour kReadoutColour{90, 210, 210};
inline constexpr Colour kReadoutShadow{0, 110, 110};
inline constexpr int kReadoutFont = 2;

// ---- Checks ------------------------------------------------------------------------------

namespace check {

constexpr Rect kKnobs[] = {kDcoFreqKnob, kLfoFreqKnob, kLfoDepthKnob, kInputKnob, kOutputKnob, kMixKnob};
constexpr Rect kWidgets[] = {kDcoFreqKnob,         kLfoFreqKnob,    kLfoDepthKnob,       kInputKnob,
                             kOutputKnob,          kMixKnob,        kDcoRangeGroup.rect, kLfoRangeGroup.rect,
                             kLfoSwitchGroup.rect, kModeGroup.rect, kWaveformGroup.rect, kDcoReadout,
                             kLfoReadout,          kDepthReadout};

}  // namespace check

static_assert(panel::allOfOneSize(check::kKnobs), "the knobs share one strip, so they are all of one size");
static_assert(panel::allOnPanelAndApart(check::kWidgets, kWidth, kHeight),
              "every widget lies on the panel, and no two overlap");

}  // namespace ringwarp::layout
