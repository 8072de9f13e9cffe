// Ringwarp's panel layout, the one place it is written down: the panel's size, the bitmap
// resources, where every widget sits and the sizes and counts of the strips drawn for it. The
// editor (ringwarp_editor.cpp) places its widgets from it, the art recipe (art/ringwarp_art.cpp)
// draws the bitmaps to it, and the build (tools/CMakeLists.txt) takes the resource numbers from
// the Bitmap enum. It includes nothing, so that all three can read it; the checks at the end stop
// the build when a change would make the pieces disagree.
#pragma once

namespace ringwarp::layout {

// A rectangle in panel pixels: left, top, right, bottom (right and bottom just outside).
struct Rect {
  int left, top, right, bottom;
  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
};

inline constexpr int kWidth = 400;
inline constexpr int kHeight = 310;

// The library's bitmap resources. The build reads the numbers between the braces: keep one
// entry a line and no other numbers there.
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
struct Colour {
  int red, green, blue;
};
inline constexpr Colour kReadoutColour{90, 210, 210};
inline constexpr Colour kReadoutShadow{0, 110, 110};
inline constexpr int kReadoutFont = 2;

// ---- Checks ------------------------------------------------------------------------------

namespace check {

constexpr bool onPanel(const Rect& r) {
  return r.left >= 0 && r.top >= 0 && r.right <= kWidth && r.bottom <= kHeight && r.width() > 0 && r.height() > 0;
}
constexpr bool apart(const Rect& a, const Rect& b) {
  return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}
constexpr bool sameSize(const Rect& a, const Rect& b) { return a.width() == b.width() && a.height() == b.height(); }

constexpr Rect kKnobs[] = {kDcoFreqKnob, kLfoFreqKnob, kLfoDepthKnob, kInputKnob, kOutputKnob, kMixKnob};
constexpr Rect kAll[] = {kDcoFreqKnob,         kLfoFreqKnob,    kLfoDepthKnob,       kInputKnob,
                         kOutputKnob,          kMixKnob,        kDcoRangeGroup.rect, kLfoRangeGroup.rect,
                         kLfoSwitchGroup.rect, kModeGroup.rect, kWaveformGroup.rect, kDcoReadout,
                         kLfoReadout,          kDepthReadout};

constexpr bool knobsShareTheStrip() {
  for (const Rect& knob : kKnobs)
    if (!sameSize(knob, kDcoFreqKnob)) return false;
  return true;
}
constexpr bool allOnPanelAndApart() {
  for (const Rect& a : kAll) {
    if (!onPanel(a)) return false;
    for (const Rect& b : kAll)
      if (&a != &b && !apart(a, b)) return false;
  }
  return true;
}

}  // namespace check

static_assert(check::knobsShareTheStrip(), "the knobs share one strip, so they are all of one size");
static_assert(check::allOnPanelAndApart(), "every widget lies on the panel, and no two overlap");

}  // namespace ringwarp::layout
