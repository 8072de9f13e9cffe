#include "ringwarp/ringwarp.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "framework/numeric.h"
#include "ringwarp/ringwarp_editor.h"

namespace ringwarp {

namespace {

struct LfoRange {
  float bound;   // the highest LFO range value that still selects this range
  float factor;  // Hz per unit of LFO freq
  float addend;  // Hz at LFO freq 0
  char text[16];
};

constexpr int32_t kLfoRangeCount = 6;
constexpr LfoRange kLfoRanges[kLfoRangeCount] = {
    {0.16f, 0.0009f, 0.0001f, ".0001...001"}, {0.33f, 0.009f, 0.001f, "0.001...0.01"},
    {0.5f, 0.09f, 0.01f, "0.01...0.1"},       {0.66f, 0.9f, 0.1f, "0.1...1.0"},
    {0.83f, 9.0f, 1.0f, "1.0...10.0"},        {0.0f, 90.0f, 10.0f, "10.0...100.0"},
};

// The highest waveform value of each waveform but the last.
constexpr float kWaveformBounds[kWaveformCount - 1] = {0.2f, 0.4f, 0.6f, 0.8f};

}  // namespace

bool isOn(float value) { return value > 0.5f; }

double dcoFrequency(bool highRange, float shaped) {
  return highRange ? shaped * 14990.0 + 10.0 : shaped * 7400.0 + 100.0;
}

double lfoDepth(bool highRange, float shaped) { return highRange ? shaped * 15000.0 : shaped * 7500.0; }

int32_t lfoRangeNumber(float shaped) {
  for (int32_t range = 0; range < kLfoRangeCount - 1; ++range)
    if (shaped <= kLfoRanges[range].bound) return range;
  return kLfoRangeCount - 1;
}

float lfoFrequency(int32_t range, float value) {
  const LfoRange& chosen = kLfoRanges[range];
  return static_cast<float>(static_cast<double>(value) * chosen.factor + chosen.addend);
}

int32_t waveformNumber(float value) {
  for (int32_t waveform = 0; waveform < kWaveformCount - 1; ++waveform)
    if (value <= kWaveformBounds[waveform]) return waveform;
  return kWaveformCount - 1;
}

}  // namespace ringwarp

namespace {

// Added to every input and carrier sample, below zero on every other one, so that silence never
// decays into denormals.
constexpr float kDenormalOffset = 1e-7f;

struct FactoryProgram {
  const char* name;
  float lfoRange;
  float lfoFreq;
  float fmToDco;
};

// All five run the carrier at 3800 Hz, raised by a sine LFO; they differ in its speed and depth.
constexpr FactoryProgram kFactoryPrograms[Ringwarp::kProgramCount] = {
    {"ultra slow LFO sine", 0.05f, 0.0f, 0.1f}, {"slow sLFO sine", 0.2f, 0.1f, 0.2f},
    {"fast LFO sine", 0.3f, 0.2f, 0.35f},       {"very fast LFO sine", 0.5f, 0.5f, 0.55f},
    {"ultra fast LFO sine", 0.8f, 1.0f, 0.75f},
};

const char* const kWaveformNames[ringwarp::kWaveformCount] = {"SINE", "SQUARE", "POS SAW", "NEG SAW", "TRIANGLE"};

constexpr const char* kUnknown = "???";

// Numeric displays keep to the display width: a value outside the parameters' ranges may need
// more places than there are, and shows the overflow text.
void showNumber(char* text, const char* formatted) {
  AudioEffect::fitDisplayText(formatted, Ringwarp::kDisplayTextLength, text);
}

void printWholeNumber(char* text, double value) {
  char formatted[AudioEffect::kTextBufferSize];
  std::snprintf(formatted, sizeof formatted, "   %d", zel::truncateToInt(value));
  showNumber(text, formatted);
}

}  // namespace

// The parameter set, described once: what the host sees, which table holds the values, and how
// the stored value of the current program is shown.
struct Ringwarp::Parameter {
  const char* name;
  const char* label;
  ProgramTable Ringwarp::*table;
  void (*display)(Ringwarp& effect, float value, char* text);
};

void Ringwarp::showPercent(Ringwarp& effect, float value, char* text) {
  printWholeNumber(text, effect.shapeValue(value) * 100.0);
}

const Ringwarp::Parameter Ringwarp::kParameters[kParameterCount] = {
    {"DCO freq", "    Hz", &Ringwarp::dcoFreq,
     [](Ringwarp& effect, float value, char* text) {
       printWholeNumber(text, ringwarp::dcoFrequency(effect.highDcoRange(), effect.shapeValue(value)));
     }},
    {"LFO range", "    Hz", &Ringwarp::lfoRange,
     [](Ringwarp& effect, float value, char* text) {
       std::strcpy(text, ringwarp::kLfoRanges[ringwarp::lfoRangeNumber(effect.shapeValue(value))].text);
     }},
    {"LFO freq", "    Hz", &Ringwarp::lfoFreq,
     [](Ringwarp& effect, float, char* text) {
       char formatted[kTextBufferSize];
       std::snprintf(formatted, sizeof formatted, "%5.4f", effect.getLfoFrequency(nullptr));
       showNumber(text, formatted);
     }},
    // The waveform selector reports the same name as the frequency.
    {"LFO freq", "      ", &Ringwarp::lfoWaveform,
     [](Ringwarp&, float value, char* text) { std::strcpy(text, kWaveformNames[ringwarp::waveformNumber(value)]); }},
    {"Enable LFO", "      ", &Ringwarp::enableLfo,
     [](Ringwarp&, float value, char* text) { std::strcpy(text, ringwarp::isOn(value) ? "ON" : "OFF"); }},
    {"FM -> DCO", "    Hz", &Ringwarp::fmToDco,
     [](Ringwarp& effect, float value, char* text) {
       printWholeNumber(text, ringwarp::lfoDepth(effect.highDcoRange(), effect.shapeValue(value)));
     }},
    {"IN level", "    % ", &Ringwarp::inLevel, &Ringwarp::showPercent},
    {"Effect", "    % ", &Ringwarp::effectMix, &Ringwarp::showPercent},
    {"OUT level", "    % ", &Ringwarp::outLevel, &Ringwarp::showPercent},
    {"Mode", "      ", &Ringwarp::mode,
     [](Ringwarp&, float value, char* text) { std::strcpy(text, ringwarp::isOn(value) ? "Stereo" : "Mono"); }},
    {"DCO range", "    Hz", &Ringwarp::dcoRange,
     [](Ringwarp&, float value, char* text) {
       std::strcpy(text, ringwarp::isOn(value) ? "10...15 k" : "100...7.5 k");
     }},
};

Ringwarp::Ringwarp(HostCallback hostCallback)
    : AudioEffect(hostCallback, kProgramCount, kParameterCount), tables(ringwarp::WaveTables::instance()) {
  for (int32_t program = 0; program < kProgramCount; ++program) {
    const FactoryProgram& factory = kFactoryPrograms[program];
    dcoFreq[program] = 0.5f;
    lfoRange[program] = factory.lfoRange;
    lfoFreq[program] = factory.lfoFreq;
    lfoWaveform[program] = 0.0f;
    enableLfo[program] = 1.0f;
    fmToDco[program] = factory.fmToDco;
    inLevel[program] = 1.0f;
    effectMix[program] = 1.0f;
    outLevel[program] = 1.0f;
    mode[program] = 0.0f;
    dcoRange[program] = 0.0f;
    std::strcpy(programNames[program], factory.name);
  }
  setProgramNameLength(kProgramNameLength);
  setDisplayTextLength(kDisplayTextLength);
  setNumInputs(2);
  setNumOutputs(2);
  setUniqueID(kUniqueID);
  canMono(true);
  canProcessReplacing(true);
  // The editor attaches itself; without memory for it the effect works on without an editor.
  new (std::nothrow) RingwarpEditor(this);
}

void Ringwarp::setParameter(int32_t index, float value) {
  if (index >= 0 && index < kParameterCount) (this->*kParameters[index].table)[currentProgram] = value;
  if (editor) editor->postUpdate();
}

float Ringwarp::getParameter(int32_t index) {
  const float value = index >= 0 && index < kParameterCount ? stored(this->*kParameters[index].table) : 0.0f;
  if (editor) editor->postUpdate();
  return value;
}

void Ringwarp::setProgramName(char* name) {
  char* kept = programNames[currentProgram];
  std::strncpy(kept, name, kProgramNameLength);
  kept[kProgramNameLength] = '\0';
}

void Ringwarp::getProgramName(char* name) { std::strcpy(name, programNames[currentProgram]); }

void Ringwarp::getParameterLabel(int32_t index, char* label) {
  std::strcpy(label, index >= 0 && index < kParameterCount ? kParameters[index].label : kUnknown);
}

void Ringwarp::getParameterDisplay(int32_t index, char* text) {
  if (index >= 0 && index < kParameterCount)
    kParameters[index].display(*this, stored(this->*kParameters[index].table), text);
  else
    std::strcpy(text, kUnknown);
}

void Ringwarp::getParameterName(int32_t index, char* text) {
  std::strcpy(text, index >= 0 && index < kParameterCount ? kParameters[index].name : kUnknown);
}

float Ringwarp::getLfoFrequency(int32_t* range) {
  const int32_t number = ringwarp::lfoRangeNumber(shapeValue(stored(lfoRange)));
  if (range) *range = number;
  return ringwarp::lfoFrequency(number, stored(lfoFreq));
}

void Ringwarp::getLfoWaveform(int32_t* wave) {
  if (wave) *wave = ringwarp::waveformNumber(stored(lfoWaveform));
}

float Ringwarp::shapeValue(float x) { return x; }

double Ringwarp::getDcoFrequency() { return ringwarp::dcoFrequency(highDcoRange(), shapeValue(stored(dcoFreq))); }

double Ringwarp::getLfoDepth() { return ringwarp::lfoDepth(highDcoRange(), shapeValue(stored(fmToDco))); }

// Everything a block needs from the parameters, once per block. The LFO is sampled here, at the
// start of the block, and its offset reaches the carrier only in the next block.
Ringwarp::BlockParameters Ringwarp::startBlock() {
  BlockParameters block;
  const float sampleRate = getSampleRate();
  block.inLevel = shapeValue(stored(inLevel));
  const float lfoHz = getLfoFrequency(nullptr);
  block.wet = shapeValue(stored(effectMix));
  block.outLevel = shapeValue(stored(outLevel));
  const float currentMode = stored(mode);
  block.dry = 1.0f - block.wet;

  const bool highRange = highDcoRange();
  const double depth = ringwarp::lfoDepth(highRange, shapeValue(stored(fmToDco)));
  const double dcoHz = ringwarp::dcoFrequency(highRange, shapeValue(stored(dcoFreq)));
  int32_t waveform = ringwarp::kSine;
  getLfoWaveform(&waveform);
  if (!ringwarp::isOn(stored(enableLfo))) lfoOffset = 0.0f;

  // At a rate of 0 or below the steps would be infinite: the oscillators stand still instead.
  block.lfoStep = 0.0f;
  block.dcoStep = 0.0f;
  if (sampleRate > 0.0f) {
    const double degreesPerHz = 360.0 / sampleRate;
    block.lfoStep = static_cast<float>(degreesPerHz * lfoHz);
    block.dcoStep = static_cast<float>(degreesPerHz * (dcoHz + lfoOffset));
  }

  lfoPhase.wrap();
  // Only a change of Mode lines the right carrier up again, at the left one or 90 degrees ahead.
  if (lastMode != currentMode) {
    lastMode = currentMode;
    rightPhase = ringwarp::isOn(currentMode) ? ringwarp::DegreePhase(leftPhase.degrees() + 90.0f) : leftPhase;
  }
  // The LFO only ever raises the carrier: its tables run from 0 to 1.
  lfoOffset = static_cast<float>(tables[waveform].at(lfoPhase.degrees()) * depth);
  return block;
}

template <bool Adding>
void Ringwarp::processBlock(float** inputs, float** outputs, int32_t sampleFrames) {
  const BlockParameters block = startBlock();
  if (sampleFrames <= 0) return;
  using ringwarp::DegreePhase;
  const bool inTwoPeriods = DegreePhase::staysInTwoPeriods(block.lfoStep) &&
                            DegreePhase::staysInTwoPeriods(block.dcoStep) && lfoPhase.isInTwoPeriods() &&
                            leftPhase.isInTwoPeriods() && rightPhase.isInTwoPeriods();
  // Carriers on the same bits stay on the same bits: both take the same steps.
  const bool oneCarrier = std::bit_cast<uint32_t>(leftPhase.degrees()) == std::bit_cast<uint32_t>(rightPhase.degrees());
  if (!inTwoPeriods)
    runSamples<Adding, Phases::kAnywhere>(block, inputs, outputs, sampleFrames);
  else if (oneCarrier)
    runSamples<Adding, Phases::kOneCarrier>(block, inputs, outputs, sampleFrames);
  else
    runSamples<Adding, Phases::kInTwoPeriods>(block, inputs, outputs, sampleFrames);
}

template <bool Adding, Ringwarp::Phases Run>
void Ringwarp::runSamples(const BlockParameters& block, float** inputs, float** outputs, int32_t sampleFrames) {
  const float* inLeft = inputs[0];
  const float* inRight = inputs[1];
  float* outLeft = outputs[0];
  float* outRight = outputs[1];
  const ringwarp::WaveTable& carrier = tables.sine();
  ringwarp::DegreePhase left = leftPhase;
  ringwarp::DegreePhase right = rightPhase;
  ringwarp::DegreePhase lfo = lfoPhase;
  const auto wrap = [](ringwarp::DegreePhase& phase) {
    if constexpr (Run == Phases::kAnywhere)
      phase.wrap();
    else
      phase.wrapOnce();
  };
  // The samples count down to 0 at the end of the block; the odd-numbered ones get the offset
  // below zero.
  float offset = (sampleFrames & 1) ? kDenormalOffset : -kDenormalOffset;

  for (int32_t i = 0; i < sampleFrames; ++i) {
    const float xLeft = (inLeft[i] + offset) * block.inLevel;
    const float xRight = (inRight[i] + offset) * block.inLevel;
    wrap(lfo);
    wrap(left);
    const float carrierLeft = (carrier.at(left.degrees()) - 0.5f) * 2.0f + offset;
    float carrierRight = carrierLeft;
    if constexpr (Run != Phases::kOneCarrier) {
      wrap(right);
      carrierRight = (carrier.at(right.degrees()) - 0.5f) * 2.0f + offset;
    }
    const float ringLeft = xLeft * carrierLeft;
    const float ringRight = xRight * carrierRight;
    lfo.advance(block.lfoStep);
    left.advance(block.dcoStep);
    if constexpr (Run != Phases::kOneCarrier) right.advance(block.dcoStep);
    if constexpr (Adding) {
      // The adding entry adds only the ring-modulated share.
      outLeft[i] += block.wet * ringLeft * block.outLevel;
      outRight[i] += block.wet * ringRight * block.outLevel;
    } else {
      outLeft[i] = (block.dry * xLeft + block.wet * ringLeft) * block.outLevel;
      outRight[i] = (block.dry * xRight + block.wet * ringRight) * block.outLevel;
    }
    offset = -offset;
  }

  leftPhase = left;
  rightPhase = Run == Phases::kOneCarrier ? left : right;
  lfoPhase = lfo;
}

void Ringwarp::process(float** inputs, float** outputs, int32_t sampleFrames) {
  processBlock<true>(inputs, outputs, sampleFrames);
}

void Ringwarp::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
  processBlock<false>(inputs, outputs, sampleFrames);
}
