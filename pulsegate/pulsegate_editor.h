// PulsegateEditor: Pulsegate's panel on the bitmap toolkit. Four knobs (input level, intensity,
// mix, output level), the waveform and resolution button rows, the stereo switch, and the tempo as
// six digits with an up and a down button under each. The digit buttons are the only way a user
// sets the tempo (parameter 8): a press steps it by 100000, 10000, 1000, 100, 10 or 1 thousandths
// of a BPM, set on the effect directly so that the host is not told. [ui thread]
//
// The editor polls: every parameter read of the effect asks for another update, so while the
// editor exists its update runs at every idle of the host, and a change of parameter 8 from the
// host reaches the digits at the next idle.
#pragma once

#include <array>
#include <cstdint>

#include "pulsegate/pulsegate_layout.h"
#include "toolkit/toolkit_editor.h"

class DigitDisplay;
class PulseButton;
class RowSelector;
class StripKnob;
class ToggleButton;

class PulsegateEditor : public ToolkitEditor {
 public:
  static constexpr int16_t kWidth = pulsegate::layout::kWidth;
  static constexpr int16_t kHeight = pulsegate::layout::kHeight;
  static constexpr int32_t kDigits = pulsegate::layout::kDigits;
  // The widgets of the digit buttons: up button i is 9 + i, down button i is 15 + i. They lie in
  // the editor's range of widget indices but are not parameters of the effect.
  static constexpr int32_t kFirstUpButton = 9;
  static constexpr int32_t kFirstDownButton = 15;

  // Attaches itself to the effect; the rectangle holds the backdrop's size from the start.
  explicit PulsegateEditor(AudioEffect* effect);

 protected:
  void buildPanel() override;  // [ui thread]
  // Steps the tempo for a held digit button, or else takes the effect's tempo into the digits;
  // then copies parameters 1 to 7 into their widgets. [ui thread]
  void updateWidgets() override;

 private:
  void stepOrFollowTempo();

  // Set by each open; they live with its panel (update runs only while one exists).
  std::array<StripKnob*, 4> knobs{};
  ToggleButton* stereo = nullptr;
  RowSelector* waveform = nullptr;
  RowSelector* resolution = nullptr;
  DigitDisplay* tempo = nullptr;
  std::array<PulseButton*, kDigits> upButtons{};
  std::array<PulseButton*, kDigits> downButtons{};
};
