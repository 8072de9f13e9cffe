// Inside Pulsegate, where no host can look: the block loops against the plain algorithm, sample
// for sample. The effect is constructed directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/plugin_entry.h"
#include "platform/window.h"
#include "pulsegate/gate_choices.h"
#include "pulsegate/gate_tables.h"
#include "pulsegate/pulsegate.h"
#include "tests/support/plain_model.h"

// The effect's own editor comes with the engine; this program is the module it would load its
// bitmaps from.
void* hInstance = zel::platform::moduleContaining(&hInstance);

namespace {

// Pulsegate as it reads plainly: the block set-up and every sample in the order of the
// algorithm, each phase wrapped in full before each read; the tables are the effect's.
class PlainPulsegate {
 public:
  void run(Pulsegate& effect, float** inputs, float** outputs, int32_t frames, bool adding) {
    const float sampleRate = effect.getSampleRate();
    float bpm = effect.getParameter(Pulsegate::kTempo) / 1000.0f;
    if (bpm < 50.0f) bpm = 50.0f;
    if (bpm > 250.0f) bpm = 250.0f;
    const float inputLevel = effect.getParameter(Pulsegate::kInputLevel);
    const float mix = effect.getParameter(Pulsegate::kOutputMix);
    const float outputLevel = effect.getParameter(Pulsegate::kOutputLevel);
    const float stereo = effect.getParameter(Pulsegate::kStereo);
    float dry = 1.0f - mix;
    if (dry > 1.0f) dry = 1.0f;
    if (dry < 0.0f) dry = 0.0f;
    const float depth = effect.getParameter(Pulsegate::kIntensity) * 1.9f + 0.1f;
    const pulsegate::Waveform waveform = pulsegate::waveformOf(effect.getParameter(Pulsegate::kWaveform));
    const float* table = pulsegate::GateTables::instance()[waveform];
    const int resolution = pulsegate::resolutionOf(effect.getParameter(Pulsegate::kResolution));
    const float rate = bpm / 60.0f * pulsegate::resolutionFactor(resolution);
    const float step = sampleRate > 0.0f ? 360.0f / sampleRate * (rate * 2.0f) : 0.0f;
    if (stereo != lastStereo) {
      lastStereo = stereo;
      right = stereo > 0.5f ? left + 90.0f : left;
    }
    for (int32_t k = 0; k < frames; ++k) {
      const float offset = (frames - 1 - k) % 2 == 1 ? -0.0000001f : 0.0000001f;
      const float xLeft = (inputs[0][k] + offset) * inputLevel;
      const float xRight = (inputs[1][k] + offset) * inputLevel;
      left = zel::test::plainWrappedDegrees(left);
      right = zel::test::plainWrappedDegrees(right);
      const float gainLeft = table[static_cast<int32_t>(left * 10.0f)] * depth;
      const float gainRight = table[static_cast<int32_t>(right * 10.0f)] * depth;
      left += step;
      right += step;
      const float outLeft = outputLevel * (dry * xLeft + mix * xLeft * gainLeft);
      const float outRight = outputLevel * (dry * xRight + mix * xRight * gainRight);
      outputs[0][k] = adding ? outputs[0][k] + outLeft : outLeft;
      outputs[1][k] = adding ? outputs[1][k] + outRight : outRight;
    }
  }

 private:
  float left = 0.0f;
  float right = 0.0f;
  float lastStereo = 0.0f;
};

// The block loops choose per block how much of that they can leave out (one phase for both
// channels in mono, one subtraction for each wrap while the step stays below a cycle): whatever
// they choose, every sample must come out as the plain algorithm has it.
TEST(PulsegateBlocks, EverySampleIsThePlainAlgorithms) {
  const std::vector<zel::test::PlainCase> cases = {
      {"program 0", 44100.0f, {}},
      {"stereo sixteenths at 250 BPM, half mixed",
       48000.0f,
       {{Pulsegate::kStereo, 1.0f},
        {Pulsegate::kResolution, 1.0f},
        {Pulsegate::kTempo, 250000.0f},
        {Pulsegate::kOutputMix, 0.5f}}},
      {"mono, then stereo, then mono again",
       44100.0f,
       {{Pulsegate::kWaveform, 0.0f}, {Pulsegate::kResolution, 0.7f}},
       3},
      {"steps of a cycle and more",
       100.0f,
       {{Pulsegate::kResolution, 1.0f}, {Pulsegate::kTempo, 250000.0f}, {Pulsegate::kStereo, 1.0f}}},
      {"a falling saw with every level out of range",
       22050.0f,
       {{Pulsegate::kWaveform, 0.6f},
        {Pulsegate::kInputLevel, 3.0f},
        {Pulsegate::kOutputMix, -2.0f},
        {Pulsegate::kIntensity, -1.0f}}},
      {"no usable sample rate", -44100.0f, {{Pulsegate::kStereo, 1.0f}}},
  };
  for (const zel::test::PlainCase& c : cases)
    for (const bool adding : {false, true}) {
      Pulsegate effect(nullptr);
      effect.setSampleRate(c.sampleRate);
      for (const auto& [index, value] : c.settings) effect.setParameter(index, value);
      PlainPulsegate plain;
      const auto plainBlock = [&](float** inputs, float** outputs, int32_t frames) {
        plain.run(effect, inputs, outputs, frames, adding);
      };
      zel::test::expectBlocksAsPlain(effect, c, Pulsegate::kStereo, adding, plainBlock);
    }
}

}  // namespace
