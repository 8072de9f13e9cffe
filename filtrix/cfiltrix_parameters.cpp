// Filtrix's parameter set, described once: names, labels, program slots, how a normalised value
// becomes the stored value and the current value, what getParameter reports and the display
// texts; and the operations that read the table.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "filtrix/cfiltrix.h"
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
  const char* name;                                       // null: no name, the buffer stays as it is
  const char* label;                                      // null: likewise
  zel::SharedFloat CFiltrixProgram::*slot;                // where the programs keep it
  float (*map)(const CFiltrix& effect, float v);          // the normalised value to the stored one
  float (*settle)(const CFiltrix& effect, float stored) = nullptr;  // the stored value to the current one; null: the same
  float (*current)(const CFiltrix& effect);               // the current value
  void (*apply)(CFiltrix& effect, float current);         // stores the current value, with the side effects
  float (*normalise)(const CFiltrix& effect);             // what getParameter reports
  void (*display)(CFiltrix& effect, char* text);          // may leave the buffer as it is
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

const CFiltrix::Parameter CFiltrix::kParameters[kParameterCount] = {
    {.name = " Cutoff ",
     .label = "   Hz   ",
     .slot = &CFiltrixProgram::cutoff,
     .map = [](const CFiltrix&, float v) { return static_cast<float>(static_cast<Extended>(1.9f) * v * v); },
     .current = currentOf<&CFiltrix::cutoff>,
     .apply = store<&CFiltrix::cutoff>,
     .normalise = [](const CFiltrix& e) { return root(static_cast<Extended>(e.cutoff) * 0.5263157894736843); },
     .display =
         [](CFiltrix& e, char* text) {
           // The coefficient is 2 sin(pi f / sr); this is f.
           const double hz = std::asin(e.cutoff * 0.5) * e.getSampleRate() * 0.3183098862;
           e.float2string(static_cast<float>(hz), text);
         }},
    {.name = "Resnance",
     .label = "   %    ",
     .slot = &CFiltrixProgram::resonance,
     .map = [](const CFiltrix&, float v) { return squared(1.0f - v); },
     .current = currentOf<&CFiltrix::resonance>,
     .apply = store<&CFiltrix::resonance>,
     .normalise = [](const CFiltrix& e) { return static_cast<float>(1.0L - std::sqrt(static_cast<Extended>(e.resonance))); },
     .display =
         [](CFiltrix& e, char* text) {
           e.float2string(static_cast<float>((1.0 - std::sqrt(static_cast<double>(e.resonance))) * 100.0), text);
         }},
    {.name = "Overdrve",
     .label = " Amount ",
     .slot = &CFiltrixProgram::drive,
     .map = [](const CFiltrix&, float v) { return 400.0f * v + 1.0f; },
     .current = currentOf<&CFiltrix::drive>,
     .apply = store<&CFiltrix::drive>,
     .normalise = [](const CFiltrix& e) { return (e.drive - 1.0f) * 0.0025f; },
     .display = [](CFiltrix& e, char* text) { e.dB2string(e.drive, text); }},
    {.name = " Output ",
     .label = "   dB   ",
     .slot = &CFiltrixProgram::outputLevel,
     .map = unmapped,
     .current = currentOf<&CFiltrix::outputLevel>,
     .apply = store<&CFiltrix::outputLevel>,
     .normalise = currentOf<&CFiltrix::outputLevel>,
     .display = [](CFiltrix& e, char* text) { e.dB2string(e.outputLevel, text); }},
    {.name = "Panning ",
     .label = " L<-->R ",
     .slot = &CFiltrixProgram::pan,
     .map = unmapped,
     .current = currentOf<&CFiltrix::pan>,
     .apply = store<&CFiltrix::pan>,
     .normalise = currentOf<&CFiltrix::pan>,
     .display =
         [](CFiltrix& e, char* text) {
           const float position = e.pan;
           if (position == 0.5f)
             copyText(text, " Center ");
           else
             shareText(text, (1.0f - position) * 100.0f, position * 100.0f);
         }},
    {.name = "DelayMix",
     .label = "Dry/Dlay",
     .slot = &CFiltrixProgram::delayMix,
     .map = unmapped,
     .current = currentOf<&CFiltrix::delayMix>,
     .apply = store<&CFiltrix::delayMix>,
     .normalise = currentOf<&CFiltrix::delayMix>,
     .display =
         [](CFiltrix& e, char* text) {
           const float mix = e.delayMix;
           shareText(text, (1.0f - mix) * 100.0f, mix * 100.0f);
         }},
    {.name = "Osc Freq",
     .label = "   Hz   ",
     .slot = &CFiltrixProgram::oscFrequency,
     .map = [](const CFiltrix&, float v) { return squared(v); },
     .current = currentOf<&CFiltrix::oscFrequency>,
     // Only the frequency: the oscillator takes its steps from it in every sample.
     .apply = store<&CFiltrix::oscFrequency>,
     .normalise = [](const CFiltrix& e) { return root(e.oscFrequency.load()); },
     .display =
         [](CFiltrix& e, char* text) {
           e.float2string(static_cast<float>(e.oscFrequency * static_cast<double>(e.getSampleRate()) / kPi * 0.5),
                          text);
         }},
    {.name = "Ring Mod",
     .label = "   %    ",
     .slot = &CFiltrixProgram::ringAmount,
     .map = unmapped,
     .current = currentOf<&CFiltrix::ringAmount>,
     .apply = store<&CFiltrix::ringAmount>,
     .normalise = currentOf<&CFiltrix::ringAmount>,
     .display = [](CFiltrix& e, char* text) { e.float2string(e.ringAmount * 100.0f, text); }},
    {.name = "Dly Fdbk",
     .label = "   %    ",
     .slot = &CFiltrixProgram::delayFeedback,
     // The ends stop just short of +-1, so the repeats always die away.
     .map =
         [](const CFiltrix&, float v) {
           if (v == 1.0f) return 0.9999999f;
           if (isZero(v)) return -0.9999999f;
           return 2.0f * v - 1.0f;
         },
     .current = currentOf<&CFiltrix::delayFeedback>,
     .apply = store<&CFiltrix::delayFeedback>,
     .normalise = [](const CFiltrix& e) { return (1.0f + e.delayFeedback) * 0.5f; },
     .display = [](CFiltrix& e, char* text) { e.float2string(e.delayFeedback * 100.0f, text); }},
    {.name = "Dly Damp",
     .label = "   %    ",
     .slot = &CFiltrixProgram::delayDamping,
     .map = [](const CFiltrix&, float v) { return v == 1.0f ? 0.9999999f : 2.0f * v - 1.0f; },
     .current = currentOf<&CFiltrix::delayDamping>,
     .apply = store<&CFiltrix::delayDamping>,
     .normalise = [](const CFiltrix& e) { return (1.0f + e.delayDamping) * 0.5f; },
     .display = [](CFiltrix& e, char* text) { e.float2string(e.delayDamping * 100.0f, text); }},
    {.name = nullptr,
     .label = nullptr,
     .slot = &CFiltrixProgram::tempo,
     // 0 turns the note values off; anything else is 30.0 .. 300.0 BPM in steps of 0.1.
     .map =
         [](const CFiltrix&, float v) {
           if (isZero(v)) return 0.0f;
           return std::floor((270.0f * v + 30.0f) * 10.0f) * 0.1f;
         },
     .current = currentOf<&CFiltrix::tempo>,
     .apply = store<&CFiltrix::tempo>,
     // Off reports -1/9, which maps back to off.
     .normalise = [](const CFiltrix& e) { return (e.tempo - 30.0f) * 0.0037037036f; },
     .display = [](CFiltrix& e, char* text) { e.float2string(e.tempo, text); }},
    {.name = "EnvFollw",
     .label = "   %    ",
     .slot = &CFiltrixProgram::envAmount,
     .map =
         [](const CFiltrix&, float v) {
           const float t = 4.0f * v - 2.0f;
           return t * std::fabs(t);
         },
     .current = currentOf<&CFiltrix::envAmount>,
     .apply = store<&CFiltrix::envAmount>,
     .normalise = [](const CFiltrix& e) { return signedSquareInverse(e.envAmount, 0.25L); },
     .display = [](CFiltrix& e, char* text) { e.float2string(e.envAmount * 100.0f, text); }},
    {.name = "LFOSpeed",
     .label = "   Hz   ",
     .slot = &CFiltrixProgram::lfoSpeed,
     .map = [](const CFiltrix&, float v) { return fourthPower(v); },
     .settle = [](const CFiltrix& e, float stored) { return e.synchronisedLfoSpeed(stored); },
     .current = currentOf<&CFiltrix::lfoSpeed>,
     // The depth on the cutoff depends on the speed.
     .apply =
         [](CFiltrix& e, float speed) {
           e.setLfoSpeed(speed);
           e.setLfoDepth(e.lfoDepth);
         },
     .normalise = [](const CFiltrix& e) { return root(std::sqrt(static_cast<Extended>(e.lfoSpeed))); },
     .display = [](CFiltrix& e, char* text) { e.lfoSpeedDisplay(text); }},
    {.name = "LFODepth",
     .label = "   %    ",
     .slot = &CFiltrixProgram::lfoDepth,
     .map = signedSquared,
     .current = currentOf<&CFiltrix::lfoDepth>,
     .apply = [](CFiltrix& e, float depth) { e.setLfoDepth(depth); },
     .normalise = [](const CFiltrix& e) { return signedSquareInverse(e.lfoDepth, 0.5L); },
     .display = [](CFiltrix& e, char* text) { e.float2string(e.lfoDepth * 100.0f, text); }},
    {.name = "LFO Pan ",
     .label = "   %    ",
     .slot = &CFiltrixProgram::lfoPan,
     .map = signedSquared,
     .current = currentOf<&CFiltrix::lfoPan>,
     .apply = store<&CFiltrix::lfoPan>,
     .normalise = [](const CFiltrix& e) { return signedSquareInverse(e.lfoPan, 0.5L); },
     .display = [](CFiltrix& e, char* text) { e.float2string(e.lfoPan * 100.0f, text); }},
    {.name = "LFO Osc ",
     .label = "   %    ",
     .slot = &CFiltrixProgram::lfoOsc,
     .map = signedSquared,
     .current = currentOf<&CFiltrix::lfoOsc>,
     .apply = store<&CFiltrix::lfoOsc>,
     .normalise = [](const CFiltrix& e) { return signedSquareInverse(e.lfoOsc, 0.5L); },
     .display = [](CFiltrix& e, char* text) { e.float2string(e.lfoOsc * 100.0f, text); }},
    {.name = "SampleRt",
     .label = "Samples ",
     .slot = &CFiltrixProgram::sampleRateStep,
     // 0 takes one sample per second.
     .map = [](const CFiltrix& e, float v) { return isZero(v) ? 1.0f / e.sampleRate : squared(v); },
     .current = currentOf<&CFiltrix::sampleRateStep>,
     .apply = store<&CFiltrix::sampleRateStep>,
     .normalise = [](const CFiltrix& e) { return root(e.sampleRateStep.load()); },
     .display =
         [](CFiltrix& e, char* text) {
           e.float2string(e.sampleRateStep * static_cast<float>(e.getSampleRate()), text);
         }},
    {.name = "Dly Time",
     .label = "   ms   ",
     .slot = &CFiltrixProgram::delayTime,
     // Never shorter than four samples; the test is on v itself, so v just above the limit
     // gives a shorter time than the limit.
     .map =
         [](const CFiltrix& e, float v) {
           const float shortest = 2.0f / e.sampleRate;
           return v < shortest ? shortest : squared(v);
         },
     .settle = [](const CFiltrix& e, float stored) { return e.synchronisedDelayTime(stored); },
     .current = currentOf<&CFiltrix::delayTime>,
     .apply =
         [](CFiltrix& e, float time) {
           e.delayTime = time;
           e.updateDelayLength();
         },
     .normalise = [](const CFiltrix& e) { return root(e.delayTime.load()); },
     .display = [](CFiltrix& e, char* text) { e.delayTimeDisplay(text); }},
    {.name = "EnvDecay",
     .label = "   ms   ",
     .slot = &CFiltrixProgram::envDecay,
     // A negative v has no real power; it stores 0, an envelope that falls at once.
     .map =
         [](const CFiltrix&, float v) {
           if (v < 0.0f) return 0.0f;
           return static_cast<float>(std::pow(static_cast<Extended>(v), static_cast<Extended>(0.002f)));
         },
     .current = currentOf<&CFiltrix::envDecay>,
     .apply = store<&CFiltrix::envDecay>,
     .normalise =
         [](const CFiltrix& e) { return static_cast<float>(std::pow(static_cast<Extended>(e.envDecay), 500.0L)); },
     .display =
         [](CFiltrix& e, char* text) {
           e.float2string(static_cast<float>(std::pow(static_cast<double>(e.envDecay), 500.0) * 100.0), text);
         }},
    {.name = " Slope  ",
     .label = "   dB   ",
     .slot = &CFiltrixProgram::slope,
     .map = whole,
     .current = currentOf<&CFiltrix::slope>,
     .apply = store<&CFiltrix::slope>,
     .normalise = currentOf<&CFiltrix::slope>,
     .display =
         [](CFiltrix& e, char* text) { choiceText(text, zel::truncateToInt(e.slope), {"  12dB  ", "  24dB  "}); }},
    {.name = "  Type  ",
     .label = " Filter ",
     .slot = &CFiltrixProgram::filterType,
     .map = [](const CFiltrix&, float v) { return std::floor(4.0f * v); },
     .current = currentOf<&CFiltrix::filterType>,
     .apply = store<&CFiltrix::filterType>,
     .normalise = [](const CFiltrix& e) { return e.filterType * 0.25f; },
     .display =
         [](CFiltrix& e, char* text) {
           choiceText(text, zel::truncateToInt(e.filterType),
                      {"Low Pass", "BandPass", "HighPass", " Notch  ", "Resnator"});
         }},
    {.name = "OscShape",
     .label = " Shape  ",
     .slot = &CFiltrixProgram::oscShape,
     .map = [](const CFiltrix&, float v) { return std::floor(2.0f * v); },
     .current = currentOf<&CFiltrix::oscShape>,
     .apply = storeWithCopy<&CFiltrix::oscShape, &CFiltrix::oscShapeIndex>,
     .normalise = [](const CFiltrix& e) { return e.oscShape * 0.5f; },
     .display =
         [](CFiltrix& e, char* text) { choiceText(text, e.oscShapeIndex, {"  Sine  ", "Triangle", "Sawtooth"}); }},
    {.name = nullptr,
     .label = " Where  ",
     .slot = &CFiltrixProgram::ringPosition,
     .map = whole,
     .current = currentOf<&CFiltrix::ringPosition>,
     .apply = storeWithCopy<&CFiltrix::ringPosition, &CFiltrix::ringPositionIndex>,
     .normalise = currentOf<&CFiltrix::ringPosition>,
     .display = [](CFiltrix& e, char* text) { choiceText(text, e.ringPositionIndex, {"Pre Fltr", "PostFltr"}); }},
    {.name = "DlyCross",
     .label = "  Type  ",
     .slot = &CFiltrixProgram::delayCross,
     .map = whole,
     .current = [](const CFiltrix& e) { return static_cast<float>(e.delayCross.load()); },
     .apply = [](CFiltrix& e, float cross) { e.delayCross = zel::truncateToInt(cross); },
     .normalise = [](const CFiltrix& e) { return static_cast<float>(e.delayCross.load()); },
     .display = [](CFiltrix& e, char* text) { choiceText(text, e.delayCross, {" Normal ", "PingPong"}); }},
    {.name = "LFOShape",
     .label = " Shape  ",
     .slot = &CFiltrixProgram::lfoShape,
     .map = [](const CFiltrix&, float v) { return std::floor(2.0f * v); },
     .current = currentOf<&CFiltrix::lfoShape>,
     // The sine continues from the present value: its quadrature is derived anew, at the
     // start of the next block.
     .apply =
         [](CFiltrix& e, float shape) {
           storeWithCopy<&CFiltrix::lfoShape, &CFiltrix::lfoShapeIndex>(e, shape);
           e.quadraturePending = 1;
         },
     .normalise = [](const CFiltrix& e) { return e.lfoShape * 0.5f; },
     .display =
         [](CFiltrix& e, char* text) { choiceText(text, e.lfoShapeIndex, {"  Sine  ", "Triangle", "Sawtooth"}); }},
    {.name = "LFOReset",
     .label = " Reset  ",
     .slot = &CFiltrixProgram::lfoReset,
     .map = whole,
     .current = currentOf<&CFiltrix::lfoReset>,
     .apply = storeWithCopy<&CFiltrix::lfoReset, &CFiltrix::lfoResetIndex>,
     .normalise = currentOf<&CFiltrix::lfoReset>,
     .display = [](CFiltrix& e, char* text) { choiceText(text, e.lfoResetIndex, {"  Off   ", "   On   "}); }},
    {.name = " Bypass ",
     .label = "Act/Byps",
     .slot = &CFiltrixProgram::bypass,
     .map = whole,
     .current = currentOf<&CFiltrix::bypass>,
     // Every setting to active starts the chain afresh, bypassed before or not.
     .apply =
         [](CFiltrix& e, float state) {
           e.bypass = state;
           if (isZero(state)) e.resetState();
         },
     .normalise = currentOf<&CFiltrix::bypass>,
     .display = [](CFiltrix& e, char* text) { copyText(text, isZero(e.bypass) ? "Active" : "Bypass"); }},
    // 27: reserved; every operation ignores it.
    {},
    {.name = "Version ",
     .label = "Version",
     .slot = &CFiltrixProgram::version,
     .map = unmapped,
     .current = currentOf<&CFiltrix::version>,
     .apply = store<&CFiltrix::version>,
     .normalise = currentOf<&CFiltrix::version>,
     .display = [](CFiltrix& e, char* text) { e.float2string(e.version * 0.01f, text); }},
};

const CFiltrix::Parameter* CFiltrix::parameterAt(int32_t index) const {
  if (index < 0 || index >= kParameterCount || index == kReserved) return nullptr;
  return &kParameters[index];
}

// Writes the program slot and the current value; the slot keeps the value before any note-value
// synchronisation.
void CFiltrix::setParameter(int32_t index, float value) {
  const Parameter* parameter = parameterAt(index);
  if (parameter == nullptr) return;
  const float stored = parameter->map(*this, value);
  program().*parameter->slot = stored;
  parameter->apply(*this, parameter->settle ? parameter->settle(*this, stored) : stored);
}

float CFiltrix::getParameter(int32_t index) {
  const Parameter* parameter = parameterAt(index);
  return parameter ? parameter->normalise(*this) : 0.0f;
}

bool CFiltrix::wouldChangeStoredValue(int32_t index, float value) {
  const Parameter* parameter = parameterAt(index);
  if (parameter == nullptr) return false;
  const float stored = parameter->map(*this, value);
  const float settled = parameter->settle ? parameter->settle(*this, stored) : stored;
  return !(program().*parameter->slot == stored) || !(parameter->current(*this) == settled);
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
  return ticks >= 1.0 ? filtrix::notes::delayTimeOfTicks(ticks, bpm) : time;
}

float CFiltrix::synchronisedLfoSpeed(float speed) const {
  const float bpm = tempo;
  if (!(bpm > 0.0f && speed > 0.0f)) return speed;
  const double rate = sampleRate;
  const double ticks = filtrix::notes::wholeTicks(filtrix::notes::lfoTicks(speed, bpm, rate));
  return ticks >= 1.0 ? filtrix::notes::lfoSpeedOfTicks(ticks, bpm, rate) : speed;
}

// The displays measure with the sample rate as this build's getSampleRate answers it.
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
