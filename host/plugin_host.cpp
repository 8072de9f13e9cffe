#include "host/plugin_host.h"

#include <cstring>
#include <map>

namespace zel::host {

namespace {

// The callback carries no context of its own: instances are found by their record. While `main`
// runs the record is not known yet, and while request 1 runs it is known no more (the plug-in
// frees it, and a `main` on another thread may get the same address): then the answers come from
// the instance being made or closed on this thread.
struct Registration {
  HostAnswers answers;
  PluginInstance* instance = nullptr;
};

// Held for every use of the registry and of an instance found in it, so that an instance is
// never used after another thread has unregistered (and then destroyed) it.
std::mutex registryLock;
std::map<AEffect*, Registration>& registry() {
  static std::map<AEffect*, Registration> records;
  return records;
}
thread_local const HostAnswers* answersWhileUnregistered = nullptr;

// Sets the answers for the calls of the plug-in on this thread while its record is unregistered.
class UnregisteredAnswers {
 public:
  explicit UnregisteredAnswers(const HostAnswers& answers) : outer_(answersWhileUnregistered) {
    answersWhileUnregistered = &answers;
  }
  ~UnregisteredAnswers() { answersWhileUnregistered = outer_; }
  UnregisteredAnswers(const UnregisteredAnswers&) = delete;
  UnregisteredAnswers& operator=(const UnregisteredAnswers&) = delete;

 private:
  const HostAnswers* outer_;
};

constexpr size_t kTextBuffer = 512;

}  // namespace

std::shared_ptr<PluginLibrary> PluginLibrary::open(const std::string& path) {
  std::shared_ptr<PluginLibrary> library(new PluginLibrary());
  library->path_ = path;
  std::string error;
  library->library_ = platform::DynamicLibrary::load(path, error);
  if (!library->library_.loaded()) throw HostError(path + ": cannot load the plug-in library: " + error);
  library->entry_ = reinterpret_cast<PluginMain>(library->library_.symbol("main"));
  if (!library->entry_) throw HostError(path + ": not a plug-in: the library exports no 'main'");
  return library;
}

AEffect* PluginInstance::callMain(PluginMain entry, const HostAnswers& answers) {
  AEffect* record = nullptr;
  {
    const UnregisteredAnswers during(answers);
    record = entry(hostCallback);
  }
  if (record) {
    std::lock_guard<std::mutex> hold(registryLock);
    registry()[record] = Registration{answers, nullptr};
  }
  return record;
}

void PluginInstance::forgetRecord(AEffect* record) {
  std::lock_guard<std::mutex> hold(registryLock);
  registry().erase(record);
}

int32_t PluginInstance::closeRecord(AEffect* record, const HostAnswers& answers) {
  forgetRecord(record);
  const UnregisteredAnswers during(answers);
  return record->dispatcher(record, kRequestClose, 0, 0, nullptr, 0.0f);
}

std::unique_ptr<PluginInstance> PluginInstance::create(std::shared_ptr<PluginLibrary> library, HostAnswers answers) {
  std::unique_ptr<PluginInstance> instance(new PluginInstance());
  instance->library_ = std::move(library);
  instance->answers_ = answers;
  AEffect* record = callMain(instance->library_->entry(), answers);
  if (!record)
    throw HostError(instance->library_->path() + ": the plug-in refused to start ('main' answered no record)");
  if (record->recordTag != kRecordTag) {
    forgetRecord(record);
    throw HostError(instance->library_->path() + ": not a plug-in record: the tag is 0x" + [&] {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%08X", static_cast<uint32_t>(record->recordTag));
      return std::string(hex);
    }() + ", not 'ZelP'");
  }
  instance->record_ = record;
  std::lock_guard<std::mutex> hold(registryLock);
  registry()[record].instance = instance.get();
  return instance;
}

PluginInstance::~PluginInstance() {
  if (record_) close();
}

int32_t PluginInstance::close() {
  AEffect* record = record_;
  record_ = nullptr;
  return closeRecord(record, answers_);
}

int32_t PluginInstance::dispatch(int32_t opcode, int32_t index, int32_t value, void* ptr, float opt) {
  if (opcode == kRequestClose) return close();
  return record_->dispatcher(record_, opcode, index, value, ptr, opt);
}

float PluginInstance::getParameter(int32_t index) { return record_->getParameter(record_, index); }
void PluginInstance::setParameter(int32_t index, float value) { record_->setParameter(record_, index, value); }

std::string PluginInstance::requestText(int32_t opcode, int32_t index) {
  char text[kTextBuffer] = {};
  dispatch(opcode, index, 0, text);
  text[kTextBuffer - 1] = '\0';
  return text;
}

std::string PluginInstance::parameterName(int32_t index) { return requestText(kRequestParameterName, index); }
std::string PluginInstance::parameterLabel(int32_t index) { return requestText(kRequestParameterLabel, index); }
std::string PluginInstance::parameterDisplay(int32_t index) { return requestText(kRequestParameterDisplay, index); }

ParameterTexts PluginInstance::parameterTexts(int32_t index) {
  return {parameterName(index), parameterLabel(index), parameterDisplay(index)};
}

int32_t PluginInstance::program() { return dispatch(kRequestGetProgram); }
void PluginInstance::setProgram(int32_t program) { dispatch(kRequestSetProgram, 0, program); }
std::string PluginInstance::programName() { return requestText(kRequestGetProgramName, 0); }

void PluginInstance::setProgramName(const std::string& name) {
  std::vector<char> text(name.begin(), name.end());
  text.resize(name.size() + kTextBuffer, '\0');
  dispatch(kRequestSetProgramName, 0, 0, text.data());
}

void PluginInstance::setSampleRate(float rate) { dispatch(kRequestSampleRate, 0, 0, nullptr, rate); }
void PluginInstance::setBlockSize(int32_t frames) { dispatch(kRequestBlockSize, 0, frames); }
void PluginInstance::resume() { dispatch(kRequestSuspendResume, 0, 1); }
void PluginInstance::suspend() { dispatch(kRequestSuspendResume, 0, 0); }

void PluginInstance::process(float** inputs, float** outputs, int32_t frames) {
  record_->process(record_, inputs, outputs, frames);
}

void PluginInstance::processReplacing(float** inputs, float** outputs, int32_t frames) {
  record_->processReplacing(record_, inputs, outputs, frames);
}

std::vector<Automation> PluginInstance::takeAutomations() {
  std::lock_guard<std::mutex> hold(automationLock_);
  std::vector<Automation> taken;
  taken.swap(automations_);
  return taken;
}

int32_t PluginInstance::findParameter(const std::string& key) {
  char* end = nullptr;
  const long number = std::strtol(key.c_str(), &end, 10);
  if (!key.empty() && end && *end == '\0') {
    if (number < 0 || number >= parameterCount())
      throw HostError("parameter " + key + " is out of range: the plug-in has parameters 0 to " +
                      std::to_string(parameterCount() - 1));
    return static_cast<int32_t>(number);
  }
  const std::string wanted = trimmed(key);
  int32_t found = -1;
  for (int32_t index = 0; index < parameterCount(); ++index) {
    if (trimmed(fromWesternCodePage(parameterName(index))) != wanted) continue;
    if (found >= 0)
      throw HostError("parameter name '" + wanted + "' is ambiguous: parameters " + std::to_string(found) + " and " +
                      std::to_string(index) + " share it; use the index");
    found = index;
  }
  if (found < 0) throw HostError("the plug-in has no parameter named '" + wanted + "'");
  return found;
}

int32_t ZEL_CALL hostCallback(AEffect* effect, int32_t opcode, int32_t index, int32_t, void*, float opt) {
  HostAnswers answers;
  std::lock_guard<std::mutex> hold(registryLock);
  auto found = effect ? registry().find(effect) : registry().end();
  PluginInstance* instance = nullptr;
  if (found != registry().end()) {
    answers = found->second.answers;
    instance = found->second.instance;
  } else if (answersWhileUnregistered) {
    answers = *answersWhileUnregistered;
  }
  switch (opcode) {
    case kHostAutomate:
      if (instance) {
        std::lock_guard<std::mutex> holdAutomations(instance->automationLock_);
        instance->automations_.push_back({index, opt});
      }
      return 0;
    case kHostVersion:
      return answers.version;
    case kHostCurrentId:
      return answers.currentUniqueId;
    case kHostIdle:
      return 0;
    case kHostPinConnected:
      return answers.pinAnswer;
    default:
      return 0;
  }
}

std::string uniqueIdText(int32_t id) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xFF);
    text += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return text;
}

std::string capabilityNames(int32_t flags) {
  static const struct {
    int32_t bit;
    const char* name;
  } kNames[] = {{kHasEditor, "editor"},
                {kHasClip, "clip"},
                {kHasVu, "level"},
                {kCanMono, "mono"},
                {kCanProcessReplacing, "replacing"}};
  std::string text;
  int32_t known = 0;
  for (const auto& entry : kNames) {
    known |= entry.bit;
    if (!(flags & entry.bit)) continue;
    if (!text.empty()) text += ", ";
    text += entry.name;
  }
  if (flags & ~known) {
    char other[32];
    std::snprintf(other, sizeof other, "%sunknown bits 0x%X", text.empty() ? "" : ", ",
                  static_cast<unsigned>(flags & ~known));
    text += other;
  }
  return text.empty() ? "none" : text;
}

std::string fromWesternCodePage(const std::string& bytes) {
  // 0x80 .. 0x9F differ from Latin-1; 0 marks the five bytes the code page leaves undefined.
  static const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string text;
  for (unsigned char byte : bytes) {
    char32_t code = byte;
    if (byte >= 0x80 && byte < 0xA0) code = kHigh[byte - 0x80] ? kHigh[byte - 0x80] : 0xFFFD;
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else if (code < 0x800) {
      text += static_cast<char>(0xC0 | (code >> 6));
      text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (code >> 12));
      text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return text;
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace zel::host
