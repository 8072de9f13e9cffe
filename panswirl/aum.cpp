#include "panswirl/aum.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/numeric.h"

namespace panswirl {

AUMProgram::AUMProgram() { std::strcpy(name, "PANSWIRL"); }

}  // namespace panswirl

namespace {

constexpr float kMinimumSweepTime = 0.005f;
// Table positions per sample for a sweep time of 1.0: one sweep of the table then lasts about
// 88032 samples, two seconds at 44.1 kHz.
constexpr float kPhaseStepScale = 0.005792185f;
constexpr int kPanBarLength = 19;

}  // namespace

// The parameter set, described once: what the host sees, where the program keeps each value,
// how a host value becomes the current value, and the display rule.
struct AUM::Parameter {
  const char* name;
  const char* label;
  zel::SharedFloat panswirl::AUMProgram::*slot;
  zel::SharedFloat AUM::*current;
  void (*apply)(AUM& effect, float value);
  void (*display)(const AUM& effect, char* text);
};

const AUM::Parameter AUM::kParameters[kParameterCount] = {
    {"SweepTime", "ms                    ", &panswirl::AUMProgram::sweep, &AUM::sweepTime,
     [](AUM& effect, float value) {
       // Written so that a NaN is raised to the minimum too: it fails every comparison.
       effect.sweepTime = value >= kMinimumSweepTime ? value : kMinimumSweepTime;
       effect.updateSweep();
     },
     [](const AUM& effect, char* text) {
       // The sweep's period in milliseconds at 44.1 kHz, computed in double on the stored float.
       std::snprintf(text, kTextBufferSize, "%d", zel::truncateToInt(2000.0 * effect.sweepTime.load()));
     }},
    {"Range    ", " ms                ", &panswirl::AUMProgram::range, &AUM::range,
     [](AUM& effect, float value) {
       effect.range = value;
       // Only the display uses it; 0.2 is taken in double before the rounding to float, which
       // is why the default range shows 4 % rather than 5 %.
       effect.rangeShown = static_cast<float>(0.2 * value);
       effect.updateSweep();
     },
     [](const AUM& effect, char* text) {
       std::snprintf(text, kTextBufferSize, "%d %%  ", zel::truncateToInt(125.0 * effect.rangeShown.load()));
     }},
    {"      PAN   ", "l<------------>r", &panswirl::AUMProgram::pan, &AUM::pan,
     [](AUM& effect, float value) { effect.pan = value; },
     [](const AUM& effect, char* text) {
       // A picture of the balance: the "I" moves from the left end to the right end.
       const int position = std::clamp(zel::truncateToInt(18.0 * effect.pan.load()), 0, kPanBarLength - 1);
       std::memset(text, '-', kPanBarLength);
       text[position] = 'I';
       text[kPanBarLength] = '\0';
     }},
};

// The cosine table is fetched here, so that no audio call builds it.
AUM::AUM(HostCallback hostCallback)
    : AudioEffect(hostCallback, kProgramCount, kParameterCount), cosTable(panswirl::CosTable::instance()) {
  canProcessReplacing(true);
  setProgramNameLength(panswirl::AUMProgram::kNameLength);
  // The balance bar is the longest display text.
  setDisplayTextLength(kPanBarLength);
  setProgram(0);
  setNumInputs(1);
  setNumOutputs(2);
  canMono(true);
  setUniqueID(kUniqueID);
  suspend();
}

// Indices outside the set change nothing.
void AUM::setParameter(int32_t index, float value) {
  if (index < 0 || index >= kParameterCount) return;
  const Parameter& parameter = kParameters[index];
  program().*parameter.slot = value;
  parameter.apply(*this, value);
}

// The sweep's step, and its depth in samples: the depth grows with the sweep time so that the
// fastest change of the delay, and with it the pitch deviation, depends only on the range.
void AUM::updateSweep() {
  const float step = kPhaseStepScale / sweepTime;
  const float depth = range;
  phaseStep = step;
  sweepDepth = 20.0f * depth * depth / step;
}

float AUM::getParameter(int32_t index) {
  if (index < 0 || index >= kParameterCount) return 0.0f;
  return this->*kParameters[index].current;
}

// The parameters are read once per block, and the sweep and the write position are kept in
// locals. The block runs in short stretches, each in two passes: the sweep's delays first, then
// the ring. The sweep's phase is the one value carried from sample to sample, and the two short
// loops let the processor run far ahead on the work that does not wait for it.
template <bool Adding>
void AUM::processBlock(float** inputs, float** outputs, int32_t sampleFrames) {
  const float* in = inputs[0];
  float* left = outputs[0];
  float* right = outputs[1];
  const float step = phaseStep;
  const float depth = sweepDepth;
  const float balance = pan;
  const float gainLeft = std::min(1.0f, 2.0f * (1.0f - balance));
  const float gainRight = std::min(1.0f, 2.0f * balance);
  int32_t& writePosition = Adding ? writePos : writePosReplacing;
  int32_t position = writePosition;
  panswirl::SweepOscillator oscillator = sweep;

  constexpr int32_t kStretch = 64;
  float delays[kStretch];  // samples behind the write position
  for (int32_t start = 0; start < sampleFrames; start += kStretch) {
    const int32_t frames = std::min(kStretch, sampleFrames - start);
    for (int32_t i = 0; i < frames; ++i) delays[i] = oscillator.step(step, cosTable) * depth;
    for (int32_t i = 0; i < frames; ++i) {
      const int32_t frame = start + i;
      const int written = ring.write(position, in[frame]);
      const float y = ring.read(static_cast<float>(written) - delays[i]);
      if constexpr (Adding) {
        left[frame] += gainLeft * y;
        right[frame] += gainRight * y;
      } else {
        // The replacing entry leaves the balance out: both outputs carry the delayed signal.
        left[frame] = y;
        right[frame] = y;
      }
    }
  }
  sweep = oscillator;
  writePosition = position;
}

void AUM::process(float** inputs, float** outputs, int32_t sampleFrames) {
  processBlock<true>(inputs, outputs, sampleFrames);
}

void AUM::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
  processBlock<false>(inputs, outputs, sampleFrames);
}

// The values are applied through setParameter, which writes them back into the same program.
void AUM::setProgram(int32_t index) {
  currentProgram = index;
  const panswirl::AUMProgram& selected = program();
  setParameter(2, selected.pan);
  setParameter(0, selected.sweep);
  setParameter(1, selected.range);
}

void AUM::setProgramName(char* name) {
  char* stored = program().name;
  std::strncpy(stored, name, panswirl::AUMProgram::kNameLength);
  stored[panswirl::AUMProgram::kNameLength] = '\0';
}

void AUM::getProgramName(char* name) { std::strcpy(name, program().name); }

void AUM::getParameterLabel(int32_t index, char* label) {
  if (index >= 0 && index < kParameterCount) std::strcpy(label, kParameters[index].label);
}

void AUM::getParameterDisplay(int32_t index, char* text) {
  if (index >= 0 && index < kParameterCount) kParameters[index].display(*this, text);
}

void AUM::getParameterName(int32_t index, char* text) {
  if (index >= 0 && index < kParameterCount) std::strcpy(text, kParameters[index].name);
}

AudioEffect::LevelAnswer AUM::getVu() { return 0.0f; }

// Clears the ring; the sweep and the write positions keep their places.
void AUM::suspend() { ring.clear(); }
