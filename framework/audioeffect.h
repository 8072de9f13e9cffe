// AudioEffect: the base of every effect. It owns the host record, turns the host's dispatcher
// requests into calls of its virtual operations, keeps the sample rate, block size, current
// program and the attached editor, and carries the value-to-text operations.
#pragma once

#include <cstdint>

#include "framework/aeffect.h"
#include "framework/build_variant.h"
#include "framework/shared_value.h"

class AEffEditor;

class AudioEffect {
 public:
  // Effects format their texts into buffers of at least this size; the framework then hands the
  // host at most kMaxParameterTextLength characters (or the program-name length) of them.
  static constexpr int kTextBufferSize = 256;

  using RateAnswer = zel::variant::RateAnswer;
  using LevelAnswer = zel::variant::LevelAnswer;

  AudioEffect(HostCallback hostCallback, int32_t programCount, int32_t parameterCount);
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  // The virtual operations, in the order of their slots.
  virtual ~AudioEffect();
  virtual void setParameter(int32_t index, float value);                                 // [any thread]
  virtual float getParameter(int32_t index);                                             // [any thread]
  virtual void setParameterAutomated(int32_t index, float value);                        // [ui thread]
  virtual void process(float** inputs, float** outputs, int32_t sampleFrames) = 0;       // [audio thread]
  virtual void processReplacing(float** inputs, float** outputs, int32_t sampleFrames);  // [audio thread]
  virtual int32_t dispatcher(int32_t opcode, int32_t index, int32_t value, void* ptr, float opt);
  virtual void open();
  virtual void close();
  virtual int32_t getProgram();
  virtual void setProgram(int32_t program);
  virtual void setProgramName(char* name);
  virtual void getProgramName(char* name);
  virtual void getParameterLabel(int32_t index, char* label);
  virtual void getParameterDisplay(int32_t index, char* text);
  virtual void getParameterName(int32_t index, char* text);
  virtual LevelAnswer getVu();
  virtual void setSampleRate(float sampleRate);
  virtual void setBlockSize(int32_t blockSize);
  virtual void suspend();
  virtual void resume();
  virtual void setUniqueID(int32_t id);
  virtual void setNumInputs(int32_t inputs);
  virtual void setNumOutputs(int32_t outputs);
  virtual void hasVu(bool state);
  virtual void hasClip(bool state);
  virtual void canMono(bool state);
  virtual void canProcessReplacing(bool state);
  virtual void setRealtimeQualities(int32_t qualities);
  virtual void setOfflineQualities(int32_t qualities);
  virtual void setInitialDelay(int32_t delay);
  virtual RateAnswer getSampleRate();
  virtual int32_t getBlockSize();
  virtual int32_t getMasterVersion();
  virtual int32_t getCurrentUniqueId();
  virtual int32_t masterIdle();
  virtual bool isInputConnected(int32_t input);
  virtual bool isOutputConnected(int32_t output);
  virtual void dB2string(float value, char* text);
  virtual void Hz2string(float samples, char* text);
  virtual void ms2string(float samples, char* text);
  virtual void float2string(float value, char* text);
  virtual void long2string(int32_t value, char* text);

  // A number's display text when it has at most `length` characters, else the overflow text
  // " Huge!  ": displays whose format has no limit of its own keep to their documented width.
  static void fitDisplayText(const char* formatted, int32_t length, char* text);

  // Stores the editor (owned from now on) and sets capability bit 0, or clears it for null.
  void attachEditor(AEffEditor* attached);

  AEffect* getRecord() { return &record; }
  AEffEditor* getEditor() { return editor; }

 protected:
  // The longest program name the effect keeps; request 5 hands the host at most this many
  // characters of it.
  void setProgramNameLength(int32_t length) { programNameLength = length; }
  // The longest display text the effect writes; request 7 hands the host at most this many
  // characters, whatever value is stored.
  void setDisplayTextLength(int32_t length) { displayTextLength = length; }

  zel::SharedFloat sampleRate{44100.0f};
  AEffEditor* editor = nullptr;
  HostCallback hostCallback;
  int32_t programCount;
  int32_t parameterCount;
  zel::SharedInt currentProgram{0};
  zel::SharedInt blockSize{1024};
  AEffect record;

 private:
  void setCapability(int32_t bit, bool state);
  int32_t askHost(int32_t opcode, int32_t index, int32_t value);

  int32_t programNameLength = zel::kMaxParameterTextLength;
  int32_t displayTextLength = zel::kMaxParameterTextLength;
};

#include "framework/aeffeditor.h"
