// Pulsegate: a tempo-driven stereo amplitude gate. Both channels are multiplied by a periodic
// waveform (square, sine, falling or rising saw) that runs at the effect's own tempo and a note
// resolution, and mixed with the ungated signal. The gate runs freely from its own phase; it is
// not aligned to the host's beats.
//
// Parameters (host values; 0..1 unless said):
//   0 BPM           the tempo, normalised to 50..250 BPM; shown only: the gate runs at parameter 8
//   1 Input level   gain before the gate
//   2 Intensity     the gated signal's peak gain, 0.1 (0) to 2.0 (1)
//   3 OutputMix     share of the gated signal; the dry share is 1 - OutputMix
//   4 Output level  gain after the mix
//   5 Waveform      SQUARE, SINE, NEG SAW, POS SAW
//   6 Resolution    1/1 to 1/16 note
//   7 Stereo        above 0.5: the right channel's gate runs a quarter cycle ahead
//   8 Digit         the tempo itself in thousandths of a BPM (80000 is 80 BPM), not normalised;
//                   the gate runs at 50 to 250 BPM whatever it holds
//
// The constructor makes the effect's editor (pulsegate_editor.h), the only place where a user sets
// parameter 8; without memory for it the effect has no editor.
#pragma once

#include <array>
#include <cstdint>

#include "framework/audioeffect.h"
#include "framework/shared_value.h"
#include "pulsegate/gate_cycle.h"
#include "pulsegate/gate_tables.h"
#include "pulsegate/pulsegate_parameter_index.h"

class Pulsegate : public AudioEffect {
 public:
  static constexpr int32_t kProgramCount = 5;
  // The parameter indices (pulsegate_parameter_index.h) as members: Pulsegate::kTempo, and
  // kParameterCount.
  using ParameterIndex = pulsegate::ParameterIndex;
  using enum pulsegate::ParameterIndex;
  static constexpr int32_t kProgramNameLength = 64;
  // The longest display text, "1/16 note".
  static constexpr int32_t kDisplayTextLength = 9;
  static constexpr int32_t kUniqueID = zel::fourCharacters('P', 'l', 's', 'G');

  explicit Pulsegate(HostCallback hostCallback);

  // Stores the value in the current program's slot and asks the editor for an update.
  // [any thread]
  void setParameter(int32_t index, float value) override;
  // Side effect: asks the editor for an update as well (the editor polls, see above). [any thread]
  float getParameter(int32_t index) override;
  void process(float** inputs, float** outputs, int32_t sampleFrames) override;           // [audio thread]
  void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;  // [audio thread]
  void setProgramName(char* name) override;                                               // [ui thread]
  void getProgramName(char* name) override;                                               // [ui thread]
  void getParameterLabel(int32_t index, char* label) override;                            // [any thread]
  void getParameterDisplay(int32_t index, char* text) override;                           // [any thread]
  void getParameterName(int32_t index, char* text) override;                              // [any thread]

 private:
  struct Parameter;
  struct BlockParameters;
  static const Parameter kParameters[kParameterCount];

  // Room for eight programs; only the first kProgramCount are used.
  static constexpr int32_t kProgramSlots = 8;
  static constexpr int32_t kFloatParameters = 8;

  // Reads the current program's values for one block and sets the gate's step and alignment.
  // [audio thread]
  BlockParameters startBlock();
  // Adding: `process` (adds into the outputs); otherwise `processReplacing`. [audio thread]
  template <bool Adding>
  void processBlock(float** inputs, float** outputs, int32_t sampleFrames);
  // The samples of a block whose phases run as Run says (chosen once per block). [audio thread]
  template <bool Adding, pulsegate::GateCycle::Phases Run>
  void runSamples(const BlockParameters& block, float** inputs, float** outputs, int32_t sampleFrames);
  void editorOutOfDate();

  // A program is a column of these tables: values[parameter][program] for parameters 0 to 7 and
  // tempo[program] for parameter 8. A change touches the current program's slot only.
  std::array<std::array<zel::SharedFloat, kProgramSlots>, kFloatParameters> values;
  std::array<zel::SharedInt, kProgramSlots> tempo;
  char programNames[kProgramSlots][kProgramNameLength + 1] = {};

  // The audio thread's own.
  const pulsegate::GateTables& tables;
  pulsegate::GateCycle cycle;
};
