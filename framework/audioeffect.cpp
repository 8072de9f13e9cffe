#include "framework/audioeffect.h"

#include <cstring>
#include <type_traits>

#include "framework/numeric.h"

namespace {

// The five entry functions behind the record's slots: each finds its effect through the
// record's back pointer.
AudioEffect* effectOf(AEffect* record) { return static_cast<AudioEffect*>(record->effectObject); }

int32_t ZEL_CALL dispatchEffectClass(AEffect* record, int32_t opcode, int32_t index, int32_t value, void* ptr,
                                     float opt) {
  AudioEffect* effect = effectOf(record);
  if (opcode == zel::kRequestClose) {
    // The effect hears the close first; then it goes, its editor with it, and the record too.
    effect->dispatcher(opcode, index, value, ptr, opt);
    delete effect;
    return 1;
  }
  return effect->dispatcher(opcode, index, value, ptr, opt);
}

void ZEL_CALL processClass(AEffect* record, float** inputs, float** outputs, int32_t sampleFrames) {
  effectOf(record)->process(inputs, outputs, sampleFrames);
}

void ZEL_CALL processClassReplacing(AEffect* record, float** inputs, float** outputs, int32_t sampleFrames) {
  effectOf(record)->processReplacing(inputs, outputs, sampleFrames);
}

void ZEL_CALL setParameterClass(AEffect* record, int32_t index, float value) {
  effectOf(record)->setParameter(index, value);
}

float ZEL_CALL getParameterClass(AEffect* record, int32_t index) { return effectOf(record)->getParameter(index); }

// Hands the host a text the effect writes into a scratch buffer: at most `limit` characters and
// the terminator, and nothing at all when the effect left the scratch untouched. A null
// destination gets nothing.
template <typename Fill>
int32_t writeHostText(void* destination, int32_t limit, Fill fill) {
  if (destination == nullptr) return 0;
  constexpr unsigned char kUntouched = 0xFF;
  char scratch[AudioEffect::kTextBufferSize];
  std::memset(scratch, kUntouched, sizeof scratch);
  fill(scratch);
  bool written = false;
  for (unsigned char byte : scratch) {
    if (byte != kUntouched) {
      written = true;
      break;
    }
  }
  if (!written) return 0;
  size_t length = strnlen(scratch, sizeof scratch);
  if (length > static_cast<size_t>(limit)) length = static_cast<size_t>(limit);
  char* text = static_cast<char*>(destination);
  std::memcpy(text, scratch, length);
  text[length] = '\0';
  return 0;
}

}  // namespace

AudioEffect::AudioEffect(HostCallback hostCallback, int32_t programCount, int32_t parameterCount)
    : hostCallback(hostCallback), programCount(programCount), parameterCount(parameterCount) {
  std::memset(&record, 0, sizeof record);
  record.recordTag = zel::kRecordTag;
  record.dispatcher = dispatchEffectClass;
  record.process = processClass;
  record.setParameter = setParameterClass;
  record.getParameter = getParameterClass;
  record.programCount = programCount;
  record.parameterCount = parameterCount;
  record.numInputs = 1;
  record.numOutputs = 2;
  record.ratio = 1.0f;
  record.effectObject = this;
  record.uniqueID = zel::kDefaultUniqueID;
  record.effectVersion = 1;
  record.processReplacing = processClassReplacing;
}

AudioEffect::~AudioEffect() { delete editor; }

void AudioEffect::setParameter(int32_t, float) {}
float AudioEffect::getParameter(int32_t) { return 0.0f; }

void AudioEffect::setParameterAutomated(int32_t index, float value) {
  setParameter(index, value);
  if (hostCallback) hostCallback(&record, zel::kHostAutomate, index, 0, nullptr, value);
}

void AudioEffect::processReplacing(float**, float**, int32_t) {}

int32_t AudioEffect::dispatcher(int32_t opcode, int32_t index, int32_t value, void* ptr, float opt) {
  switch (opcode) {
    case zel::kRequestOpen:
      open();
      return 0;
    case zel::kRequestClose:
      close();
      return 0;
    case zel::kRequestSetProgram:
      if (value >= 0 && value < programCount) setProgram(value);
      return 0;
    case zel::kRequestGetProgram:
      return getProgram();
    case zel::kRequestSetProgramName:
      if (ptr != nullptr) setProgramName(static_cast<char*>(ptr));
      return 0;
    case zel::kRequestGetProgramName:
      return writeHostText(ptr, programNameLength, [&](char* text) { getProgramName(text); });
    case zel::kRequestParameterLabel:
      return writeHostText(ptr, zel::kMaxParameterTextLength, [&](char* text) { getParameterLabel(index, text); });
    case zel::kRequestParameterDisplay:
      return writeHostText(ptr, displayTextLength, [&](char* text) { getParameterDisplay(index, text); });
    case zel::kRequestParameterName:
      return writeHostText(ptr, zel::kMaxParameterTextLength, [&](char* text) { getParameterName(index, text); });
    case zel::kRequestLevel: {
      // The level is limited before it becomes an integer, so no level overflows the answer.
      double level = static_cast<double>(getVu()) * 32767.0;
      return zel::truncateToInt(level);
    }
    case zel::kRequestSampleRate:
      setSampleRate(opt);
      return 0;
    case zel::kRequestBlockSize:
      setBlockSize(value);
      return 0;
    case zel::kRequestSuspendResume:
      if (value != 0)
        resume();
      else
        suspend();
      return 0;
    case zel::kRequestEditorRect:
      if (editor == nullptr || ptr == nullptr) return 0;
      return editor->getRect(static_cast<ERect**>(ptr));
    case zel::kRequestEditorOpen:
      return editor ? editor->open(ptr) : 0;
    case zel::kRequestEditorClose:
      if (editor) editor->close();
      return 0;
    case zel::kRequestEditorIdle:
      if (editor) editor->idle();
      return 0;
#if ZEL_EXTENDED_EDITOR
    case zel::kRequestEditorRedraw:
      if (editor) editor->redraw(static_cast<ERect*>(ptr));
      return 0;
    case zel::kRequestEditorMouse:
      return editor ? editor->handleMouse(index, value) : 0;
    case zel::kRequestEditor18:
      return editor ? editor->onRequest18(value) : 0;
    case zel::kRequestEditor20:
      if (editor) editor->onRequest20();
      return 0;
    case zel::kRequestEditor21:
      if (editor) editor->onRequest21();
      return 0;
#endif
    case zel::kRequestIdentify:
      return zel::kIdentifyAnswer;
    default:
      return 0;
  }
}

void AudioEffect::open() {}
void AudioEffect::close() {}
int32_t AudioEffect::getProgram() { return currentProgram; }
void AudioEffect::setProgram(int32_t program) { currentProgram = program; }
void AudioEffect::setProgramName(char* name) { *name = '\0'; }
void AudioEffect::getProgramName(char* name) { *name = '\0'; }
void AudioEffect::getParameterLabel(int32_t, char* label) { *label = '\0'; }
void AudioEffect::getParameterDisplay(int32_t, char* text) { *text = '\0'; }
void AudioEffect::getParameterName(int32_t, char* text) { *text = '\0'; }
AudioEffect::LevelAnswer AudioEffect::getVu() { return 0; }
void AudioEffect::setSampleRate(float rate) { sampleRate = rate; }
void AudioEffect::setBlockSize(int32_t size) { blockSize = size; }
void AudioEffect::suspend() {}
void AudioEffect::resume() {}
void AudioEffect::setUniqueID(int32_t id) { record.uniqueID = id; }
void AudioEffect::setNumInputs(int32_t inputs) { record.numInputs = inputs; }
void AudioEffect::setNumOutputs(int32_t outputs) { record.numOutputs = outputs; }
void AudioEffect::hasVu(bool state) { setCapability(zel::kHasVu, state); }
void AudioEffect::hasClip(bool state) { setCapability(zel::kHasClip, state); }
void AudioEffect::canMono(bool state) { setCapability(zel::kCanMono, state); }
void AudioEffect::canProcessReplacing(bool state) { setCapability(zel::kCanProcessReplacing, state); }
void AudioEffect::setRealtimeQualities(int32_t qualities) { record.realtimeQualities = qualities; }
void AudioEffect::setOfflineQualities(int32_t qualities) { record.offlineQualities = qualities; }
void AudioEffect::setInitialDelay(int32_t delay) { record.initialDelay = delay; }

AudioEffect::RateAnswer AudioEffect::getSampleRate() {
  if constexpr (std::is_same_v<RateAnswer, float>)
    return static_cast<RateAnswer>(sampleRate.load());
  else
    return zel::truncateToInt(sampleRate.load());
}

int32_t AudioEffect::getBlockSize() { return blockSize; }

int32_t AudioEffect::getMasterVersion() {
  int32_t version = askHost(zel::kHostVersion, 0, 0);
  return version == 0 ? 1 : version;
}

int32_t AudioEffect::getCurrentUniqueId() { return askHost(zel::kHostCurrentId, 0, 0); }
int32_t AudioEffect::masterIdle() { return askHost(zel::kHostIdle, 0, 0); }
bool AudioEffect::isInputConnected(int32_t input) { return askHost(zel::kHostPinConnected, input, 0) == 0; }
bool AudioEffect::isOutputConnected(int32_t output) { return askHost(zel::kHostPinConnected, output, 1) == 0; }

void AudioEffect::attachEditor(AEffEditor* attached) {
  editor = attached;
  setCapability(zel::kHasEditor, attached != nullptr);
}

void AudioEffect::setCapability(int32_t bit, bool state) {
  if (state)
    record.capabilityFlags |= bit;
  else
    record.capabilityFlags &= ~bit;
}

// Without a callback every question returns 0, which each caller turns into its default.
int32_t AudioEffect::askHost(int32_t opcode, int32_t index, int32_t value) {
  return hostCallback ? hostCallback(&record, opcode, index, value, nullptr, 0.0f) : 0;
}
