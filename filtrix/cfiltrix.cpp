// The Filtrix engine: construction, programs, the own operations and the signal chain.
#include "filtrix/cfiltrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "filtrix/cfiltrixeditorbase.h"
#include "framework/numeric.h"
#include "framework/plugin_entry.h"

using filtrix::FilterResponse;
using filtrix::FilterSlope;
using filtrix::Stereo;

namespace {

// Added to both inputs of every other sample (counted from the block's end), so that the filter
// and the feedback paths never decay into denormal numbers.
constexpr float kDenormalOffset = 1e-10f;
// A signal onset for the LFO restart: the signed sum of the two inputs above 1/512.
constexpr float kOnsetThreshold = 0.001953125f;
constexpr float kHighestCutoff = 1.9f;
// Input below this magnitude is silence as far as the filter's state goes (isSilent).
constexpr float kSilence = 1e-30f;

// The input as the chain takes it: a subnormal sample (below the smallest normal float, about
// 1.2e-38, in magnitude) counts as 0, and the denormal offset of the sample is added. Arithmetic
// on subnormal numbers is many times slower than on any other, and a decaying tail fed in can
// hold nothing else; every sample of a larger magnitude passes unchanged.
inline Stereo takenInput(Stereo samples, Stereo offset) {
  return filtrix::clearedIn(samples, filtrix::belowNormal(samples)) + offset;
}

// The denormal offset of the first of `count` samples that end a block, in both channels: it is
// there on every other sample counted from the block's end, and flipOffset moves it on by one.
// Only the two channels get it: the other lanes of a signal stay 0.
constexpr Stereo kStereoOffset = {kDenormalOffset, kDenormalOffset, 0.0f, 0.0f};
inline Stereo firstOffset(int32_t count) { return count % 2 == 0 ? kStereoOffset : Stereo{}; }
inline Stereo flipOffset(Stereo offset) { return _mm_xor_ps(offset, kStereoOffset); }

// Whether every sample of the block is within 1e-30 of 0: digital silence, or the quiet end of
// a tail.
bool isSilent(float** inputs, int32_t frames) {
  for (int32_t channel = 0; channel < 2; ++channel)
    for (int32_t i = 0; i < frames; ++i)
      if (!(std::fabs(inputs[channel][i]) <= kSilence)) return false;
  return true;
}

// Clamps without touching a value that is not a number, as the chain's comparisons do.
inline float limited(float value, float low, float high) {
  if (value > high) value = high;
  if (value < low) value = low;
  return value;
}

template <bool Adding>
inline void deliver(float& out, float value) {
  if constexpr (Adding)
    out += value;
  else
    out = value;
}

}  // namespace

void CFiltrix::ChainState::reset() {
  filter.reset();
  hold.phase = 0.0f;
  oscillator.output = 0.0f;
  envelope.envelope = 0.0f;
  lfo.reset();
}

void CFiltrix::ChainState::clearNonFinite() {
  filter.clearNonFinite();
  hold.clearNonFinite();
  envelope.clearNonFinite();
  lfo.clearNonFinite();
  oscillator.clearNonFinite();
  delay.clearNonFinite();
}

CFiltrix::CFiltrix(HostCallback hostCallback) : AudioEffect(hostCallback, kProgramCount, kParameterCount) {
  setProgramNameLength(kProgramNameLength);
  setDisplayTextLength(kDisplayTextLength);
  if (!delayLines.allocate()) {
    oome = 1;
    return;
  }
  programs.reset(new (std::nothrow) CFiltrixProgram[kProgramCount]);
  if (!programs) {
    oome = 1;
    return;
  }
  CFiltrix::setProgram(0);
  setNumInputs(2);
  setNumOutputs(2);
  canMono(true);
  canProcessReplacing(true);
}

void* CFiltrix::operator new(std::size_t size) { return ::operator new (size, std::align_val_t{alignof(CFiltrix)}); }

void* CFiltrix::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return ::operator new (size, std::align_val_t{alignof(CFiltrix)}, std::nothrow);
}

void CFiltrix::operator delete(void* memory) noexcept {
  ::operator delete (memory, std::align_val_t{alignof(CFiltrix)});
}

// The delay lines and the programs go with their owners; the base then destroys the editor.
CFiltrix::~CFiltrix() = default;

// Keeps at most 31 characters, so the name and its terminator fit the field.
void CFiltrix::setProgramName(char* name) {
  char* stored = program().name;
  std::strncpy(stored, name, kProgramNameLength);
  stored[kProgramNameLength] = '\0';
}

void CFiltrix::getProgramName(char* name) {
  const char* stored = program().name;
  const size_t length = strnlen(stored, CFiltrixProgram::kNameSize - 1);
  std::memcpy(name, stored, length);
  name[length] = '\0';
}

void CFiltrix::suspend() { clearLinesPending = 1; }

// An impossible rate would make the delay length, the shortest delay time and the slowest
// sample-and-hold step infinite or NaN, and those stay when the rate comes back.
void CFiltrix::setSampleRate(float rate) {
  if (std::isnormal(rate) && rate > 0.0f) AudioEffect::setSampleRate(rate);
}

// A block loads the signal state into locals when it starts and stores it back when it ends. A
// reset that another thread asks for while a block runs would be undone by that store if it
// cleared the state itself, so it only raises resetPending: the audio thread clears the state at
// the start of its next block, before loading it (takeRequests). A block that is running when
// the request arrives finishes with the old state; the one after it starts from rest. With one
// thread (the request between two blocks) this is exactly an immediate reset.
void CFiltrix::resetState() { resetPending = 1; }

void CFiltrix::setOscFrequency(float frequency) { oscFrequency = frequency; }

void CFiltrix::setLfoSpeed(float speed) {
  lfoSpeed = speed;
  lfoRiseStep = speed / filtrix::kPi * 2.0f;
  lfoFallStep = -speed / filtrix::kPi;
}

void CFiltrix::setLfoDepth(float depth) {
  lfoDepth = depth;
  lfoDepthScaled = (2.0f - 1.4f * std::sqrt(lfoSpeed.load())) * depth;
}

// The sample rate of this moment; a later change of the rate leaves the length as it is.
void CFiltrix::updateDelayLength() { delayLength = delayTime * sampleRate * 2.0f; }

void CFiltrix::refreshEditorControl(int32_t index) {
  if (auto* controls = dynamic_cast<CFiltrixEditorBase*>(editor)) controls->refreshControl(index, true);
}

void CFiltrix::postEditorUpdate() {
  if (editor != nullptr) editor->postUpdate();
}

void CFiltrix::process(float** inputs, float** outputs, int32_t sampleFrames) {
  processBlock<true>(inputs, outputs, sampleFrames);
}

void CFiltrix::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
  processBlock<false>(inputs, outputs, sampleFrames);
}

// The requests other threads left for the signal state. The order does not matter: a reset
// leaves the LFO at value 0, whose quadrature is the reset's 1.
void CFiltrix::takeRequests() {
  if (clearLinesPending.exchange(0) != 0) delayLines.clear();
  if (resetPending.exchange(0) != 0) chain.reset();
  if (quadraturePending.exchange(0) != 0) chain.lfo.rederiveQuadrature();
}

// What the block reads once, before its first sample: every current value the chain uses
// and what is made from them. A change from another thread during a block takes effect at
// the next one.
struct CFiltrix::BlockParameters {
  float drive;
  int32_t ringPosition;
  float ringAmount;
  float damping;       // the feedback filters' coefficient
  float feedbackGain;  // (1 - |damping|) x feedback, from the same damping
  float cutoff;
  float resonance;
  float outputLevel;
  float pan;
  float delayMix;
  float sampleRateStep;
  float oscFrequency;
  int32_t oscShape;
  float envDecay;
  float envAmount;
  float lfoSpeed;
  float lfoRiseStep;
  float lfoFallStep;
  float lfoDepthScaled;
  float lfoPan;
  float lfoOsc;
  int32_t lfoShape;
  int32_t lfoReset;
  int32_t delayCross;
  float sampleRate;
  filtrix::DelayTaps delayTaps;
};

// The damping is read once, with the feedback gain made from it. Read per sample, a change from
// another thread in the middle of a block would pair the old gain with the new damping:
// undamped feedback's gain of 0.9999999 with the pole 0.9999999 of full damping has a gain of
// ten million around the loop, and the repeats would run away until the block ends.
CFiltrix::BlockParameters CFiltrix::readBlockParameters() {
  BlockParameters block;
  block.drive = drive;
  block.ringPosition = ringPositionIndex;
  block.ringAmount = ringAmount;
  block.damping = delayDamping;
  block.feedbackGain = (1.0f - std::fabs(block.damping)) * delayFeedback;
  block.cutoff = cutoff;
  block.resonance = resonance;
  block.outputLevel = outputLevel;
  block.pan = pan;
  block.delayMix = delayMix;
  block.sampleRateStep = sampleRateStep;
  block.oscFrequency = oscFrequency;
  block.oscShape = oscShapeIndex;
  block.envDecay = envDecay;
  block.envAmount = envAmount;
  block.lfoSpeed = lfoSpeed;
  block.lfoRiseStep = lfoRiseStep;
  block.lfoFallStep = lfoFallStep;
  block.lfoDepthScaled = lfoDepthScaled;
  block.lfoPan = lfoPan;
  block.lfoOsc = lfoOsc;
  block.lfoShape = lfoShapeIndex;
  block.lfoReset = lfoResetIndex;
  block.delayCross = delayCross;
  block.sampleRate = sampleRate;
  block.delayTaps = filtrix::DelayTaps::of(delayLength);
  return block;
}

template <bool Adding>
void CFiltrix::processBlock(float** inputs, float** outputs, int32_t frames) {
  takeRequests();
  const BlockParameters block = readBlockParameters();
  if (frames <= 0) return;
  if (zel::truncateToInt(bypass) != 0) {
    runBypassed<Adding>(inputs, outputs, frames, block);
    return;
  }
  // A type outside the five is taken as the nearer end of them.
  const auto response = static_cast<FilterResponse>(std::clamp(zel::truncateToInt(filterType), 0, 4));
  if (zel::truncateToInt(slope) == 1)
    runActiveWithSlope<FilterSlope::k24dB, Adding>(response, inputs, outputs, frames, block);
  else
    runActiveWithSlope<FilterSlope::k12dB, Adding>(response, inputs, outputs, frames, block);
}

// Bypassed, only the unmodulated panning and the level act; the LFO, the envelope, the
// oscillator and the filter stand still and the delay is neither read nor written.
template <bool Adding>
void CFiltrix::runBypassed(float** inputs, float** outputs, int32_t frames, const BlockParameters& block) {
  const float* inL = inputs[0];
  const float* inR = inputs[1];
  float* outL = outputs[0];
  float* outR = outputs[1];
  const float position = block.pan;
  const float level = block.outputLevel;
  const float toRight = 1.0f - position;
  const float gainLeft = (1.0f - position * position) * level;
  const float gainRight = (1.0f - toRight * toRight) * level;
  const Stereo gains = filtrix::stereo(gainLeft, gainRight);
  Stereo offset = firstOffset(frames);
  for (int32_t i = 0; i < frames; ++i) {
    const Stereo out = takenInput(filtrix::loadStereo(inL + i, inR + i), offset) * gains;
    offset = flipOffset(offset);
    deliver<Adding>(outL[i], filtrix::left(out));
    deliver<Adding>(outR[i], filtrix::right(out));
  }
}

template <FilterSlope Slope, bool Adding>
void CFiltrix::runActiveWithSlope(FilterResponse response, float** inputs, float** outputs, int32_t frames,
                                  const BlockParameters& block) {
  switch (response) {
    case FilterResponse::kLowPass:
      return runActive<FilterResponse::kLowPass, Slope, Adding>(inputs, outputs, frames, block);
    case FilterResponse::kBandPass:
      return runActive<FilterResponse::kBandPass, Slope, Adding>(inputs, outputs, frames, block);
    case FilterResponse::kHighPass:
      return runActive<FilterResponse::kHighPass, Slope, Adding>(inputs, outputs, frames, block);
    case FilterResponse::kNotch:
      return runActive<FilterResponse::kNotch, Slope, Adding>(inputs, outputs, frames, block);
    case FilterResponse::kResonator:
      return runActive<FilterResponse::kResonator, Slope, Adding>(inputs, outputs, frames, block);
  }
}

// The modulation sources for the samples first .. first + count - 1 of a block of `frames`: the
// envelope, the LFO with its restart and the oscillator step, and what the signal path takes
// from them. They hear only the input, never the signal path, so they run ahead of it.
void CFiltrix::modulate(ChainState& state, const BlockParameters& block, float** inputs, int32_t first, int32_t count,
                        int32_t frames, Modulation* run) {
  const float* inL = inputs[0];
  const float* inR = inputs[1];
  filtrix::EnvelopeFollower envelope = state.envelope;
  filtrix::Lfo lfo = state.lfo;
  filtrix::RingOscillator oscillator = state.oscillator;
  Stereo offset = firstOffset(frames - first);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = first + k;
    const Stereo x = takenInput(filtrix::loadStereo(inL + i, inR + i), offset);
    offset = flipOffset(offset);
    const float xL = filtrix::left(x);
    const float xR = filtrix::right(x);

    envelope.decay(block.envDecay);
    const Stereo size = filtrix::magnitude(x);
    const float inputLevel = (filtrix::left(size) + filtrix::right(size)) * 0.5f;
    lfo.step(block.lfoShape, block.lfoSpeed, block.lfoRiseStep, block.lfoFallStep);
    const bool onset = xL + xR > kOnsetThreshold;
    if (block.lfoReset != 0) lfo.restartOnOnset(onset, block.lfoShape, block.sampleRate);
    const float lfoValue = lfo.value;

    const float modOscFrequency = limited(lfoValue * block.lfoOsc + block.oscFrequency, 0.0f, 1.0f);
    const float oscOutput = oscillator.step(block.oscShape, modOscFrequency);
    envelope.follow(inputLevel);

    float modCutoff = lfoValue * block.lfoDepthScaled + block.cutoff + envelope.envelope * block.envAmount;
    float modPan = lfoValue * block.lfoPan + block.pan;
    modPan = limited(modPan, 0.0f, 1.0f);
    modCutoff = limited(modCutoff, 0.0f, kHighestCutoff);
    const float stage2Damping = 2.0f - modCutoff;
    const float modDamping = block.resonance * stage2Damping;

    Modulation& m = run[k];
    m.input = x;
    m.cutoff = filtrix::both(modCutoff);
    m.damping = filtrix::both(modDamping);
    // The panning law, left and right: 1 - modPan^2 and 1 - (1 - modPan)^2.
    const Stereo position = filtrix::stereo(modPan, 1.0f - modPan);
    m.panning = 1.0f - position * position;
    m.oscillator = filtrix::both(oscOutput);
  }
  state.envelope = envelope;
  state.lfo = lfo;
  state.oscillator = oscillator;
}

// The active chain for one filter variant, a run of samples at a time: the modulation sources
// for the run, then the signal path through it. The signal state lives in `s` for the whole
// block.
template <FilterResponse Response, FilterSlope Slope, bool Adding>
void CFiltrix::runActive(float** inputs, float** outputs, int32_t frames, const BlockParameters& parameters) {
  // A copy of the block's own, which no store into the outputs can touch: its values stay in
  // registers across the samples.
  const BlockParameters block = parameters;
  float* outL = outputs[0];
  float* outR = outputs[1];
  const bool ringBeforeFilter = block.ringPosition == 0;
  const bool ringAfterFilter = block.ringPosition == 1;
  const Stereo ringAmount = filtrix::both(block.ringAmount);
  const Stereo dryRing = filtrix::both(1.0f - block.ringAmount);
  const bool overdriven = block.drive > 1.0f;
  const Stereo level = filtrix::both(block.outputLevel);
  const Stereo delayShare = filtrix::both(block.delayMix);
  const Stereo dryShare = filtrix::both(1.0f - block.delayMix);

  ChainState s = chain;
  // On a constant input, silence with its offsets included, the filter's band integrators decay
  // towards 0 and come to rest on a subnormal value, where every sample costs several times as
  // much. While the input is silent they are set to 0 at the start of each block; on any other
  // input they are left as they are.
  if (s.filter.holdsSubnormal() && isSilent(inputs, frames)) s.filter.clearSubnormal();
  const uint32_t firstWritten = static_cast<uint32_t>(s.delay.writePosition);
  for (int32_t first = 0; first < frames; first += kModulationRun) {
    const int32_t count = std::min(kModulationRun, frames - first);
    modulate(s, block, inputs, first, count, frames, modulationRun);
    for (int32_t k = 0; k < count; ++k) {
      const Modulation& m = modulationRun[k];
      s.hold.step(block.sampleRateStep, m.input);
      Stereo signal = s.hold.held;
      if (ringBeforeFilter) signal = signal * dryRing + signal * ringAmount * m.oscillator;
      Stereo y = s.filter.step<Response, Slope>(signal, m.cutoff, m.damping);
      if (ringAfterFilter) y = y * dryRing + y * ringAmount * m.oscillator;
      if (overdriven) y = filtrix::atLeast(filtrix::atMost(y * block.drive, filtrix::both(1.0f)), filtrix::both(-1.0f));
      y = y * m.panning * level;

      const Stereo tap =
          s.delay.step(delayLines, block.delayTaps, block.damping, block.feedbackGain, block.delayCross, y);
      const Stereo out = y * dryShare + tap * delayShare;
      const int32_t i = first + k;
      deliver<Adding>(outL[i], filtrix::left(out));
      deliver<Adding>(outR[i], filtrix::right(out));
    }
  }
  // A sample or a value that is not a finite number would keep the chain from ever sounding
  // again: whatever became one in this block is cleared before the next.
  s.clearNonFinite();
  delayLines.clearNonFinite(firstWritten, frames);
  chain = s;
}
