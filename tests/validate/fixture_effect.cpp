// A small effect for the validator's own tests: a stereo gain with a balance, four programs and
// an editor that only reports its size. Built once as it should be, and once for each of the
// faults below, each a mistake real plug-ins make; the tests show that the battery reports each
// fault through the test meant for it.
//
//   FIXTURE_FAULT_BAD_TAG             the record carries another tag
//   FIXTURE_FAULT_TEXT_OVERRUN        display texts are written straight into the host's buffer, too long
//   FIXTURE_FAULT_WRITE_PAST_FRAMES   process writes one sample past the end of each output
//   FIXTURE_FAULT_READS_PAST_INPUT    the interpolation reads one sample past the end of each input
//   FIXTURE_FAULT_CRASH_ON_CLOSE      close dereferences a null pointer
//   FIXTURE_FAULT_NAN_OUTPUT          the gain is v / (1 - v), infinite at v = 1
//   FIXTURE_FAULT_HANG                the level request never returns
//   FIXTURE_FAULT_REPLACING_BIT       capability bit 4 is set without a processReplacing of its own
//   FIXTURE_FAULT_SHARED_STATE        the gain smoother is one for the whole library
//   FIXTURE_FAULT_SHARED_PARAMETERS   the parameter values are one array for the whole library
//   FIXTURE_FAULT_PROCESS_OVERWRITES  process stores its output instead of adding it
//   FIXTURE_FAULT_BAD_RECT            the editor reports a rectangle of no size
//   FIXTURE_FAULT_RACY_PARAMETER      parameter values are plain floats that two threads share
//   FIXTURE_FAULT_NAME_OVERRUN        program names are written straight into the host's buffer, too long
//   FIXTURE_FAULT_RATE_RESETS         a sample-rate request sets the programs back to their start
//   FIXTURE_FAULT_EDITOR_LEAK         every editor open makes a brush that nothing deletes
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "framework/audioeffect.h"
#include "framework/plugin_entry.h"
#if FIXTURE_FAULT_EDITOR_LEAK
#include "platform/window.h"
#endif

namespace {

#if FIXTURE_FAULT_PROCESS_OVERWRITES
constexpr bool kProcessAdds = false;
#else
constexpr bool kProcessAdds = true;
#endif

#if FIXTURE_FAULT_RACY_PARAMETER
using StoredValue = float;
#else
using StoredValue = zel::SharedFloat;
#endif

constexpr int32_t kPrograms = 4;
constexpr int32_t kParameters = 2;
constexpr int kNameLength = zel::kMaxParameterTextLength;
// The smoother's step toward the set gain, per sample.
constexpr float kSmoothing = 0.001f;

#if FIXTURE_FAULT_SHARED_STATE
float sharedSmoothedGain = 0.0f;
#endif
#if FIXTURE_FAULT_SHARED_PARAMETERS
StoredValue sharedValues[kPrograms][kParameters];
#endif

class FixtureEditor : public AEffEditor {
 public:
  explicit FixtureEditor(AudioEffect* effect) : AEffEditor(effect) { effect->attachEditor(this); }

  int32_t getRect(ERect** rect) override {
    *rect = &area;
    return 1;
  }
  int32_t open(void* window) override {
    AEffEditor::open(window);
#if FIXTURE_FAULT_EDITOR_LEAK
    zel::platform::createSolidBrush(zel::platform::rgb(40, 40, 40));
#endif
    return 1;
  }

#if FIXTURE_FAULT_BAD_RECT
  ERect area{0, 0, 0, 0};
#else
  ERect area{0, 0, 200, 300};
#endif
};

class Fixture : public AudioEffect {
 public:
  explicit Fixture(HostCallback hostCallback) : AudioEffect(hostCallback, kPrograms, kParameters) {
    setUniqueID(zel::fourCharacters('V', 'f', 'i', 'x'));
    setNumInputs(2);
    setNumOutputs(2);
    canMono(true);
    canProcessReplacing(true);
    for (int32_t p = 0; p < kPrograms; ++p) {
      std::snprintf(names[p], sizeof names[p], "Fixture %d", p + 1);
      values[p][0] = 0.5f;
      values[p][1] = 0.5f;
    }
    new FixtureEditor(this);
#if FIXTURE_FAULT_BAD_TAG
    record.recordTag = zel::fourCharacters('Z', 'e', 'l', 'Q');
#endif
  }

  void setParameter(int32_t index, float value) override {
    if (index >= 0 && index < kParameters) values[currentProgram][index] = value;
  }
  float getParameter(int32_t index) override {
    return index >= 0 && index < kParameters ? static_cast<float>(values[currentProgram][index]) : 0.0f;
  }
  void getParameterName(int32_t index, char* text) override {
    if (index == 0) std::strcpy(text, "Gain");
    if (index == 1) std::strcpy(text, "Balance");
  }
  void getParameterLabel(int32_t index, char* text) override {
    if (index == 0) std::strcpy(text, "x");
    if (index == 1) std::strcpy(text, "L<>R");
  }
  void getParameterDisplay(int32_t index, char* text) override {
    if (index >= 0 && index < kParameters)
      std::snprintf(text, kTextBufferSize, "%.3f", static_cast<double>(index == 0 ? gain() : balance()));
  }
  void setProgramName(char* name) override {
    std::strncpy(names[currentProgram], name, kNameLength);
    names[currentProgram][kNameLength] = '\0';
  }
  void getProgramName(char* name) override { std::strcpy(name, names[currentProgram]); }

  void process(float** inputs, float** outputs, int32_t frames) override { render<true>(inputs, outputs, frames); }
#if !FIXTURE_FAULT_REPLACING_BIT
  void processReplacing(float** inputs, float** outputs, int32_t frames) override {
    render<false>(inputs, outputs, frames);
  }
#endif

#if FIXTURE_FAULT_RATE_RESETS
  void setSampleRate(float rate) override {
    AudioEffect::setSampleRate(rate);
    currentProgram = 0;
    for (auto& program : values)
      for (auto& value : program) value = 0.5f;
  }
#endif

#if FIXTURE_FAULT_CRASH_ON_CLOSE
  void close() override {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
  }
#endif

#if FIXTURE_FAULT_TEXT_OVERRUN || FIXTURE_FAULT_NAME_OVERRUN || FIXTURE_FAULT_HANG
  int32_t dispatcher(int32_t opcode, int32_t index, int32_t value, void* ptr, float opt) override {
#if FIXTURE_FAULT_TEXT_OVERRUN
    if (opcode == zel::kRequestParameterDisplay && ptr != nullptr) {
      std::strcpy(static_cast<char*>(ptr), "a display text of thirty-eight letters");
      return 0;
    }
#elif FIXTURE_FAULT_NAME_OVERRUN
    if (opcode == zel::kRequestGetProgramName && ptr != nullptr) {
      std::snprintf(static_cast<char*>(ptr), 64, "%s, the program of this fixture", names[currentProgram]);
      return 0;
    }
#else
    if (opcode == zel::kRequestLevel)
      for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
#endif
    return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
#endif

 private:
  float gain() const {
    const float v = values[currentProgram][0];
#if FIXTURE_FAULT_NAN_OUTPUT
    return v / (1.0f - v);
#else
    return 2.0f * v;
#endif
  }
  float balance() const { return values[currentProgram][1]; }

  template <bool adding>
  void render(float** inputs, float** outputs, int32_t frames) {
    const float target = gain();
    const float left = 2.0f * (1.0f - balance()), right = 2.0f * balance();
#if FIXTURE_FAULT_SHARED_STATE
    float& smoothed = sharedSmoothedGain;
#else
    float& smoothed = smoothedGain;
#endif
    for (int32_t i = 0; i < frames; ++i) {
      smoothed += (target - smoothed) * kSmoothing;
#if FIXTURE_FAULT_READS_PAST_INPUT
      // Half a sample of delay, reading the next sample that is not there at the block's end.
      const float inL = 0.5f * (inputs[0][i] + inputs[0][i + 1]);
      const float inR = 0.5f * (inputs[1][i] + inputs[1][i + 1]);
#else
      const float inL = inputs[0][i], inR = inputs[1][i];
#endif
      const float yL = inL * smoothed * left, yR = inR * smoothed * right;
      if (adding && kProcessAdds) {
        outputs[0][i] += yL;
        outputs[1][i] += yR;
      } else {
        outputs[0][i] = yL;
        outputs[1][i] = yR;
      }
    }
#if FIXTURE_FAULT_WRITE_PAST_FRAMES
    if (adding) {
      outputs[0][frames] = 0.0f;
      outputs[1][frames] = 0.0f;
    }
#endif
  }

#if FIXTURE_FAULT_SHARED_PARAMETERS
  StoredValue (&values)[kPrograms][kParameters] = sharedValues;
#else
  StoredValue values[kPrograms][kParameters];
#endif
  char names[kPrograms][kNameLength + 1];
  float smoothedGain = 0.0f;
};

}  // namespace

namespace zel::deliverable {

AudioEffect* createEffect(HostCallback hostCallback) { return new (std::nothrow) Fixture(hostCallback); }
void libraryLoaded() {}
void libraryUnloading() {}

}  // namespace zel::deliverable
