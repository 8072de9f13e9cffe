// The toolkit probe: a test effect whose editor holds one widget of every toolkit class on the
// test bitmaps. The plug-in and the tests share this description of it.
//
// Parameters 0..8 store what they are given. getParameter with the indices from 100 reports what
// a host cannot otherwise see (counters of the editor and the toolkit).
#pragma once

#include <cstdint>

#include "tests/toolkit/test_art.h"

namespace toolkit_probe {

constexpr int32_t kParameters = 9;
constexpr int32_t kUniqueId = 0x546B5072;  // 'TkPr'
constexpr int32_t kEditorWidth = 300;
constexpr int32_t kEditorHeight = 200;

enum Parameter : int32_t {
  kKnob = 0,
  kColumn = 1,
  kRow = 2,
  kToggle = 3,
  kPulse = 4,
  kDigits = 5,  // the display shows 50000 + value × 200000
  kHandleKnob = 6,
  kFader = 7,
  kValueText = 8,
};

// Indices of widgets that are not parameters.
constexpr int32_t kFrequencyIndex = 11;  // shows the knob's value × 1000 Hz
constexpr int32_t kOwnButtonIndex = 12;  // in 0..20 but not a parameter: update runs, nothing else
constexpr int32_t kDigitIndex = 15;
constexpr int32_t kTwoStateIndex = 16;
constexpr int32_t kStepIndex = 17;
constexpr int32_t kMeterIndex = 18;  // shows the knob's value
constexpr int32_t kBlankIndex = 19;
constexpr int32_t kOutsideIndex = 21;  // beyond 20: ignored by the editor

// setParameter with this index: while the value is not 0, each open fills the editor's table of
// bitmaps before building the panel, so that the panel and every widget get none.
constexpr int32_t kWithholdBitmaps = 200;

// Counters, read with getParameter.
constexpr int32_t kUpdatesCounter = 100;    // runs of the editor's update with a panel
constexpr int32_t kClassUsesCounter = 101;  // panels using the window class
constexpr int32_t kPanelCounter = 102;      // 1 while the editor has a panel
constexpr int32_t kWidgetCounter = 103;     // widgets in the panel

struct Box {
  int32_t left, top, right, bottom;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
};

// The widgets, in order of addition (which is the painting order).
constexpr Box kKnobBox{10, 10, 50, 50};  // StripKnob, 10 images of 40 rows
constexpr int32_t kKnobImages = 10;
constexpr int32_t kKnobImageHeight = 40;
constexpr Box kColumnBox{60, 10, 90, 70};  // ColumnSelector, 3 states of 60 rows
constexpr int32_t kColumnPictureHeight = 60;
constexpr Box kRowBox{100, 10, 180, 30};  // RowSelector, 4 states of 20 rows
constexpr int32_t kRowPictureHeight = 20;
constexpr Box kToggleBox{100, 40, 120, 56};  // ToggleButton, on row 16
constexpr Box kPulseBox{130, 40, 150, 56};   // PulseButton, on row 16
constexpr int32_t kButtonOnRow = 16;
constexpr Box kFrequencyBox{10, 60, 90, 77};  // FrequencyText, font 2
constexpr int32_t kDigitCount = 6;            // DigitDisplay, digits 7 × 19 at y 80
constexpr int32_t kDigitX[kDigitCount] = {100, 108, 116, 124, 132, 140};
constexpr int32_t kDigitY = 80;
constexpr int32_t kDigitWidth = 7;
constexpr int32_t kDigitHeight = 19;
constexpr Box kHandleKnobBox{200, 10, 240, 50};  // HandleKnob on the backdrop, handle 10 × 10
constexpr Box kFaderBox{250, 10, 266, 90};       // SliderFader, handle 16 × 8, limits 10 and 82
constexpr int32_t kFaderUpper = 10;
constexpr int32_t kFaderLower = 82;
constexpr Box kTwoStateBox{160, 40, 180, 60};  // TwoStateImage
constexpr Box kStepBox{190, 60, 210, 76};      // StepButton, 3 images of 16 rows
constexpr int32_t kStepImages = 3;
constexpr int32_t kStepPictureHeight = 16;
constexpr Box kValueTextBox{10, 90, 90, 110};  // ValueText, font 1
constexpr Box kMeterBox{100, 110, 120, 122};   // StripMeter, 5 images of 12 rows
constexpr int32_t kMeterImages = 5;
constexpr int32_t kMeterImageHeight = 12;
constexpr Box kBlankBox{200, 100, 220, 120};        // BlankWidget
constexpr Box kBlankParamBox{230, 100, 250, 120};   // BlankParamWidget
constexpr Box kOwnButtonBox{10, 130, 30, 146};      // ToggleButton with kOwnButtonIndex
constexpr Box kOutsideButtonBox{40, 130, 60, 146};  // ToggleButton with kOutsideIndex
constexpr Box kFrameBox{130, 130, 170, 160};        // a frame of the probe's own: fillBox and frameBox
constexpr Box kWhiteKeyedBox{180, 130, 192, 142};   // the all-white bitmap, keyed: the backdrop shows
constexpr Box kGradientBox{200, 130, 216, 138};     // the 24-bit bitmap, copied

constexpr int32_t kWidgetCount = 20;

// Colours of the probe's own drawing and of the text widgets.
constexpr uint32_t kFrameLine = 0xFF0000u;  // 0x00RRGGBB
constexpr uint32_t kFrameInside = 0x0000FFu;
constexpr uint8_t kFrequencyMain[3] = {90, 210, 210};
constexpr uint8_t kFrequencyShadow[3] = {0, 110, 110};
constexpr uint8_t kValueTextInk[3] = {250, 240, 100};
constexpr uint8_t kValueTextBackground[3] = {30, 30, 60};

}  // namespace toolkit_probe
