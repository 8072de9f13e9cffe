// The probe: a test plug-in that exposes the framework's behaviour to a host. It is built in the
// Panswirl, Ringwarp and Filtrix variants of the framework.
//
// Parameters 0..4 store what the host sets; their display texts apply one formatting operation
// each (float2string, dB2string, Hz2string, ms2string, long2string). Parameter 4's name is longer
// than any host field. Indices from 100 report counters and host answers; indices from 200 act.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

#include "framework/audioeffect.h"
#include "framework/numeric.h"
#include "framework/plugin_entry.h"
#include "tests/framework/probe_protocol.h"

namespace {

std::atomic<int> liveEffects{0};
std::atomic<int> liveEditors{0};

class ProbeEditor : public AEffEditor {
 public:
  explicit ProbeEditor(AudioEffect* effect) : AEffEditor(effect) {
    ++liveEditors;
    effect->attachEditor(this);
  }
  ~ProbeEditor() override { --liveEditors; }

  int32_t getRect(ERect** rect) override {
    *rect = &area;
    return 1;
  }
  int32_t open(void* window) override {
    AEffEditor::open(window);
    return 1;
  }
  void update() override { ++updates; }
  void* window() const { return parentWindow; }
#if ZEL_EXTENDED_EDITOR
  void redraw(ERect* rect) override { lastRedrawBottom = rect ? rect->bottom : -1; }
  int32_t handleMouse(int32_t index, int32_t value) override { return index * 1000 + value; }
#endif

  ERect area{0, 0, probe::kEditorHeight, probe::kEditorWidth};
  int updates = 0;
  int lastRedrawBottom = 0;
};

// An editor with nothing of its own: the base behaviour.
class PlainEditor : public AEffEditor {
 public:
  explicit PlainEditor(AudioEffect* effect) : AEffEditor(effect) { ++liveEditors; }
  ~PlainEditor() override { --liveEditors; }
};

class Probe : public AudioEffect {
 public:
  explicit Probe(HostCallback callback) : AudioEffect(callback, probe::kPrograms, probe::kParameters) {
    ++liveEffects;
    setUniqueID(probe::kUniqueID);
    setProgramNameLength(probe::kProgramNameLength);
    new ProbeEditor(this);
    if (getMasterVersion() == probe::kFailingVersion) oome = 1;
  }
  ~Probe() override { --liveEffects; }

  void setParameter(int32_t index, float value) override {
    if (index >= 0 && index < probe::kParameters) values[index] = value;
    switch (index) {
      case probe::kActAutomate:
        setParameterAutomated(0, value);
        break;
      case probe::kActHasVu:
        hasVu(value != 0);
        break;
      case probe::kActHasClip:
        hasClip(value != 0);
        break;
      case probe::kActCanMono:
        canMono(value != 0);
        break;
      case probe::kActPostUpdate:
        if (editor) editor->postUpdate();
        break;
      case probe::kActPlainEditor:
        delete editor;
        attachEditor(new PlainEditor(this));
        break;
      case probe::kActNoEditor:
        delete editor;
        attachEditor(nullptr);
        break;
      default:
        break;
    }
  }

  float getParameter(int32_t index) override {
    if (index >= 0 && index < probe::kParameters) return values[index];
    switch (index) {
      case probe::kReadSuspends:
        return static_cast<float>(suspends);
      case probe::kReadResumes:
        return static_cast<float>(resumes);
      case probe::kReadUpdates:
        return probeEditor() ? static_cast<float>(probeEditor()->updates) : -1.0f;
      case probe::kReadOpens:
        return static_cast<float>(opens);
      case probe::kReadOutputConnected:
        return isOutputConnected(0) ? 1.0f : 0.0f;
      case probe::kReadInputConnected:
        return isInputConnected(0) ? 1.0f : 0.0f;
      case probe::kReadMasterVersion:
        return static_cast<float>(getMasterVersion());
      case probe::kReadLiveEffects:
        return static_cast<float>(liveEffects.load());
      case probe::kReadLiveEditors:
        return static_cast<float>(liveEditors.load());
      case probe::kReadSampleRate:
        return static_cast<float>(getSampleRate());
      case probe::kReadBlockSize:
        return static_cast<float>(getBlockSize());
      case probe::kReadParentWindow:
        return parentWindowSet() ? 1.0f : 0.0f;
      case probe::kReadRedrawBottom:
        return probeEditor() ? static_cast<float>(probeEditor()->lastRedrawBottom) : -1.0f;
      case probe::kReadLongestBlock:
        return static_cast<float>(longestBlock);
      default:
        return 0.0f;
    }
  }

  void process(float** inputs, float** outputs, int32_t frames) override {
    longestBlock = std::max(longestBlock, frames);
    for (int32_t i = 0; i < frames; ++i) outputs[0][i] += inputs[0][i];
  }

  int32_t dispatcher(int32_t opcode, int32_t index, int32_t value, void* ptr, float opt) override {
    const int32_t answer = AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    // The entry function returns 1 to a close whatever the effect says.
    return opcode == zel::kRequestClose ? probe::kCloseAnswer : answer;
  }

  void open() override { ++opens; }
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }
  LevelAnswer getVu() override {
    if constexpr (std::is_same_v<LevelAnswer, float>)
      return static_cast<LevelAnswer>(values[0]);
    else
      return zel::truncateToInt(values[0]);
  }

  void getProgramName(char* name) override {
    std::snprintf(name, kTextBufferSize, "program %d of the probe, a long name", static_cast<int>(currentProgram));
  }

  void getParameterName(int32_t index, char* text) override {
    // Parameters 2 and 3 both take a length in samples and share a name.
    static const char* const kNames[probe::kParameters] = {"float", "dB", "samples", "samples", probe::kLongName};
    if (index >= 0 && index < probe::kParameters) std::strcpy(text, kNames[index]);
  }

  // Parameter 1 has a label; the others leave the host's buffer as it was.
  void getParameterLabel(int32_t index, char* text) override {
    if (index == 1) std::strcpy(text, "dB");
  }

  void getParameterDisplay(int32_t index, char* text) override {
    switch (index) {
      case 0:
        float2string(values[0], text);
        break;
      case 1:
        dB2string(values[1], text);
        break;
      case 2:
        Hz2string(values[2], text);
        break;
      case 3:
        ms2string(values[3], text);
        break;
      case 4:
        long2string(zel::truncateToInt(values[4]), text);
        break;
      default:
        break;
    }
  }

 private:
  ProbeEditor* probeEditor() { return dynamic_cast<ProbeEditor*>(editor); }
  bool parentWindowSet() { return probeEditor() && probeEditor()->window() != nullptr; }

  float values[probe::kParameters] = {};
  int suspends = 0, resumes = 0, opens = 0;
  int32_t longestBlock = 0;
};

}  // namespace

namespace zel::deliverable {
AudioEffect* createEffect(HostCallback hostCallback) { return new (std::nothrow) Probe(hostCallback); }
void libraryLoaded() {}
void libraryUnloading() {}
}  // namespace zel::deliverable
