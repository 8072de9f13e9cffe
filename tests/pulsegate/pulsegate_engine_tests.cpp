// Inside Pulsegate, where no host can look: the block loops against the plain algorithm, sample
// for sample. The effect is constructed directly.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/plugin_entry.h"
#include "platform/window.h"
#include "pulsegate/gate_choices.h"
#include "pulsegate/gate_tables.h"
#include "pulsegate/pulsegate.h"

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
    float bpm = effect.getParameter(Pulsegate::kTempoParameter) / 1000.0f;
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
    const float* table = pulsegate::GateTables::instance()[pulsegate::waveformOf(effect.getParameter(Pulsegate::kWaveform))];
    const float rate = bpm / 60.0f *
                       pulsegate::resolutionFactor(pulsegate::resolutionOf(effect.getParameter(Pulsegate::kResolution)));
    const float step = sampleRate > 0.0f ? 360.0f / sampleRate * (rate * 2.0f) : 0.0f;
    if (stereo != lastStereo) {
      lastStereo = stereo;
      right = stereo > 0.5f ? left + 90.0f : left;
    }
    for (int32_t k = 0; k < frames; ++k) {
      const float offset = (frames - 1 - k) % 2 == 1 ? -0.0000001f : 0.0000001f;
      const float xLeft = (inputs[0][k] + offset) * inputLevel;
      const float xRight = (inputs[1][k] + offset) * inputLevel;
      left = wrapped(left);
      right = wrapped(right);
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
  static float wrapped(float phase) {
    if (phase >= 360.0f) phase -= 360.0f;
    if (phase >= 0.0f && phase < 360.0f) return phase;
    double rest = std::fmod(static_cast<double>(phase), 360.0);
    if (std::isnan(rest)) return 0.0f;
    if (rest < 0.0) rest += 360.0;
    return static_cast<float>(rest) < 360.0f ? static_cast<float>(rest) : 0.0f;
  }

  float left = 0.0f;
  float right = 0.0f;
  float lastStereo = 0.0f;
};

struct ModelCase {
  const char* what;
  float sampleRate;
  std::vector<std::pair<int32_t, float>> settings;
  // Applied before the given block: a Stereo switch in the middle of the run.
  int stereoSwitchBlock = -1;
};

// The block loops choose per block how much of that they can leave out (one phase for both
// channels in mono, one subtraction for each wrap while the step stays below a cycle): whatever
// they choose, every sample must come out as the plain algorithm has it.
TEST(PulsegateBlocks, EverySampleIsThePlainAlgorithms) {
  const std::vector<ModelCase> cases = {
      {"program 0", 44100.0f, {}},
      {"stereo sixteenths at 250 BPM, half mixed", 48000.0f, {{Pulsegate::kStereo, 1.0f}, {Pulsegate::kResolution, 1.0f},
                                                             {Pulsegate::kTempoParameter, 250000.0f},
                                                             {Pulsegate::kOutputMix, 0.5f}}},
      {"mono, then stereo, then mono again", 44100.0f, {{Pulsegate::kWaveform, 0.0f},
                                                       {Pulsegate::kResolution, 0.7f}}, 3},
      {"steps of a cycle and more", 100.0f, {{Pulsegate::kResolution, 1.0f}, {Pulsegate::kTempoParameter, 250000.0f},
                                             {Pulsegate::kStereo, 1.0f}}},
      {"a falling saw with every level out of range", 22050.0f, {{Pulsegate::kWaveform, 0.6f},
                                                                {Pulsegate::kInputLevel, 3.0f},
                                                                {Pulsegate::kOutputMix, -2.0f},
                                                                {Pulsegate::kIntensity, -1.0f}}},
      {"no usable sample rate", -44100.0f, {{Pulsegate::kStereo, 1.0f}}},
  };
  const int32_t blockSizes[] = {512, 1, 3, 77, 0, 256, 511, 64, 1000, 2};
  for (const ModelCase& c : cases)
    for (const bool adding : {false, true}) {
      Pulsegate effect(nullptr);
      effect.setSampleRate(c.sampleRate);
      for (const auto& [index, value] : c.settings) effect.setParameter(index, value);
      PlainPulsegate plain;
      uint32_t seed = 33;
      for (int block = 0; block < 30; ++block) {
        if (block == c.stereoSwitchBlock || block == 2 * c.stereoSwitchBlock)
          effect.setParameter(Pulsegate::kStereo, block == c.stereoSwitchBlock ? 1.0f : 0.0f);
        const int32_t frames = blockSizes[block % 10];
        std::vector<float> in[2], out[2], expected[2];
        for (int channel = 0; channel < 2; ++channel) {
          for (int32_t i = 0; i < frames; ++i) {
            seed = seed * 1664525u + 1013904223u;
            in[channel].push_back(static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f);
          }
          out[channel].assign(frames, 0.25f);
          expected[channel].assign(frames, 0.25f);
        }
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        float* expectedOutputs[2] = {expected[0].data(), expected[1].data()};
        if (adding)
          effect.process(inputs, outputs, frames);
        else
          effect.processReplacing(inputs, outputs, frames);
        plain.run(effect, inputs, expectedOutputs, frames, adding);
        for (int channel = 0; channel < 2; ++channel)
          for (int32_t i = 0; i < frames; ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(out[channel][i]), std::bit_cast<uint32_t>(expected[channel][i]))
                << c.what << (adding ? ", adding" : ", replacing") << ": block " << block << ", channel " << channel
                << ", frame " << i << ": " << out[channel][i] << " for " << expected[channel][i];
      }
    }
}

}  // namespace
