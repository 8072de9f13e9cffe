// Filtrix's parameter set, described once: names, labels, program slots, how a normalised value
// becomes the stored value and the current value, what getParameter reports and the display
// texts, one named row per parameter; and the operations that read the table (setParameter,
// getParameter, setProgram, the texts).
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "filtrix/cfiltrix.h"
#include "filtrix/filtrix_layout.h"
#include "filtrix/note_values.h"
#include "framework/numeric.h"

namespace {

using Extended = long double;

// The mappings' powers and roots are taken in extended precision and rounded once to a float.
float squared(float v) {
  const Extended x = v;
  return static_cast<float>(x * x);
}

float fourthPower(float v) {
  const Extended square = static_cast<Extended>(v) * v;
  return static_cast<float>(square * square);
}

float root(Extended x) { return static_cast<float>(std::sqrt(x)); }

// t |t| for t = 2v - 1: -1 .. 1, finer near the centre. Its inverse reports 0.5 + 0.5 s sqrt|x|.
float signedSquare(float v) {
  const float t = 2.0f * v - 1.0f;
  return t * std::fabs(t);
}

float signedSquareInverse(float x, Extended scale) {
  const Extended sign = x > 0.0f ? 1.0L : (x < 0.0f ? -1.0L : 0.0L);
  return static_cast<float>(0.5L + scale * sign * std::sqrt(std::fabs(static_cast<Extended>(x))));
}

bool isZero(float v) { return v == 0.0f; }  // either sign

// A note value that is not a finite number (from a tempo far beyond its range) is none: the
// value stays as mapped.
float finiteOr(float synchronised, float mapped) { return std::isfinite(synchronised) ? synchronised : mapped; }

void copyText(char* text, const char* source) { std::strcpy(text, source); }

// Two shares in percent, each right-aligned in three places: " 70: 30".
void shareText(char* text, float first, float second) {
  std::snprintf(text, AudioEffect::kTextBufferSize, "%3.0f:%3.0f", static_cast<double>(first),
                static_cast<double>(second));
  text[8] = '\0';
}

// A number of float2string with its last two characters replaced by a unit.
void withUnit(char* text, const char* unit) {
  text[6] = unit[0];
  text[7] = unit[1];
  text[8] = '\0';
}

// The choice texts of a truncated value; outside the table the buffer stays as it is.
void choiceText(char* text, int32_t choice, std::initializer_list<const char*> texts) {
  if (choice >= 0 && choice < static_cast<int32_t>(texts.size())) copyText(text, texts.begin()[choice]);
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

struct CFiltrix::Parameter {
  const char* name;                                            // null: no name, the buffer stays as it is
  const char* label;                                           // null: likewise
  zel::SharedFloat CFiltrixProgram::*slot;                     // where the programs keep the stored value
  float (*map)(const CFiltrix& effect, float v);               // the normalised value to the stored one
  float (*synchronise)(const CFiltrix& effect, float stored);  // the stored value to the current one; null: the same
  float (*current)(const CFiltrix& effect);                    // the current value
  void (*apply)(CFiltrix& effect, float current);              // stores the current value and what derives from it
  void (*whenSet)(CFiltrix& effect, float current);            // what setParameter does beyond apply; null: nothing
  float (*normalise)(const CFiltrix& effect);                  // what getParameter reports
  void (*display)(CFiltrix& effect, char* text);               // may leave the buffer as it is
};

namespace {

template <zel::SharedFloat CFiltrix::*Member>
float currentOf(const CFiltrix& effect) {
  return (effect.*Member).load();
}

template <zel::SharedFloat CFiltrix::*Member>
void store(CFiltrix& effect, float value) {
  (effect.*Member).store(value);
}

// A float with a truncated copy that the chain switches on.
template <zel::SharedFloat CFiltrix::*Member, zel::SharedInt CFiltrix::*Copy>
void storeWithCopy(CFiltrix& effect, float value) {
  (effect.*Member).store(value);
  (effect.*Copy).store(zel::truncateToInt(value));
}

float unmapped(const CFiltrix&, float v) { return v; }
float whole(const CFiltrix&, float v) { return std::floor(v); }
float signedSquared(const CFiltrix&, float v) { return signedSquare(v); }

}  // namespace

// One row per parameter, named as its ParameterIndex without the k, under a line on its mapping
// from the host value v to the internal value and on its display. Each row holds the fields of a
// Parameter: name, label, slot, map, current, apply, normalise and display, and where the
// parameter needs them synchronise (to the tempo's note values) and whenSet.
struct CFiltrix::ParameterRows {
  // 1.9 v^2: the coefficient 2 sin(pi f / sr), 0 .. 1.9; shown as f in Hz.
  struct Cutoff {
    static constexpr ParameterIndex index = kCutoff;
    static constexpr const char* name = " Cutoff ";
    static constexpr const char* label = "   Hz   ";
    static constexpr auto slot = &CFiltrixProgram::cutoff;
    static float map(const CFiltrix&, float v) { return static_cast<float>(static_cast<Extended>(1.9f) * v * v); }
    static constexpr auto current = currentOf<&CFiltrix::cutoff>;
    static constexpr auto apply = store<&CFiltrix::cutoff>;
    static float normalise(const CFiltrix& e) { return root(static_cast<Extended>(e.cutoff) * 0.5263157894736843); }
    static void display(CFiltrix& e, char* text) {
      // The coefficient is 2 sin(pi f / sr); this is f.
      const double hz = std::asin(e.cutoff * 0.5) * e.getSampleRate() * 0.3183098862;
      e.float2string(static_cast<float>(hz), text);
    }
  };

  // (1 - v)^2: the damping, 1 (none) .. 0 (self-oscillating); shown as (1 - sqrt d) x 100 %.
  struct Resonance {
    static constexpr ParameterIndex index = kResonance;
    static constexpr const char* name = "Resnance";
    static constexpr const char* label = "   %    ";
    static constexpr auto slot = &CFiltrixProgram::resonance;
    static float map(const CFiltrix&, float v) { return squared(1.0f - v); }
    static constexpr auto current = currentOf<&CFiltrix::resonance>;
    static constexpr auto apply = store<&CFiltrix::resonance>;
    static float normalise(const CFiltrix& e) {
      return static_cast<float>(1.0L - std::sqrt(static_cast<Extended>(e.resonance)));
    }
    static void display(CFiltrix& e, char* text) {
      e.float2string(static_cast<float>((1.0 - std::sqrt(static_cast<double>(e.resonance))) * 100.0), text);
    }
  };

  // 400 v + 1: the drive gain, 1 (off) .. 401; shown in dB.
  struct Overdrive {
    static constexpr ParameterIndex index = kOverdrive;
    static constexpr const char* name = "Overdrve";
    static constexpr const char* label = " Amount ";
    static constexpr auto slot = &CFiltrixProgram::drive;
    static float map(const CFiltrix&, float v) { return 400.0f * v + 1.0f; }
    static constexpr auto current = currentOf<&CFiltrix::drive>;
    static constexpr auto apply = store<&CFiltrix::drive>;
    static float normalise(const CFiltrix& e) { return (e.drive - 1.0f) * 0.0025f; }
    static void display(CFiltrix& e, char* text) { e.dB2string(e.drive, text); }
  };

  // v: the linear gain; shown in dB.
  struct Output {
    static constexpr ParameterIndex index = kOutput;
    static constexpr const char* name = " Output ";
    static constexpr const char* label = "   dB   ";
    static constexpr auto slot = &CFiltrixProgram::outputLevel;
    static constexpr auto map = unmapped;
    static constexpr auto current = currentOf<&CFiltrix::outputLevel>;
    static constexpr auto apply = store<&CFiltrix::outputLevel>;
    static constexpr auto normalise = currentOf<&CFiltrix::outputLevel>;
    static void display(CFiltrix& e, char* text) { e.dB2string(e.outputLevel, text); }
  };

  // v: 0 left .. 1 right; shown as "Center" or "L:R" in %.
  struct Panning {
    static constexpr ParameterIndex index = kPanning;
    static constexpr const char* name = "Panning ";
    static constexpr const char* label = " L<-->R ";
    static constexpr auto slot = &CFiltrixProgram::pan;
    static constexpr auto map = unmapped;
    static constexpr auto current = currentOf<&CFiltrix::pan>;
    static constexpr auto apply = store<&CFiltrix::pan>;
    static constexpr auto normalise = currentOf<&CFiltrix::pan>;
    static void display(CFiltrix& e, char* text) {
      const float position = e.pan;
      if (position == 0.5f)
        copyText(text, " Center ");
      else
        shareText(text, (1.0f - position) * 100.0f, position * 100.0f);
    }
  };

  // v: 0 dry .. 1 delay only; shown as "dry:delay" in %.
  struct DelayMix {
    static constexpr ParameterIndex index = kDelayMix;
    static constexpr const char* name = "DelayMix";
    static constexpr const char* label = "Dry/Dlay";
    static constexpr auto slot = &CFiltrixProgram::delayMix;
    static constexpr auto map = unmapped;
    static constexpr auto current = currentOf<&CFiltrix::delayMix>;
    static constexpr auto apply = store<&CFiltrix::delayMix>;
    static constexpr auto normalise = currentOf<&CFiltrix::delayMix>;
    static void display(CFiltrix& e, char* text) {
      const float mix = e.delayMix;
      shareText(text, (1.0f - mix) * 100.0f, mix * 100.0f);
    }
  };

  // v^2: radians per sample, 0 .. 1; shown in Hz.
  struct OscFreq {
    static constexpr ParameterIndex index = kOscFreq;
    static constexpr const char* name = "Osc Freq";
    static constexpr const char* label = "   Hz   ";
    static constexpr auto slot = &CFiltrixProgram::oscFrequency;
    static float map(const CFiltrix&, float v) { return squared(v); }
    static constexpr auto current = currentOf<&CFiltrix::oscFrequency>;
    // Only the frequency: the oscillator takes its steps from it in every sample.
    static void apply(CFiltrix& e, float frequency) { e.setOscFrequency(frequency); }
    static float normalise(const CFiltrix& e) { return root(e.oscFrequency.load()); }
    static void display(CFiltrix& e, char* text) {
      e.float2string(static_cast<float>(e.oscFrequency * static_cast<double>(e.getSampleRate()) / kPi * 0.5), text);
    }
  };

  // v: the ring modulation's share; shown in %.
  struct RingMod {
    static constexpr ParameterIndex index = kRingMod;
    static constexpr const char* name = "Ring Mod";
    static constexpr const char* label = "   %    ";
    static constexpr auto slot = &CFiltrixProgram::ringAmount;
    static constexpr auto map = unmapped;
    static constexpr auto current = currentOf<&CFiltrix::ringAmount>;
    static constexpr auto apply = store<&CFiltrix::ringAmount>;
    static constexpr auto normalise = currentOf<&CFiltrix::ringAmount>;
    static void display(CFiltrix& e, char* text) { e.float2string(e.ringAmount * 100.0f, text); }
  };

  // 2 v - 1, the ends at +-0.9999999; shown in %.
  struct DelayFeedback {
    static constexpr ParameterIndex index = kDelayFeedback;
    static constexpr const char* name = "Dly Fdbk";
    static constexpr const char* label = "   %    ";
    static constexpr auto slot = &CFiltrixProgram::delayFeedback;
    // The ends stop just short of +-1, so the repeats always die away.
    static float map(const CFiltrix&, float v) {
      if (v == 1.0f) return 0.9999999f;
      if (isZero(v)) return -0.9999999f;
      return 2.0f * v - 1.0f;
    }
    static constexpr auto current = currentOf<&CFiltrix::delayFeedback>;
    static constexpr auto apply = store<&CFiltrix::delayFeedback>;
    static float normalise(const CFiltrix& e) { return (1.0f + e.delayFeedback) * 0.5f; }
    static void display(CFiltrix& e, char* text) { e.float2string(e.delayFeedback * 100.0f, text); }
  };

  // 2 v - 1, the top at 0.9999999; shown in %.
  struct DelayDamping {
    static constexpr ParameterIndex index = kDelayDamping;
    static constexpr const char* name = "Dly Damp";
    static constexpr const char* label = "   %    ";
    static constexpr auto slot = &CFiltrixProgram::delayDamping;
    static float map(const CFiltrix&, float v) { return v == 1.0f ? 0.9999999f : 2.0f * v - 1.0f; }
    static constexpr auto current = currentOf<&CFiltrix::delayDamping>;
    static constexpr auto apply = store<&CFiltrix::delayDamping>;
    static float normalise(const CFiltrix& e) { return (1.0f + e.delayDamping) * 0.5f; }
    static void display(CFiltrix& e, char* text) { e.float2string(e.delayDamping * 100.0f, text); }
  };

  // 0: off; else 30.0 .. 300.0 BPM in steps of 0.1; shown in BPM, reported as -1/9 when off. No name
  // and no label: hosts see an empty name for it.
  struct Tempo {
    static constexpr ParameterIndex index = kTempo;
    static constexpr const char* name = nullptr;
    static constexpr const char* label = nullptr;
    static constexpr auto slot = &CFiltrixProgram::tempo;
    // 0 turns the note values off; anything else is 30.0 .. 300.0 BPM in steps of 0.1.
    static float map(const CFiltrix&, float v) {
      if (isZero(v)) return 0.0f;
      return std::floor((270.0f * v + 30.0f) * 10.0f) * 0.1f;
    }
    static constexpr auto current = currentOf<&CFiltrix::tempo>;
    static constexpr auto apply = store<&CFiltrix::tempo>;
    // Off reports -1/9, which maps back to off.
    static float normalise(const CFiltrix& e) { return (e.tempo - 30.0f) * 0.0037037036f; }
    static void display(CFiltrix& e, char* text) { e.float2string(e.tempo, text); }
  };

  // t |t|, t = 4 v - 2: -4 .. 4; shown in %.
  struct EnvFollow {
    static constexpr ParameterIndex index = kEnvFollow;
    static constexpr const char* name = "EnvFollw";
    static constexpr const char* label = "   %    ";
    static constexpr auto slot = &CFiltrixProgram::envAmount;
    static float map(const CFiltrix&, float v) {
      const float t = 4.0f * v - 2.0f;
      return t * std::fabs(t);
    }
    static constexpr auto current = currentOf<&CFiltrix::envAmount>;
    static constexpr auto apply = store<&CFiltrix::envAmount>;
    static float normalise(const CFiltrix& e) { return signedSquareInverse(e.envAmount, 0.25L); }
    static void display(CFiltrix& e, char* text) { e.float2string(e.envAmount * 100.0f, text); }
  };

  // v^4: radians per sample, then a note value's speed while the tempo is on (the slot keeps the
  // unsynchronised one); shown in Hz or as the note value.
  struct LfoSpeed {
    static constexpr ParameterIndex index = kLfoSpeed;
    static constexpr const char* name = "LFOSpeed";
    static constexpr const char* label = "   Hz   ";
    static constexpr auto slot = &CFiltrixProgram::lfoSpeed;
    static float map(const CFiltrix&, float v) { return fourthPower(v); }
    static float synchronise(const CFiltrix& e, float stored) { return e.synchronisedLfoSpeed(stored); }
    static constexpr auto current = currentOf<&CFiltrix::lfoSpeed>;
    // The depth on the cutoff depends on the speed.
    static void apply(CFiltrix& e, float speed) {
      e.setLfoSpeed(speed);
      e.setLfoDepth(e.lfoDepth);
    }
    static float normalise(const CFiltrix& e) { return root(std::sqrt(static_cast<Extended>(e.lfoSpeed))); }
    static void display(CFiltrix& e, char* text) { e.lfoSpeedDisplay(text); }
  };

  // t |t|, t = 2 v - 1: -1 .. 1, on the cutoff; shown in %.
  struct LfoDepth {
    static constexpr ParameterIndex index = kLfoDepth;
    static constexpr const char* name = "LFODepth";
    static constexpr const char* label = "   %    ";
    static constexpr auto slot = &CFiltrixProgram::lfoDepth;
    static constexpr auto map = signedSquared;
    static constexpr auto current = currentOf<&CFiltrix::lfoDepth>;
    static void apply(CFiltrix& e, float depth) { e.setLfoDepth(depth); }
    static float normalise(const CFiltrix& e) { return signedSquareInverse(e.lfoDepth, 0.5L); }
    static void display(CFiltrix& e, char* text) { e.float2string(e.lfoDepth * 100.0f, text); }
  };

  // t |t|, t = 2 v - 1: -1 .. 1, on the panning; shown in %.
  struct LfoPan {
    static constexpr ParameterIndex index = kLfoPan;
    static constexpr const char* name = "LFO Pan ";
    static constexpr const char* label = "   %    ";
    static constexpr auto slot = &CFiltrixProgram::lfoPan;
    static constexpr auto map = signedSquared;
    static constexpr auto current = currentOf<&CFiltrix::lfoPan>;
    static constexpr auto apply = store<&CFiltrix::lfoPan>;
    static float normalise(const CFiltrix& e) { return signedSquareInverse(e.lfoPan, 0.5L); }
    static void display(CFiltrix& e, char* text) { e.float2string(e.lfoPan * 100.0f, text); }
  };

  // t |t|, t = 2 v - 1: -1 .. 1, on the oscillator frequency; shown in %.
  struct LfoOsc {
    static constexpr ParameterIndex index = kLfoOsc;
    static constexpr const char* name = "LFO Osc ";
    static constexpr const char* label = "   %    ";
    static constexpr auto slot = &CFiltrixProgram::lfoOsc;
    static constexpr auto map = signedSquared;
    static constexpr auto current = currentOf<&CFiltrix::lfoOsc>;
    static constexpr auto apply = store<&CFiltrix::lfoOsc>;
    static float normalise(const CFiltrix& e) { return signedSquareInverse(e.lfoOsc, 0.5L); }
    static void display(CFiltrix& e, char* text) { e.float2string(e.lfoOsc * 100.0f, text); }
  };

  // v^2: samples taken per sample (0: one per second); shown in samples per second.
  struct SampleRate {
    static constexpr ParameterIndex index = kSampleRate;
    static constexpr const char* name = "SampleRt";
    static constexpr const char* label = "Samples ";
    static constexpr auto slot = &CFiltrixProgram::sampleRateStep;
    // 0 takes one sample per second.
    static float map(const CFiltrix& e, float v) { return isZero(v) ? 1.0f / e.sampleRate : squared(v); }
    static constexpr auto current = currentOf<&CFiltrix::sampleRateStep>;
    static constexpr auto apply = store<&CFiltrix::sampleRateStep>;
    static float normalise(const CFiltrix& e) { return root(e.sampleRateStep.load()); }
    static void display(CFiltrix& e, char* text) {
      e.float2string(e.sampleRateStep * static_cast<float>(e.getSampleRate()), text);
    }
  };

  // v^2: units of two seconds, at least four samples; a note value's length while the tempo is on; shown in
  // ms or as the note value.
  struct DelayTime {
    static constexpr ParameterIndex index = kDelayTime;
    static constexpr const char* name = "Dly Time";
    static constexpr const char* label = "   ms   ";
    static constexpr auto slot = &CFiltrixProgram::delayTime;
    // Never shorter than four samples; the test is on v itself, so v just above the limit gives a
    // shorter time than the limit.
    static float map(const CFiltrix& e, float v) {
      const float shortest = 2.0f / e.sampleRate;
      return v < shortest ? shortest : squared(v);
    }
    static float synchronise(const CFiltrix& e, float stored) { return e.synchronisedDelayTime(stored); }
    static constexpr auto current = currentOf<&CFiltrix::delayTime>;
    static void apply(CFiltrix& e, float time) {
      e.delayTime = time;
      e.updateDelayLength();
    }
    static float normalise(const CFiltrix& e) { return root(e.delayTime.load()); }
    static void display(CFiltrix& e, char* text) { e.delayTimeDisplay(text); }
  };

  // v^(0.002): the envelope's factor d per sample; shown as d^500 x 100.
  struct EnvDecay {
    static constexpr ParameterIndex index = kEnvDecay;
    static constexpr const char* name = "EnvDecay";
    static constexpr const char* label = "   ms   ";
    static constexpr auto slot = &CFiltrixProgram::envDecay;
    // A negative v has no real power; it stores 0, an envelope that falls at once.
    static float map(const CFiltrix&, float v) {
      if (v < 0.0f) return 0.0f;
      return static_cast<float>(std::pow(static_cast<Extended>(v), static_cast<Extended>(0.002f)));
    }
    static constexpr auto current = currentOf<&CFiltrix::envDecay>;
    static constexpr auto apply = store<&CFiltrix::envDecay>;
    static float normalise(const CFiltrix& e) {
      return static_cast<float>(std::pow(static_cast<Extended>(e.envDecay), 500.0L));
    }
    static void display(CFiltrix& e, char* text) {
      e.float2string(static_cast<float>(std::pow(static_cast<double>(e.envDecay), 500.0) * 100.0), text);
    }
  };

  // floor(v): 1 is 24 dB, anything else 12 dB; shown as 12dB, 24dB.
  struct Slope {
    static constexpr ParameterIndex index = kSlope;
    static constexpr const char* name = " Slope  ";
    static constexpr const char* label = "   dB   ";
    static constexpr auto slot = &CFiltrixProgram::slope;
    static constexpr auto map = whole;
    static constexpr auto current = currentOf<&CFiltrix::slope>;
    static constexpr auto apply = store<&CFiltrix::slope>;
    static constexpr auto normalise = currentOf<&CFiltrix::slope>;
    static void display(CFiltrix& e, char* text) {
      choiceText(text, zel::truncateToInt(e.slope), {"  12dB  ", "  24dB  "});
    }
  };

  // floor(4 v): 0 low pass .. 4 resonator; shown as the response's name.
  struct Type {
    static constexpr ParameterIndex index = kType;
    static constexpr const char* name = "  Type  ";
    static constexpr const char* label = " Filter ";
    static constexpr auto slot = &CFiltrixProgram::filterType;
    static float map(const CFiltrix&, float v) { return std::floor(4.0f * v); }
    static constexpr auto current = currentOf<&CFiltrix::filterType>;
    static constexpr auto apply = store<&CFiltrix::filterType>;
    static float normalise(const CFiltrix& e) { return e.filterType * 0.25f; }
    static void display(CFiltrix& e, char* text) {
      choiceText(text, zel::truncateToInt(e.filterType), {"Low Pass", "BandPass", "HighPass", " Notch  ", "Resnator"});
    }
  };

  // floor(2 v): sine, triangle, sawtooth; shown as the shape's name.
  struct OscShape {
    static constexpr ParameterIndex index = kOscShape;
    static constexpr const char* name = "OscShape";
    static constexpr const char* label = " Shape  ";
    static constexpr auto slot = &CFiltrixProgram::oscShape;
    static float map(const CFiltrix&, float v) { return std::floor(2.0f * v); }
    static constexpr auto current = currentOf<&CFiltrix::oscShape>;
    static constexpr auto apply = storeWithCopy<&CFiltrix::oscShape, &CFiltrix::oscShapeIndex>;
    static float normalise(const CFiltrix& e) { return e.oscShape * 0.5f; }
    static void display(CFiltrix& e, char* text) {
      choiceText(text, e.oscShapeIndex, {"  Sine  ", "Triangle", "Sawtooth"});
    }
  };

  // floor(v): 0 before the filter, 1 after it; shown as Pre Fltr, PostFltr. No name, a label.
  struct RingPosition {
    static constexpr ParameterIndex index = kRingPosition;
    static constexpr const char* name = nullptr;
    static constexpr const char* label = " Where  ";
    static constexpr auto slot = &CFiltrixProgram::ringPosition;
    static constexpr auto map = whole;
    static constexpr auto current = currentOf<&CFiltrix::ringPosition>;
    static constexpr auto apply = storeWithCopy<&CFiltrix::ringPosition, &CFiltrix::ringPositionIndex>;
    static constexpr auto normalise = currentOf<&CFiltrix::ringPosition>;
    static void display(CFiltrix& e, char* text) { choiceText(text, e.ringPositionIndex, {"Pre Fltr", "PostFltr"}); }
  };

  // floor(v), held as an integer: 0 normal, 1 ping-pong; shown as Normal, PingPong.
  struct DelayCross {
    static constexpr ParameterIndex index = kDelayCross;
    static constexpr const char* name = "DlyCross";
    static constexpr const char* label = "  Type  ";
    static constexpr auto slot = &CFiltrixProgram::delayCross;
    static constexpr auto map = whole;
    static float current(const CFiltrix& e) { return static_cast<float>(e.delayCross.load()); }
    static void apply(CFiltrix& e, float cross) { e.delayCross = zel::truncateToInt(cross); }
    static float normalise(const CFiltrix& e) { return static_cast<float>(e.delayCross.load()); }
    static void display(CFiltrix& e, char* text) { choiceText(text, e.delayCross, {" Normal ", "PingPong"}); }
  };

  // floor(2 v): sine, triangle, sawtooth; shown as the shape's name.
  struct LfoShape {
    static constexpr ParameterIndex index = kLfoShape;
    static constexpr const char* name = "LFOShape";
    static constexpr const char* label = " Shape  ";
    static constexpr auto slot = &CFiltrixProgram::lfoShape;
    static float map(const CFiltrix&, float v) { return std::floor(2.0f * v); }
    static constexpr auto current = currentOf<&CFiltrix::lfoShape>;
    static constexpr auto apply = storeWithCopy<&CFiltrix::lfoShape, &CFiltrix::lfoShapeIndex>;
    // The sine continues from the present value: its quadrature is derived anew, at the start of
    // the next block. (A program change starts the LFO from rest instead.)
    static void whenSet(CFiltrix& e, float) { e.quadraturePending = 1; }
    static float normalise(const CFiltrix& e) { return e.lfoShape * 0.5f; }
    static void display(CFiltrix& e, char* text) {
      choiceText(text, e.lfoShapeIndex, {"  Sine  ", "Triangle", "Sawtooth"});
    }
  };

  // floor(v): restart on onset when non-zero; shown as Off, On.
  struct LfoReset {
    static constexpr ParameterIndex index = kLfoReset;
    static constexpr const char* name = "LFOReset";
    static constexpr const char* label = " Reset  ";
    static constexpr auto slot = &CFiltrixProgram::lfoReset;
    static constexpr auto map = whole;
    static constexpr auto current = currentOf<&CFiltrix::lfoReset>;
    static constexpr auto apply = storeWithCopy<&CFiltrix::lfoReset, &CFiltrix::lfoResetIndex>;
    static constexpr auto normalise = currentOf<&CFiltrix::lfoReset>;
    static void display(CFiltrix& e, char* text) { choiceText(text, e.lfoResetIndex, {"  Off   ", "   On   "}); }
  };

  // floor(v): non-zero bypassed, 0 starts the chain afresh; shown as Active, Bypass.
  struct Bypass {
    static constexpr ParameterIndex index = kBypass;
    static constexpr const char* name = " Bypass ";
    static constexpr const char* label = "Act/Byps";
    static constexpr auto slot = &CFiltrixProgram::bypass;
    static constexpr auto map = whole;
    static constexpr auto current = currentOf<&CFiltrix::bypass>;
    static constexpr auto apply = store<&CFiltrix::bypass>;
    // Every setting to active starts the chain afresh, bypassed before or not. (A program change
    // starts it afresh in any case.)
    static void whenSet(CFiltrix& e, float state) {
      if (isZero(state)) e.resetState();
    }
    static constexpr auto normalise = currentOf<&CFiltrix::bypass>;
    static void display(CFiltrix& e, char* text) { copyText(text, isZero(e.bypass) ? "Active" : "Bypass"); }
  };

  // Parameter 27 is reserved: its row stays empty and every operation ignores it.

  // v as it comes (110); shown as v / 100.
  struct Version {
    static constexpr ParameterIndex index = kVersion;
    static constexpr const char* name = "Version ";
    static constexpr const char* label = "Version";
    static constexpr auto slot = &CFiltrixProgram::version;
    static constexpr auto map = unmapped;
    static constexpr auto current = currentOf<&CFiltrix::version>;
    static constexpr auto apply = store<&CFiltrix::version>;
    static constexpr auto normalise = currentOf<&CFiltrix::version>;
    static void display(CFiltrix& e, char* text) { e.float2string(e.version * 0.01f, text); }
  };

  // The Parameter of a row; synchronise and whenSet stay null where the row has none.
  template <typename Row>
  static constexpr Parameter row() {
    Parameter parameter{.name = Row::name,
                        .label = Row::label,
                        .slot = Row::slot,
                        .map = Row::map,
                        .synchronise = nullptr,
                        .current = Row::current,
                        .apply = Row::apply,
                        .whenSet = nullptr,
                        .normalise = Row::normalise,
                        .display = Row::display};
    if constexpr (requires { Row::synchronise; }) parameter.synchronise = Row::synchronise;
    if constexpr (requires { Row::whenSet; }) parameter.whenSet = Row::whenSet;
    return parameter;
  }

  // Every row at its index. A parameter without a row, or two rows for one index, stops the build.
  // (The enumerators are named from their namespace here: g++ 12 fails on an enumerator that a
  // class takes in with `using enum` when a template uses it.)
  template <typename... Rows>
  static consteval std::array<Parameter, kParameterCount> tableOf() {
    std::array<Parameter, kParameterCount> table{};
    std::array<int, kParameterCount> rowsAt{};
    ((table[Rows::index] = row<Rows>(), ++rowsAt[Rows::index]), ...);
    for (int32_t index = 0; index < filtrix::kParameterCount; ++index)
      if (rowsAt[index] != (index == filtrix::kReserved ? 0 : 1))
        throw "each parameter but the reserved one has one row";
    return table;
  }

  static const std::array<Parameter, kParameterCount> table;
};

constexpr std::array<CFiltrix::Parameter, CFiltrix::kParameterCount> CFiltrix::ParameterRows::table =
    tableOf<Cutoff, Resonance, Overdrive, Output, Panning, DelayMix, OscFreq, RingMod, DelayFeedback, DelayDamping,
            Tempo, EnvFollow, LfoSpeed, LfoDepth, LfoPan, LfoOsc, SampleRate, DelayTime, EnvDecay, Slope, Type,
            OscShape, RingPosition, DelayCross, LfoShape, LfoReset, Bypass, Version>();

const CFiltrix::Parameter* CFiltrix::parameterAt(int32_t index) const {
  if (index < 0 || index >= kParameterCount || index == kReserved) return nullptr;
  return &ParameterRows::table[index];
}

// Writes the program slot and the current value; the slot keeps the value before any note-value
// synchronisation.
void CFiltrix::setParameter(int32_t index, float value) {
  const Parameter* parameter = parameterAt(index);
  if (parameter == nullptr) return;
  const float stored = parameter->map(*this, value);
  program().*parameter->slot = stored;
  const float current = parameter->synchronise ? parameter->synchronise(*this, stored) : stored;
  parameter->apply(*this, current);
  if (parameter->whenSet) parameter->whenSet(*this, current);
}

// The state starts from rest, and every value comes back as its program keeps it: the delay time
// and the LFO speed as they were before any synchronisation to the tempo.
void CFiltrix::setProgram(int32_t index) {
  if (index < 0 || index >= kProgramCount) return;
  currentProgram = index;
  resetState();
  const CFiltrixProgram& selected = programs[index];
  for (int32_t parameterIndex = 0; parameterIndex < kParameterCount; ++parameterIndex)
    if (const Parameter* parameter = parameterAt(parameterIndex)) parameter->apply(*this, selected.*parameter->slot);
  if (editor != nullptr) {
    for (int32_t parameterIndex = 0; parameterIndex < kParameterCount; ++parameterIndex)
      if (filtrix::layout::hasControl(parameterIndex)) refreshEditorControl(parameterIndex);
    postEditorUpdate();
  }
}

float CFiltrix::getParameter(int32_t index) {
  const Parameter* parameter = parameterAt(index);
  return parameter ? parameter->normalise(*this) : 0.0f;
}

bool CFiltrix::wouldChangeProgramSlot(int32_t index, float value) {
  const Parameter* parameter = parameterAt(index);
  if (parameter == nullptr) return false;
  return !(program().*parameter->slot == parameter->map(*this, value));
}

void CFiltrix::getParameterName(int32_t index, char* text) {
  const Parameter* parameter = parameterAt(index);
  if (parameter != nullptr && parameter->name != nullptr) copyText(text, parameter->name);
}

void CFiltrix::getParameterLabel(int32_t index, char* label) {
  const Parameter* parameter = parameterAt(index);
  if (parameter != nullptr && parameter->label != nullptr) copyText(label, parameter->label);
}

void CFiltrix::getParameterDisplay(int32_t index, char* text) {
  const Parameter* parameter = parameterAt(index);
  if (parameter != nullptr) parameter->display(*this, text);
}

float CFiltrix::synchronisedDelayTime(float time) const {
  const float bpm = tempo;
  if (!(bpm > 0.0f && time > 0.0f)) return time;
  const double ticks = filtrix::notes::wholeTicks(filtrix::notes::delayTicks(time, bpm));
  return ticks >= 1.0 ? finiteOr(filtrix::notes::delayTimeOfTicks(ticks, bpm), time) : time;
}

float CFiltrix::synchronisedLfoSpeed(float speed) const {
  const float bpm = tempo;
  if (!(bpm > 0.0f && speed > 0.0f)) return speed;
  const double rate = sampleRate;
  const double ticks = filtrix::notes::wholeTicks(filtrix::notes::lfoTicks(speed, bpm, rate));
  return ticks >= 1.0 ? finiteOr(filtrix::notes::lfoSpeedOfTicks(ticks, bpm, rate), speed) : speed;
}

// The displays measure with the sample rate as this build's getSampleRate returns it.
void CFiltrix::delayTimeDisplay(char* text) {
  const float time = delayTime;
  const float bpm = tempo;
  const double ticks = time > 0.0f ? filtrix::notes::delayTicks(time, bpm) : 0.1;
  if (filtrix::notes::noteValueText(ticks, bpm, text, kTextBufferSize)) return;
  // The delay in samples, shown as milliseconds.
  ms2string(time * static_cast<float>(getSampleRate()) * 2.0f, text);
  withUnit(text, "ms");
}

void CFiltrix::lfoSpeedDisplay(char* text) {
  const float speed = lfoSpeed;
  const float bpm = tempo;
  const double rate = getSampleRate();
  const double ticks = speed > 0.0f ? filtrix::notes::lfoTicks(speed, bpm, rate) : 0.1;
  if (filtrix::notes::noteValueText(ticks, bpm, text, kTextBufferSize)) return;
  float2string(static_cast<float>(speed * rate / kPi * 0.5), text);
  withUnit(text, "Hz");
}
