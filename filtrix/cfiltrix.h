// CFiltrix: the Filtrix engine. A stereo state-variable filter (12 or 24 dB; low pass, band
// pass, high pass, notch or resonator) with a sample-and-hold rate reducer and a ring-modulating
// oscillator in front of or behind it, then overdrive, panning and output level, and a stereo
// delay with damped feedback and ping-pong. An LFO (which can restart on a signal onset) and an
// envelope follower move the cutoff; the LFO also moves the panning and the oscillator.
//
// Per sample of the active loop, in this order: envelope decay, input level, LFO step, onset
// test and LFO restart, oscillator frequency and step, envelope follow, cutoff and panning
// modulation, sample-and-hold, ring modulation before the filter, the filter, ring modulation
// after it, overdrive, panning and level, the delay, the dry/delay mix. The steps up to the
// panning modulation hear only the input, so they run a few dozen samples ahead of the rest.
//
// Parameters: the host value v (0..1) maps to the internal value that the program slot keeps
// and the chain reads; the display shows that value in its own unit, and getParameter reports the
// inverse of the mapping. Each parameter is a row of cfiltrix_parameters.cpp, named as its index
// (filtrix_parameter_index.h), which says its mapping and display. Each program keeps the internal
// values; setProgram applies them without the tempo's note values.
//
// Values: every current value is a 32-bit atomic written by parameter changes on any thread and
// read by the audio thread once per block, before its first sample. The signal state
// (filter, sample-and-hold, LFO, envelope, oscillator, delay) belongs to the audio thread alone;
// requests from other threads that touch it (a state reset, the LFO's quadrature after a shape
// change, clearing the delay lines) are flags it takes up at the start of its next block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "filtrix/cfiltrixprogram.h"
#include "filtrix/delay_line.h"
#include "filtrix/envelope_follower.h"
#include "filtrix/filtrix_parameter_index.h"
#include "filtrix/lfo.h"
#include "filtrix/ring_oscillator.h"
#include "filtrix/sample_and_hold.h"
#include "filtrix/state_variable_filter.h"
#include "framework/audioeffect.h"
#include "framework/shared_value.h"

class CFiltrixEditorBase;

class CFiltrix : public AudioEffect {
 public:
  static constexpr int32_t kProgramCount = 16;
  // The program name field holds this many characters and its terminator.
  static constexpr int32_t kProgramNameLength = CFiltrixProgram::kNameSize - 1;
  // Every display text has eight characters at most, like the names and labels.
  static constexpr int32_t kDisplayTextLength = 8;

  // The parameter indices (filtrix_parameter_index.h) as members: CFiltrix::kCutoff.
  using ParameterIndex = filtrix::ParameterIndex;
  using enum filtrix::ParameterIndex;

  explicit CFiltrix(HostCallback hostCallback);
  // The signal state is kept in 16-byte SSE units, so an instance lives on a 16-byte boundary
  // whatever the C library's malloc gives (8 bytes on 32-bit Windows, where the compiler's
  // plain new still takes 16 for granted). [ui thread]
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* memory) noexcept;
  ~CFiltrix() override;  // [ui thread]

  void setParameter(int32_t index, float value) override;                                 // [any thread]
  float getParameter(int32_t index) override;                                             // [any thread]
  void process(float** inputs, float** outputs, int32_t sampleFrames) override;           // [audio thread]
  void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;  // [audio thread]
  void setProgram(int32_t index) override;                                                // [any thread]
  void setProgramName(char* name) override;                                               // [ui thread]
  void getProgramName(char* name) override;                                               // [ui thread]
  void getParameterLabel(int32_t index, char* label) override;                            // [any thread]
  void getParameterDisplay(int32_t index, char* text) override;                           // [any thread]
  void getParameterName(int32_t index, char* text) override;                              // [any thread]
  // Clears both delay lines (at the start of the next block); write position and feedback
  // states stay. [any thread]
  void suspend() override;
  // Takes a rate that is a positive, normal, finite number; any other (0, negative, subnormal,
  // infinite, NaN) is ignored, and everything made from the rate keeps the previous one.
  // [ui thread]
  void setSampleRate(float rate) override;

  // Filtrix's own operations, in the order of their slots.
  // Returns the signal state to rest: filter, sample-and-hold phase, oscillator output,
  // envelope and LFO (value 0, quadrature 1). Held inputs, oscillator phase and direction, LFO
  // direction and silence count and the delay keep what they have. [any thread]
  virtual void resetState();
  // The oscillator's frequency in radians per sample. [any thread]
  virtual void setOscFrequency(float frequency);
  // The LFO's speed in radians per sample and its ramp steps. [any thread]
  virtual void setLfoSpeed(float speed);
  // The LFO's depth on the cutoff, scaled for the present speed. [any thread]
  virtual void setLfoDepth(float depth);
  // The delay length in samples from the delay time and the present sample rate. [any thread]
  virtual void updateDelayLength();

 protected:
  // Whether setting `value` would store something else in the parameter's program slot.
  // [any thread]
  bool wouldChangeProgramSlot(int32_t index, float value);
  // Marks the control of a parameter that has one (filtrix_layout.h) for redraw, when an editor
  // that knows controls is attached; postEditorUpdate asks the editor for an update. [any thread]
  void refreshEditorControl(int32_t index);
  void postEditorUpdate();

 private:
  // The parameter set as data: one row per parameter (cfiltrix_parameters.cpp).
  struct Parameter;
  struct ParameterRows;

  // What the block reads once, before its first sample (cfiltrix.cpp).
  struct BlockParameters;

  // The signal state, the audio thread's own. A block copies it into locals and stores it back.
  struct ChainState {
    filtrix::StateVariableFilter filter;
    filtrix::SampleAndHold hold;
    filtrix::EnvelopeFollower envelope;
    filtrix::Lfo lfo;
    filtrix::RingOscillator oscillator;
    filtrix::StereoDelay delay;

    void reset();
    // Whatever holds a value that is not a finite number returns to rest: a channel of the
    // filter, the held inputs and the phase of the sample-and-hold, the envelope, the LFO, the
    // oscillator, the delay's feedback states. Sound values stay as they are.
    void clearNonFinite();
  };

  // What the modulation sources hand one sample of the signal path.
  struct Modulation {
    filtrix::Stereo input;       // the two inputs with the denormal offset
    filtrix::Stereo cutoff;      // fc, the modulated cutoff coefficient, in both lanes
    filtrix::Stereo damping;     // q = resonance x (2 - fc), in both lanes
    filtrix::Stereo panning;     // the panning law's gains of the modulated position, left and right
    filtrix::Stereo oscillator;  // the oscillator output, in both lanes
  };
  // The samples whose modulation is made ahead of the signal path at a time.
  static constexpr int32_t kModulationRun = 64;

  CFiltrixProgram& program() { return programs[currentProgram]; }
  const Parameter* parameterAt(int32_t index) const;
  // The note-value synchronised forms of a delay time and an LFO speed at the present tempo.
  float synchronisedDelayTime(float time) const;
  float synchronisedLfoSpeed(float speed) const;
  // The texts of Dly Time and LFOSpeed: a note value when the tempo makes one, else the number.
  void delayTimeDisplay(char* text);
  void lfoSpeedDisplay(char* text);

  // Takes up the flags other threads raised: reset, quadrature, clearing the lines. [audio thread]
  void takeRequests();
  // The current values the block reads before its first sample. [audio thread]
  BlockParameters readBlockParameters();
  // Adding: `process` (adds into the outputs); otherwise `processReplacing`. [audio thread]
  template <bool Adding>
  void processBlock(float** inputs, float** outputs, int32_t frames);
  void modulate(ChainState& state, const BlockParameters& block, float** inputs, int32_t first, int32_t count,
                int32_t frames, Modulation* run);
  template <bool Adding>
  void runBypassed(float** inputs, float** outputs, int32_t frames, const BlockParameters& block);
  template <filtrix::FilterSlope Slope, bool Adding>
  void runActiveWithSlope(filtrix::FilterResponse response, float** inputs, float** outputs, int32_t frames,
                          const BlockParameters& block);
  template <filtrix::FilterResponse Response, filtrix::FilterSlope Slope, bool Adding>
  void runActive(float** inputs, float** outputs, int32_t frames, const BlockParameters& parameters);

  std::unique_ptr<CFiltrixProgram[]> programs;

  // Current values, named as the program slots they come from.
  zel::SharedFloat cutoff{0.0f};
  zel::SharedFloat resonance{0.0f};
  zel::SharedFloat slope{0.0f};
  zel::SharedFloat filterType{0.0f};
  zel::SharedFloat drive{0.0f};
  zel::SharedFloat outputLevel{0.0f};
  zel::SharedFloat pan{0.0f};
  zel::SharedFloat delayMix{0.0f};
  zel::SharedFloat sampleRateStep{0.0f};
  zel::SharedFloat oscFrequency{0.0f};
  zel::SharedFloat oscShape{0.0f};
  zel::SharedInt oscShapeIndex{0};  // the truncated copy the chain switches on
  zel::SharedFloat ringPosition{0.0f};
  zel::SharedInt ringPositionIndex{0};  // likewise
  zel::SharedFloat ringAmount{0.0f};
  zel::SharedFloat delayTime{0.0f};  // possibly synchronised to a note value
  zel::SharedFloat delayFeedback{0.0f};
  zel::SharedFloat delayDamping{0.0f};
  zel::SharedInt delayCross{0};  // held only as an integer
  zel::SharedFloat tempo{0.0f};
  zel::SharedFloat envDecay{0.0f};
  zel::SharedFloat envAmount{0.0f};
  zel::SharedFloat lfoSpeed{0.0f};  // possibly synchronised to a note value
  zel::SharedFloat lfoShape{0.0f};
  zel::SharedInt lfoShapeIndex{0};  // the truncated copy the chain switches on
  zel::SharedFloat lfoReset{0.0f};
  zel::SharedInt lfoResetIndex{0};  // likewise
  zel::SharedFloat lfoDepth{0.0f};
  zel::SharedFloat lfoPan{0.0f};
  zel::SharedFloat lfoOsc{0.0f};
  zel::SharedFloat bypass{0.0f};
  zel::SharedFloat version{0.0f};

  // Quantities derived from the current values when they are set. (The oscillator derives its
  // ramp steps from its modulated frequency in every sample, so it needs none.)
  zel::SharedFloat lfoRiseStep{0.0f};
  zel::SharedFloat lfoFallStep{0.0f};
  zel::SharedFloat lfoDepthScaled{0.0f};
  zel::SharedFloat delayLength{0.0f};

  // Requests for the audio thread, raised anywhere and taken up at the start of the next block.
  zel::SharedInt resetPending{0};
  zel::SharedInt quadraturePending{0};
  zel::SharedInt clearLinesPending{0};

  ChainState chain;
  // The modulation of the run of samples the signal path is working through: the audio
  // thread's scratch space, kept here rather than on its stack.
  Modulation modulationRun[kModulationRun];
  filtrix::DelayLines delayLines;
};
