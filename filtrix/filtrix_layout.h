// Filtrix's panel layout, the one place it is written down: the panel's size, the bitmap
// resources, every control's area (knobs 0 to 18, switches 19 to 26, then the help area behind
// the logo), the switches' state rectangles, and the sizes of the pieces the controls draw. The
// editor (cfiltrixeditor.cpp, cfiltrixcontrols.cpp) takes its hit areas and drawing places from
// it, the art recipe (art/filtrix_art.cpp) draws the panel to it, and the build
// (tools/CMakeLists.txt) takes the resource numbers from the Bitmap enum. It includes nothing, so
// that all three can read it; the checks at the end stop the build when a change would make the
// pieces disagree.
#pragma once

namespace filtrix::layout {

// A rectangle in panel pixels in the order of the editor's rectangles: top, left, bottom, right.
struct Area {
  int top, left, bottom, right;
  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
};

inline constexpr int kWidth = 536;
inline constexpr int kHeight = 280;

// The library's bitmap resources. The build reads the numbers between the braces: keep one
// entry a line and no other numbers there.
enum Bitmap : int {
  kPanelTrueColour = 1000,
  kPanelPaletted = 1001,
  kHelpPage = 1002,
  kLedBitmap = 1010,  // mask, lit LED
  kDotBitmap = 1011,  // mask, grey dot, red dot
};

inline constexpr int kControlCount = 27;  // one per parameter 0 .. 26
inline constexpr int kFirstSwitch = 19;   // 0 .. 18 are knobs
inline constexpr int kMaximumStates = 5;

// A knob's area: the value text in its top kValueBoxHeight rows, the dial (kDialSize square,
// kDialInset in from both sides) at its bottom, and the dot circling kDotCircleRadius about it.
inline constexpr int kKnobWidth = 56;
inline constexpr int kKnobHeight = 51;
inline constexpr int kValueBoxHeight = 12;
inline constexpr int kDialSize = 32;
inline constexpr int kDialInset = 12;
inline constexpr int kDotCircleRadius = 10;
// The masked pieces: a LED at the top left corner of a switch state, and the knob's dot.
inline constexpr int kLedSize = 16;
inline constexpr int kDotSize = 8;
// The colour of the value texts, written on black.
struct Colour {
  int red, green, blue;
};
inline constexpr Colour kValueTextColour{208, 255, 0};

// The controls' areas, by parameter.
inline constexpr Area kControlAreas[kControlCount] = {
    {9, 8, 60, 64},        // Cutoff
    {9, 64, 60, 120},      // Resonance
    {9, 264, 60, 320},     // Overdrive
    {9, 320, 60, 376},     // Volume
    {9, 376, 60, 432},     // Panning
    {9, 432, 60, 488},     // Delay Mix
    {87, 64, 138, 120},    // Frequency
    {87, 232, 138, 288},   // Ring Mod
    {87, 376, 138, 432},   // Feedback
    {87, 432, 138, 488},   // Damping
    {165, 8, 216, 64},     // Tempo
    {165, 120, 216, 176},  // Cutoff Mod (envelope)
    {165, 208, 216, 264},  // Speed
    {165, 320, 216, 376},  // Cutoff Mod (LFO)
    {165, 376, 216, 432},  // Pan Mod
    {165, 432, 216, 488},  // Osc Mod
    {87, 8, 138, 64},      // Sample Rate
    {87, 320, 138, 376},   // Time
    {165, 64, 216, 120},   // Decay
    {24, 120, 56, 160},    // slope: 12dB, 24dB
    {8, 176, 56, 250},     // type: Low, Band, High, Notch, Resonator
    {86, 120, 134, 176},   // oscillator shape: Sine, Triangle, Saw
    {102, 176, 134, 230},  // ring position: Pre, Post
    {102, 488, 134, 532},  // delay: Normal, Crossed
    {164, 264, 212, 320},  // LFO shape: Sine, Triangle, Saw
    {180, 488, 212, 532},  // LFO start: Free, Reset
    {24, 488, 56, 532},    // Active, Bypass
};
// Pressing the logo shows the help page.
inline constexpr Area kHelpArea{240, 0, 279, 200};

// The switches' states, each kLedSize high, its LED at the top left corner.
struct Switch {
  int states;
  Area stateAreas[kMaximumStates];
};
inline constexpr Switch kSwitches[kControlCount - kFirstSwitch] = {
    {2, {{24, 120, 40, 160}, {40, 120, 56, 160}}},
    // Low and High on the top row, Band and Notch on the second, Resonator across the third.
    {5, {{8, 176, 24, 212}, {24, 176, 40, 212}, {8, 212, 24, 250}, {24, 212, 40, 250}, {40, 176, 56, 250}}},
    {3, {{86, 120, 102, 176}, {102, 120, 118, 176}, {118, 120, 134, 176}}},
    {2, {{102, 176, 118, 230}, {118, 176, 134, 230}}},
    {2, {{102, 488, 118, 532}, {118, 488, 134, 532}}},
    {3, {{164, 264, 180, 320}, {180, 264, 196, 320}, {196, 264, 212, 320}}},
    {2, {{180, 488, 196, 532}, {196, 488, 212, 532}}},
    {2, {{24, 488, 40, 532}, {40, 488, 56, 532}}},
};

// ---- Checks ------------------------------------------------------------------------------

namespace check {

constexpr bool onPanel(const Area& a) {
  return a.left >= 0 && a.top >= 0 && a.right <= kWidth && a.bottom <= kHeight && a.width() > 0 && a.height() > 0;
}
constexpr bool inside(const Area& inner, const Area& outer) {
  return inner.top >= outer.top && inner.bottom <= outer.bottom && inner.left >= outer.left &&
         inner.right <= outer.right;
}

constexpr bool knobsFit() {
  for (int i = 0; i < kFirstSwitch; ++i) {
    const Area& knob = kControlAreas[i];
    if (!onPanel(knob) || knob.width() != kKnobWidth || knob.height() != kKnobHeight) return false;
  }
  return kValueBoxHeight + kDialSize <= kKnobHeight && 2 * kDialInset + kDialSize == kKnobWidth;
}
// What the switch's setStateRect accepts: 2 to kMaximumStates states, each a real rectangle
// inside the switch's area and room for its LED.
constexpr bool switchesFit() {
  for (int i = kFirstSwitch; i < kControlCount; ++i) {
    const Area& area = kControlAreas[i];
    const Switch& s = kSwitches[i - kFirstSwitch];
    if (!onPanel(area) || s.states < 2 || s.states > kMaximumStates) return false;
    for (int k = 0; k < s.states; ++k) {
      const Area& state = s.stateAreas[k];
      if (!inside(state, area) || state.height() != kLedSize || state.width() < kLedSize) return false;
    }
  }
  return true;
}

}  // namespace check

static_assert(check::knobsFit(), "every knob area holds the value text and the dial, and all are of one size");
static_assert(check::switchesFit(), "every switch state is a real rectangle inside its switch, a LED high");
static_assert(check::onPanel(kHelpArea), "the help area lies on the panel");

}  // namespace filtrix::layout
