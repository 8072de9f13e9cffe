// Filtrix's panel layout, the one place it is written down: the panel's size, the bitmap
// resources, the placement table (each control's parameter, kind and area; a switch's state
// rectangles), the help area behind the logo and the sizes of the pieces the controls draw. The
// editor, the engine (which parameters have a control) and the art recipe (which lists the
// resource numbers of the Bitmap enum for the build) read it; the checks at the end stop the
// build when the pieces disagree.
#pragma once

#include "filtrix/filtrix_parameter_index.h"

namespace filtrix::layout {

// A rectangle in panel pixels in the order of the editor's rectangles: top, left, bottom, right.
struct Area {
  int top, left, bottom, right;
  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
};

// The panel's size. (Not kWidth and kHeight: the placement table names parameters in this
// namespace, and one of them may well be a width.)
inline constexpr int kPanelWidth = 536;
inline constexpr int kPanelHeight = 280;

// The library's bitmap resources: the art recipe draws each, and the generator lists their
// numbers for the build.
enum Bitmap : int {
  kPanelTrueColour = 1000,
  kPanelPaletted = 1001,
  kHelpPage = 1002,
  kLedBitmap = 1010,  // mask, lit LED
  kDotBitmap = 1011,  // mask, grey dot, red dot
};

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

// A control on the panel. A knob shows its value text and dial in its area (the dot red or grey);
// a switch has 2 to kMaximumStates states, each a rectangle kLedSize high with its LED at the top
// left corner, and lights the state the parameter is in.
enum class Kind { knob, ledSwitch };
enum class Dot { grey, red };
struct Place {
  ParameterIndex parameter;
  Kind kind;
  Area area;
  Dot dot;                          // knobs
  int states;                       // switches
  Area stateAreas[kMaximumStates];  // switches: state k at k
};

constexpr Place knob(ParameterIndex parameter, Area area, Dot dot = Dot::grey) {
  return {parameter, Kind::knob, area, dot, 0, {}};
}
template <int States>
constexpr Place ledSwitch(ParameterIndex parameter, Area area, const Area (&stateAreas)[States]) {
  static_assert(States >= 2 && States <= kMaximumStates, "a switch has 2 to kMaximumStates states");
  Place place{parameter, Kind::ledSwitch, area, Dot::grey, States, {}};
  for (int k = 0; k < States; ++k) place.stateAreas[k] = stateAreas[k];
  return place;
}

// The placement table. The editor draws the controls and takes their presses by parameter, so
// its order is free; where two areas touch, the higher parameter gets the press.
inline constexpr Place kPlaces[] = {
    knob(kCutoff, {9, 8, 60, 64}, Dot::red),                                          // Cutoff
    knob(kResonance, {9, 64, 60, 120}),                                               // Resonance
    knob(kOverdrive, {9, 264, 60, 320}),                                              // Overdrive
    knob(kOutput, {9, 320, 60, 376}),                                                 // Volume
    knob(kPanning, {9, 376, 60, 432}),                                                // Panning
    knob(kDelayMix, {9, 432, 60, 488}),                                               // Delay Mix
    knob(kOscFreq, {87, 64, 138, 120}),                                               // Frequency
    knob(kRingMod, {87, 232, 138, 288}),                                              // Ring Mod
    knob(kDelayFeedback, {87, 376, 138, 432}),                                        // Feedback
    knob(kDelayDamping, {87, 432, 138, 488}),                                         // Damping
    knob(kTempo, {165, 8, 216, 64}),                                                  // Tempo
    knob(kEnvFollow, {165, 120, 216, 176}),                                           // Cutoff Mod (envelope)
    knob(kLfoSpeed, {165, 208, 216, 264}),                                            // Speed
    knob(kLfoDepth, {165, 320, 216, 376}),                                            // Cutoff Mod (LFO)
    knob(kLfoPan, {165, 376, 216, 432}),                                              // Pan Mod
    knob(kLfoOsc, {165, 432, 216, 488}),                                              // Osc Mod
    knob(kSampleRate, {87, 8, 138, 64}),                                              // Sample Rate
    knob(kDelayTime, {87, 320, 138, 376}),                                            // Time
    knob(kEnvDecay, {165, 64, 216, 120}),                                             // Decay
    ledSwitch(kSlope, {24, 120, 56, 160}, {{24, 120, 40, 160}, {40, 120, 56, 160}}),  // 12dB, 24dB
    // Low and High on the top row, Band and Notch on the second, Resonator across the third.
    ledSwitch(kType, {8, 176, 56, 250},
              {{8, 176, 24, 212}, {24, 176, 40, 212}, {8, 212, 24, 250}, {24, 212, 40, 250}, {40, 176, 56, 250}}),
    ledSwitch(kOscShape, {86, 120, 134, 176},
              {{86, 120, 102, 176}, {102, 120, 118, 176}, {118, 120, 134, 176}}),  // Sine, Triangle, Saw
    ledSwitch(kRingPosition, {102, 176, 134, 230}, {{102, 176, 118, 230}, {118, 176, 134, 230}}),  // Pre, Post
    ledSwitch(kDelayCross, {102, 488, 134, 532}, {{102, 488, 118, 532}, {118, 488, 134, 532}}),    // Normal, Crossed
    ledSwitch(kLfoShape, {164, 264, 212, 320},
              {{164, 264, 180, 320}, {180, 264, 196, 320}, {196, 264, 212, 320}}),             // Sine, Triangle, Saw
    ledSwitch(kLfoReset, {180, 488, 212, 532}, {{180, 488, 196, 532}, {196, 488, 212, 532}}),  // Free, Reset
    ledSwitch(kBypass, {24, 488, 56, 532}, {{24, 488, 40, 532}, {40, 488, 56, 532}}),          // Active, Bypass
};
// Pressing the logo shows the help page.
inline constexpr Area kHelpArea{240, 0, 279, 200};

// The place of a parameter's control; null for a parameter without one.
constexpr const Place* placeOf(int parameter) {
  for (const Place& place : kPlaces)
    if (place.parameter == parameter) return &place;
  return nullptr;
}
constexpr bool hasControl(int parameter) { return placeOf(parameter) != nullptr; }

// ---- Checks ------------------------------------------------------------------------------

namespace check {

constexpr bool onPanel(const Area& a) {
  return a.left >= 0 && a.top >= 0 && a.right <= kPanelWidth && a.bottom <= kPanelHeight && a.width() > 0 &&
         a.height() > 0;
}
constexpr bool inside(const Area& inner, const Area& outer) {
  return inner.top >= outer.top && inner.bottom <= outer.bottom && inner.left >= outer.left &&
         inner.right <= outer.right;
}

constexpr bool knobsFit() {
  for (const Place& place : kPlaces) {
    const Area& knob = place.area;
    if (place.kind == Kind::knob && (!onPanel(knob) || knob.width() != kKnobWidth || knob.height() != kKnobHeight))
      return false;
  }
  return kValueBoxHeight + kDialSize <= kKnobHeight && 2 * kDialInset + kDialSize == kKnobWidth;
}
// What the switch's setStateRect accepts: each state a real rectangle inside the switch's area,
// with room for its LED.
constexpr bool switchesFit() {
  for (const Place& place : kPlaces) {
    if (place.kind != Kind::ledSwitch) continue;
    if (!onPanel(place.area)) return false;
    for (int k = 0; k < place.states; ++k) {
      const Area& state = place.stateAreas[k];
      if (!inside(state, place.area) || state.height() != kLedSize || state.width() < kLedSize) return false;
    }
  }
  return true;
}
constexpr bool oneControlPerParameter() {
  for (const Place& place : kPlaces) {
    if (place.parameter < 0 || place.parameter >= kParameterCount || placeOf(place.parameter) != &place) return false;
  }
  return true;
}

}  // namespace check

static_assert(check::knobsFit(), "every knob area holds the value text and the dial, and all are of one size");
static_assert(check::switchesFit(), "every switch state is a real rectangle inside its switch, a LED high");
static_assert(check::onPanel(kHelpArea), "the help area lies on the panel");
static_assert(check::oneControlPerParameter(), "a parameter has one control at most");

}  // namespace filtrix::layout
