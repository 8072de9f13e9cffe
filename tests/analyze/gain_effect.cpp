// A plain gain for the analysis tests: both outputs are the inputs times 2 x Gain, sample by
// sample, with nothing else in the way, so every measurement of it has an exact answer. Built a
// second time with ANALYZE_NO_OUTPUTS as a plug-in that declares no outputs at all.
#include <cstdio>
#include <cstring>
#include <new>

#include "framework/audioeffect.h"
#include "framework/plugin_entry.h"
#include "framework/shared_value.h"

namespace {

#if ANALYZE_NO_OUTPUTS
constexpr int32_t kOutputs = 0;
#else
constexpr int32_t kOutputs = 2;
#endif

class GainEffect : public AudioEffect {
 public:
  explicit GainEffect(HostCallback hostCallback) : AudioEffect(hostCallback, 1, 1) {
    setUniqueID(zel::fourCharacters('A', 'g', 'a', 'n'));
    setNumInputs(2);
    setNumOutputs(kOutputs);
    canProcessReplacing(true);
  }

  void setParameter(int32_t index, float value) override {
    if (index == 0) gain = value;
  }
  float getParameter(int32_t index) override { return index == 0 ? static_cast<float>(gain) : 0.0f; }
  void getParameterName(int32_t index, char* text) override {
    if (index == 0) std::strcpy(text, "Gain");
  }
  void getParameterLabel(int32_t index, char* text) override {
    if (index == 0) std::strcpy(text, "x");
  }
  void getParameterDisplay(int32_t index, char* text) override {
    if (index == 0) std::snprintf(text, kTextBufferSize, "%.3f", 2.0 * gain);
  }
  void getProgramName(char* name) override { std::strcpy(name, "Plain"); }

  void process(float** inputs, float** outputs, int32_t frames) override { render<true>(inputs, outputs, frames); }
  void processReplacing(float** inputs, float** outputs, int32_t frames) override {
    render<false>(inputs, outputs, frames);
  }

 private:
  template <bool adding>
  void render(float** inputs, float** outputs, int32_t frames) {
    const float factor = 2.0f * gain;
    for (int32_t channel = 0; channel < kOutputs; ++channel)
      for (int32_t i = 0; i < frames; ++i) {
        const float y = inputs[channel][i] * factor;
        if (adding)
          outputs[channel][i] += y;
        else
          outputs[channel][i] = y;
      }
  }

  zel::SharedFloat gain{0.5f};
};

}  // namespace

namespace zel::deliverable {

AudioEffect* createEffect(HostCallback hostCallback) { return new (std::nothrow) GainEffect(hostCallback); }
void libraryLoaded() {}
void libraryUnloading() {}

}  // namespace zel::deliverable
