// AUM: Panswirl, a mono-in, stereo-out vibrato. The input runs through a one-second delay ring
// whose read position a slow raised-cosine sweep moves behind the write position; the delayed
// signal goes to both outputs, balanced by the pan parameter in `process`.
//
// Parameters (host scale 0..1):
//   0 SweepTime  the sweep's period, shown in milliseconds (2000 x value); never below 0.005
//   1 Range      the depth of the vibrato, shown in percent (25 x value)
//   2 PAN        balance, 0 left .. 1 right (`process` only)
#pragma once

#include <array>
#include <cstdint>

#include "framework/audioeffect.h"
#include "panswirl/delay_ring.h"
#include "panswirl/panswirl_parameter_index.h"
#include "panswirl/sweep_oscillator.h"

namespace panswirl {

struct AUMProgram {
  static constexpr int kNameLength = 23;

  AUMProgram();

  char name[kNameLength + 1];
  zel::SharedFloat sweep{0.2f};
  zel::SharedFloat range{0.2f};
  zel::SharedFloat pan{0.5f};
};

}  // namespace panswirl

class AUM : public AudioEffect {
 public:
  static constexpr int32_t kProgramCount = 16;
  static constexpr int32_t kParameterCount = panswirl::kParameterCount;
  static constexpr int32_t kUniqueID = zel::fourCharacters('D', 'A', 'C', '1');

  explicit AUM(HostCallback hostCallback);

  void setParameter(int32_t index, float value) override;                                 // [any thread]
  float getParameter(int32_t index) override;                                             // [any thread]
  void process(float** inputs, float** outputs, int32_t sampleFrames) override;           // [audio thread]
  void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;  // [audio thread]
  // Applies the program's values through setParameter. [any thread]
  void setProgram(int32_t index) override;
  void setProgramName(char* name) override;                      // [ui thread]
  void getProgramName(char* name) override;                      // [ui thread]
  void getParameterLabel(int32_t index, char* label) override;   // [any thread]
  void getParameterDisplay(int32_t index, char* text) override;  // [any thread]
  void getParameterName(int32_t index, char* text) override;     // [any thread]
  LevelAnswer getVu() override;                                  // [any thread]
  // Clears the delay ring itself, so it belongs between blocks: the host suspends an effect
  // before it stops calling the audio entries. [ui thread]
  void suspend() override;

 private:
  struct Parameter;
  static const Parameter kParameters[kParameterCount];

  // Both audio entries: Adding is `process` (balanced, added into the outputs), otherwise
  // `processReplacing` (the delayed signal on both outputs). [audio thread]
  template <bool Adding>
  void processBlock(float** inputs, float** outputs, int32_t sampleFrames);
  void updateSweep();
  panswirl::AUMProgram& program() { return programs[currentProgram]; }

  std::array<panswirl::AUMProgram, kProgramCount> programs;

  // Current values: written by parameter changes on any thread, read by the audio thread.
  zel::SharedFloat sweepTime{0.2f};
  zel::SharedFloat range{0.2f};
  zel::SharedFloat rangeShown{0.04f};
  zel::SharedFloat pan{0.5f};
  zel::SharedFloat phaseStep{0.0f};
  zel::SharedFloat sweepDepth{0.0f};

  // Signal state, the audio thread's own. `process` and `processReplacing` share the ring and the
  // sweep but keep their own write positions.
  const panswirl::CosTable& cosTable;
  panswirl::DelayRing ring;
  panswirl::SweepOscillator sweep;
  int32_t writePos = 0;
  int32_t writePosReplacing = 0;
};
