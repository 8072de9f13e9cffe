// RingwarpEditor: Ringwarp's panel on the bitmap toolkit. Six knobs (DCO frequency, LFO
// frequency, LFO depth, input, mix, output), five button groups (DCO range, LFO range, LFO on/off,
// mode, waveform) and three read-outs under the upper-left knobs that show the DCO frequency, the
// LFO frequency and the LFO depth in Hz. Every control is a parameter: a move reaches the effect
// and the host, and the read-outs follow it at once. [ui thread]
//
// The editor polls: every parameter read of the effect asks for another update, so while the
// editor exists its update runs at every idle of the host and the widgets follow automation.
#pragma once

#include <array>
#include <cstdint>

#include "ringwarp/ringwarp.h"
#include "ringwarp/ringwarp_layout.h"
#include "toolkit/toolkit_editor.h"

class FrequencyText;
class ParamWidget;

class RingwarpEditor : public ToolkitEditor {
 public:
  static constexpr int16_t kWidth = ringwarp::layout::kWidth;
  static constexpr int16_t kHeight = ringwarp::layout::kHeight;
  // The read-outs' widget numbers: beyond the parameters, so that they never reach the effect.
  enum Readout : int32_t { kDcoReadout = 11, kLfoReadout = 12, kDepthReadout = 13 };

  // Attaches itself to the effect; the rectangle holds the backdrop's size from the start.
  explicit RingwarpEditor(AudioEffect* effect);

  // What a parameter value passes through before the read-outs turn it into Hz: here, nothing.
  // [ui thread]
  virtual float shapeDisplayValue(float x);

 protected:
  void buildPanel() override;  // [ui thread]
  // Computes the three read-outs from the effect's parameters, then copies every parameter into
  // its widget. [ui thread]
  void updateWidgets() override;

 private:
  // Set by each open, indexed by parameter; they live with its panel (update runs only while one
  // exists).
  std::array<ParamWidget*, Ringwarp::kParameterCount> controls{};
  FrequencyText* dcoReadout = nullptr;
  FrequencyText* lfoReadout = nullptr;
  FrequencyText* depthReadout = nullptr;
};
