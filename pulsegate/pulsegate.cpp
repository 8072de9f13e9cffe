#include "pulsegate/pulsegate.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "framework/aeffeditor.h"
#include "framework/numeric.h"
#include "pulsegate/pulsegate_editor.h"

namespace {

constexpr float kSlowestBpm = 50.0f;
constexpr float kFastestBpm = 250.0f;
// Keeps silence away from the denormal range; its sign alternates from sample to sample.
constexpr float kDenormalOffset = 0.0000001f;

// The tempo in the normalised form of parameter 0, in single precision.
float normalisedTempo(int32_t thousandthsOfBpm) {
  return (static_cast<float>(thousandthsOfBpm) - 50000.0f) / 200000.0f;
}

// Numeric displays: the integer is computed in double on the stored float and truncated. A value
// outside the parameters' ranges may need more places than the display has, and shows the
// overflow text.
void printNumber(char* text, long long number) {
  char formatted[AudioEffect::kTextBufferSize];
  std::snprintf(formatted, sizeof formatted, "   %lld", number);
  AudioEffect::fitDisplayText(formatted, Pulsegate::kDisplayTextLength, text);
}

void showWholeBpm(float value, char* text) {
  printNumber(text, zel::truncateToInt((static_cast<double>(value) * 200000.0 + 50000.0) / 1000.0));
}

void showPercent(float value, char* text) { printNumber(text, zel::truncateToInt(static_cast<double>(value) * 100.0)); }

// The intensity in steps of 2: the truncated percentage doubled (wide enough not to overflow).
void showDoubledPercent(float value, char* text) {
  printNumber(text, 2LL * zel::truncateToInt(static_cast<double>(value) * 100.0));
}

void showWaveform(float value, char* text) {
  std::strcpy(text, pulsegate::kWaveformNames[static_cast<int>(pulsegate::waveformOf(value))]);
}

void showResolution(float value, char* text) {
  std::strcpy(text, pulsegate::kResolutionNames[pulsegate::resolutionOf(value)]);
}

void showStereo(float value, char* text) { std::strcpy(text, pulsegate::isStereo(value) ? "STEREO" : "MONO"); }

void showDigit(float, char* text) { std::strcpy(text, "Digit"); }

void unknownParameter(char* text) { std::strcpy(text, "???"); }

struct FactoryProgram {
  const char* name;
  int32_t tempo;  // thousandths of a BPM
  float waveform;
};

// The rest of each factory program: input level 0.85, full intensity, only the gated signal,
// full output level, whole notes, mono.
constexpr FactoryProgram kFactoryPrograms[Pulsegate::kProgramCount] = {
    {"80 BPM sine", 80000, 0.5f},   {"140 BPM sine", 140000, 0.5f},   {"160 BPM sine", 160000, 0.5f},
    {"80 BPM square", 80000, 0.0f}, {"120 BPM saw up", 120000, 1.0f},
};

}  // namespace

// The parameter set, described once: what the host reads and how each stored value is shown.
struct Pulsegate::Parameter {
  const char* name;
  const char* label;
  void (*display)(float value, char* text);
};

const Pulsegate::Parameter Pulsegate::kParameters[kParameterCount] = {
    {"BPM", "   BPM   ", showWholeBpm},
    {"Input level", "     %   ", showPercent},
    {"Intensity", "     %   ", showDoubledPercent},
    {"OutputMix", "     %   ", showPercent},
    {"Output level", "     %   ", showPercent},
    {"Waveform", "         ", showWaveform},
    {"Resolution", "         ", showResolution},
    {"Stereo", "         ", showStereo},
    {"Digit", "         ", showDigit},
};

Pulsegate::Pulsegate(HostCallback hostCallback)
    : AudioEffect(hostCallback, kProgramCount, kParameterCount), tables(pulsegate::GateTables::instance()) {
  for (int32_t p = 0; p < kProgramCount; ++p) {
    const FactoryProgram& factory = kFactoryPrograms[p];
    values[kBpm][p] = normalisedTempo(factory.tempo);
    values[kInputLevel][p] = 0.85f;
    values[kIntensity][p] = 1.0f;
    values[kOutputMix][p] = 1.0f;
    values[kOutputLevel][p] = 1.0f;
    values[kWaveform][p] = factory.waveform;
    values[kResolution][p] = 0.0f;
    values[kStereo][p] = 0.0f;
    tempo[p] = factory.tempo;
    std::strcpy(programNames[p], factory.name);
  }
  setProgramNameLength(kProgramNameLength);
  setDisplayTextLength(kDisplayTextLength);
  setNumInputs(2);
  setNumOutputs(2);
  setUniqueID(kUniqueID);
  canMono(true);
  canProcessReplacing(true);
  // The editor attaches itself; without memory for it the effect works on without an editor.
  new (std::nothrow) PulsegateEditor(this);
}

// The editor polls: every read as well as every write marks it out of date.
void Pulsegate::editorOutOfDate() {
  if (editor) editor->postUpdate();
}

// Values are stored as they come, unclamped; the tempo as whole thousandths of a BPM.
void Pulsegate::setParameter(int32_t index, float value) {
  const int32_t program = currentProgram;
  if (index >= 0 && index < kFloatParameters)
    values[index][program] = value;
  else if (index == kTempo)
    tempo[program] = zel::truncateToInt(value);
  editorOutOfDate();
}

float Pulsegate::getParameter(int32_t index) {
  const int32_t program = currentProgram;
  float value = 0.0f;
  if (index >= 0 && index < kFloatParameters)
    value = values[index][program];
  else if (index == kTempo)
    value = static_cast<float>(tempo[program].load());
  editorOutOfDate();
  return value;
}

void Pulsegate::setProgramName(char* name) {
  char* stored = programNames[currentProgram];
  const size_t length = strnlen(name, kProgramNameLength);
  std::memcpy(stored, name, length);
  stored[length] = '\0';
}

void Pulsegate::getProgramName(char* name) { std::strcpy(name, programNames[currentProgram]); }

void Pulsegate::getParameterLabel(int32_t index, char* label) {
  if (index >= 0 && index < kParameterCount)
    std::strcpy(label, kParameters[index].label);
  else
    unknownParameter(label);
}

void Pulsegate::getParameterDisplay(int32_t index, char* text) {
  if (index >= 0 && index < kFloatParameters)
    kParameters[index].display(values[index][currentProgram], text);
  else if (index == kTempo)
    kParameters[index].display(static_cast<float>(tempo[currentProgram].load()), text);
  else
    unknownParameter(text);
}

void Pulsegate::getParameterName(int32_t index, char* text) {
  if (index >= 0 && index < kParameterCount)
    std::strcpy(text, kParameters[index].name);
  else
    unknownParameter(text);
}

// One block's gate, mix and levels.
struct Pulsegate::BlockParameters {
  const float* table;
  float inputLevel;
  float depth;  // the gated signal's peak gain
  float dry;
  float wet;
  float outputLevel;
};

Pulsegate::BlockParameters Pulsegate::startBlock() {
  const float sampleRate = getSampleRate();
  const int32_t program = currentProgram;

  float bpm = static_cast<float>(tempo[program].load()) / 1000.0f;
  if (bpm < kSlowestBpm) bpm = kSlowestBpm;
  if (bpm > kFastestBpm) bpm = kFastestBpm;

  BlockParameters block;
  block.inputLevel = values[kInputLevel][program];
  const float intensity = values[kIntensity][program];
  const float mix = values[kOutputMix][program];
  block.outputLevel = values[kOutputLevel][program];
  const float waveform = values[kWaveform][program];
  const float resolution = values[kResolution][program];
  const float stereo = values[kStereo][program];

  // The dry share is limited to 0..1, the gated share is not.
  float dry = 1.0f - mix;
  if (dry > 1.0f) dry = 1.0f;
  if (dry < 0.0f) dry = 0.0f;
  block.dry = dry;
  block.wet = mix;
  block.depth = intensity * 1.9f + 0.1f;
  block.table = tables[pulsegate::waveformOf(waveform)];

  // Cycles per second; one cycle lasts an eighth note at "1/1 note", a 128th at "1/16 note".
  const float rate = bpm / 60.0f * pulsegate::resolutionFactor(pulsegate::resolutionOf(resolution));
  // Without a usable sample rate the gate stands still.
  cycle.setStep(sampleRate > 0.0f ? 360.0f / sampleRate * (rate * 2.0f) : 0.0f);
  cycle.followStereo(stereo);
  return block;
}

template <bool Adding>
void Pulsegate::processBlock(float** inputs, float** outputs, int32_t sampleFrames) {
  const BlockParameters block = startBlock();
  using Phases = pulsegate::GateCycle::Phases;
  switch (cycle.phasesOfBlock()) {
    case Phases::kOnePhase:
      runSamples<Adding, Phases::kOnePhase>(block, inputs, outputs, sampleFrames);
      break;
    case Phases::kInTwoCycles:
      runSamples<Adding, Phases::kInTwoCycles>(block, inputs, outputs, sampleFrames);
      break;
    case Phases::kAnywhere:
      runSamples<Adding, Phases::kAnywhere>(block, inputs, outputs, sampleFrames);
      break;
  }
}

template <bool Adding, pulsegate::GateCycle::Phases Run>
void Pulsegate::runSamples(const BlockParameters& block, float** inputs, float** outputs, int32_t sampleFrames) {
  const float* inLeft = inputs[0];
  const float* inRight = inputs[1];
  float* outLeft = outputs[0];
  float* outRight = outputs[1];
  pulsegate::GateCycle phases = cycle;
  // The sign of the offset alternates so that the block's last sample gets the positive one: the
  // first sample has it when the length is odd. (The length less one would overflow at the lowest
  // int32, which a host may pass.)
  float offset = sampleFrames & 1 ? kDenormalOffset : -kDenormalOffset;
  for (int32_t k = 0; k < sampleFrames; ++k) {
    const float xLeft = (inLeft[k] + offset) * block.inputLevel;
    const float xRight = (inRight[k] + offset) * block.inputLevel;
    const pulsegate::GateCycle::Positions position = phases.next<Run>();
    const float gainLeft = block.table[position.left] * block.depth;
    const float gainRight = block.table[position.right] * block.depth;
    const float left = block.outputLevel * (block.dry * xLeft + block.wet * xLeft * gainLeft);
    const float right = block.outputLevel * (block.dry * xRight + block.wet * xRight * gainRight);
    if constexpr (Adding) {
      outLeft[k] += left;
      outRight[k] += right;
    } else {
      outLeft[k] = left;
      outRight[k] = right;
    }
    offset = -offset;
  }
  cycle = phases;
}

void Pulsegate::process(float** inputs, float** outputs, int32_t sampleFrames) {
  processBlock<true>(inputs, outputs, sampleFrames);
}

void Pulsegate::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
  processBlock<false>(inputs, outputs, sampleFrames);
}
