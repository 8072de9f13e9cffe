// Ringwarp: a stereo ring modulator. Each input channel is scaled by the input level and
// multiplied by a cosine carrier (the DCO) read from a table; an LFO with five waveforms raises
// the carrier's frequency by up to its depth. The ring-modulated signal is mixed with the dry one
// and scaled by the output level. In stereo mode the right carrier runs 90 degrees ahead.
//
// Parameters (host values, normally 0..1, stored per program as they come):
//   0 DCO freq     carrier, 100 .. 7500 Hz (low range) or 10 .. 15000 Hz (high range)
//   1 LFO range    one of six decades, 0.0001 .. 0.001 Hz up to 10 .. 100 Hz
//   2 LFO freq     the LFO frequency within its range
//   3 LFO freq     the LFO waveform: sine, square, rising saw, falling saw, triangle
//   4 Enable LFO   above 0.5 the LFO raises the carrier
//   5 FM -> DCO    the LFO depth: up to 7500 Hz (low range) or 15000 Hz (high range)
//   6 IN level     input gain
//   7 Effect       share of the ring-modulated signal; the dry share is the rest
//   8 OUT level    output gain
//   9 Mode         above 0.5 stereo, else mono
//  10 DCO range    above 0.5 the high range
#pragma once

#include <array>
#include <cstdint>

#include "framework/audioeffect.h"
#include "framework/shared_value.h"
#include "ringwarp/degree_phase.h"
#include "ringwarp/ringwarp_parameter_index.h"
#include "ringwarp/wave_tables.h"

namespace ringwarp {

// The rules that turn parameter values into what the effect and its editor show. `shaped` is a
// value after Ringwarp::shapeValue (or the editor's own hook); all of them compute in double on
// the stored float.

// Above 0.5: DCO range, Enable LFO and Mode.
bool isOn(float value);
// The carrier frequency in Hz, before the LFO.
double dcoFrequency(bool highRange, float shaped);
// The most the LFO adds to the carrier, in Hz.
double lfoDepth(bool highRange, float shaped);
// The LFO range 0 .. 5.
int32_t lfoRangeNumber(float shaped);
// The LFO frequency in Hz of range 0 .. 5 at the stored LFO freq value, as a float.
float lfoFrequency(int32_t range, float value);
// The waveform number 0 .. 4 of a stored waveform value.
int32_t waveformNumber(float value);

}  // namespace ringwarp

class Ringwarp : public AudioEffect {
 public:
  static constexpr int32_t kProgramCount = 5;
  static constexpr int32_t kUniqueID = zel::fourCharacters('R', 'w', 'r', 'p');
  // The longest program name kept; the buffers have room for more.
  static constexpr int32_t kProgramNameLength = 64;
  // The longest display text: the widest LFO ranges, "0.001...0.01" and "10.0...100.0".
  static constexpr int32_t kDisplayTextLength = 12;

  // The parameter indices (ringwarp_parameter_index.h) as members: Ringwarp::kDcoFreq, and
  // kParameterCount.
  using ParameterIndex = ringwarp::ParameterIndex;
  using enum ringwarp::ParameterIndex;

  explicit Ringwarp(HostCallback hostCallback);

  // Stores the value in the current program's slot and asks the editor for an update.
  // [any thread]
  void setParameter(int32_t index, float value) override;
  // Side effect: asks the editor for an update as well, so that a polling editor follows
  // automation. [any thread]
  float getParameter(int32_t index) override;
  void process(float** inputs, float** outputs, int32_t sampleFrames) override;           // [audio thread]
  void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;  // [audio thread]
  void setProgramName(char* name) override;                                               // [ui thread]
  void getProgramName(char* name) override;                                               // [ui thread]
  void getParameterLabel(int32_t index, char* label) override;                            // [any thread]
  void getParameterDisplay(int32_t index, char* text) override;                           // [any thread]
  void getParameterName(int32_t index, char* text) override;                              // [any thread]

  // Ringwarp's own operations, after all of the base's. [any thread]
  // The current program's LFO frequency in Hz; writes the range 0 .. 5 to *range unless null.
  virtual float getLfoFrequency(int32_t* range);
  // Writes the current program's waveform number 0 .. 4 to *wave unless null.
  virtual void getLfoWaveform(int32_t* wave);
  // What a normalised value passes through before it is scaled to a unit: here, nothing.
  virtual float shapeValue(float x);

  // What an editor's read-outs show, from the current program. [any thread]
  double getDcoFrequency();
  double getLfoDepth();

 private:
  static constexpr int32_t kProgramSlots = 6;  // room for six programs; five are declared
  static constexpr int kProgramNameBuffer = 129;

  // One parameter's value in every program, indexed by program number.
  using ProgramTable = std::array<zel::SharedFloat, kProgramSlots>;

  struct Parameter;
  static const Parameter kParameters[kParameterCount];
  // The display of the three levels: the value in percent, truncated.
  static void showPercent(Ringwarp& effect, float value, char* text);

  // The values one block runs with, taken from the current program at its start.
  struct BlockParameters {
    float inLevel;
    float wet;
    float dry;
    float outLevel;
    float lfoStep;  // degrees per sample
    float dcoStep;  // degrees per sample
  };

  float stored(const ProgramTable& table) const { return table[currentProgram]; }
  bool highDcoRange() const { return ringwarp::isOn(stored(dcoRange)); }
  // Reads the block's parameters, lines the right carrier up after a Mode change and samples the
  // LFO for the next block. [audio thread]
  BlockParameters startBlock();
  // Adding: `process` (adds into the outputs); otherwise `processReplacing`. [audio thread]
  template <bool Adding>
  void processBlock(float** inputs, float** outputs, int32_t sampleFrames);
  // How the block's phases run, chosen once per block: anywhere (every wrap in full), within two
  // periods (at most one subtraction each), or within two periods with both carriers on the same
  // phase (mono: one carrier serves both channels). [audio thread]
  enum class Phases { kAnywhere, kInTwoPeriods, kOneCarrier };
  template <bool Adding, Phases Run>
  void runSamples(const BlockParameters& block, float** inputs, float** outputs, int32_t sampleFrames);

  // The parameter tables. [written on any thread, read by the audio thread]
  ProgramTable inLevel{};
  ProgramTable dcoFreq{};
  ProgramTable lfoFreq{};
  ProgramTable lfoRange{};
  ProgramTable lfoWaveform{};
  ProgramTable effectMix{};
  ProgramTable outLevel{};
  ProgramTable enableLfo{};
  ProgramTable mode{};
  ProgramTable fmToDco{};
  ProgramTable dcoRange{};

  // The signal state, the audio thread's own, shared by both entries.
  const ringwarp::WaveTables& tables;
  ringwarp::DegreePhase leftPhase;
  ringwarp::DegreePhase rightPhase;
  float lastMode = -1.0f;  // no block has seen a Mode value yet
  ringwarp::DegreePhase lfoPhase;
  float lfoOffset = 0.0f;  // Hz the LFO adds to the carrier in the next block

  char programNames[kProgramSlots][kProgramNameBuffer] = {};  // [ui thread]
};
