// The host library: loads a plug-in library, calls its `main`, answers its callback and drives
// the record exactly as a host application does. zelhost and the tests share it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/aeffect.h"
#include "platform/system.h"

namespace zel::host {

// A failure the user is told about in one line.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One move of a control that the plug-in reported (host opcode 0).
struct Automation {
  int32_t index;
  float value;
};

// How the host answers what a plug-in asks.
struct HostAnswers {
  int32_t version = 2400;       // opcode 1; 0 refuses the plug-in
  int32_t currentUniqueId = 0;  // opcode 2
  int32_t pinAnswer = 0;        // opcode 4; 0 means connected
};

// A loaded plug-in library and its entry point.
class PluginLibrary {
 public:
  // Loads the library and finds `main`; throws HostError saying what is wrong.
  static std::shared_ptr<PluginLibrary> open(const std::string& path);

  const std::string& path() const { return path_; }
  PluginMain entry() const { return entry_; }

 private:
  PluginLibrary() = default;
  std::string path_;
  platform::DynamicLibrary library_;
  PluginMain entry_ = nullptr;
};

// The texts of a parameter as the plug-in wrote them (Western code page bytes).
struct ParameterTexts {
  std::string name;
  std::string label;
  std::string display;
};

// One effect instance, from `main` to the close request.
class PluginInstance {
 public:
  // Calls `main` with the host's callback; throws HostError when the plug-in returns no record
  // or a record without the tag.
  static std::unique_ptr<PluginInstance> create(std::shared_ptr<PluginLibrary> library, HostAnswers answers = {});
  // Calls `main` and returns whatever it returned, null included, without checking it. The
  // record stays registered with the host callback until forgetRecord or closeRecord.
  static AEffect* callMain(PluginMain entry, const HostAnswers& answers);
  static void forgetRecord(AEffect* record);
  // Unregisters the record, then sends it request 1 (the plug-in frees it, and a `main` on another
  // thread may get the same address and register it anew); returns the plug-in's answer. The
  // plug-in's calls during the close get these answers.
  static int32_t closeRecord(AEffect* record, const HostAnswers& answers);

  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  AEffect& record() { return *record_; }
  const PluginLibrary& library() const { return *library_; }

  int32_t dispatch(int32_t opcode, int32_t index = 0, int32_t value = 0, void* ptr = nullptr, float opt = 0.0f);
  // Request 1. The record is gone afterwards; the destructor sends it when nobody did.
  int32_t close();
  bool closed() const { return record_ == nullptr; }

  int32_t parameterCount() const { return record_->parameterCount; }
  int32_t programCount() const { return record_->programCount; }
  int32_t numInputs() const { return record_->numInputs; }
  int32_t numOutputs() const { return record_->numOutputs; }

  float getParameter(int32_t index);
  void setParameter(int32_t index, float value);
  // Requests 8, 6 and 7; a text the plug-in does not write reads as empty.
  std::string parameterName(int32_t index);
  std::string parameterLabel(int32_t index);
  std::string parameterDisplay(int32_t index);
  ParameterTexts parameterTexts(int32_t index);

  int32_t program();
  void setProgram(int32_t program);
  std::string programName();
  void setProgramName(const std::string& name);

  void setSampleRate(float rate);
  void setBlockSize(int32_t frames);
  void resume();
  void suspend();

  void process(float** inputs, float** outputs, int32_t frames);
  void processReplacing(float** inputs, float** outputs, int32_t frames);

  // The automations the plug-in sent since the last call, oldest first.
  std::vector<Automation> takeAutomations();

  // Finds a parameter by index ("3") or by its name as the plug-in reports it, trimmed of
  // blanks; throws HostError for an unknown, out-of-range or ambiguous one.
  int32_t findParameter(const std::string& key);

 private:
  friend int32_t ZEL_CALL hostCallback(AEffect*, int32_t, int32_t, int32_t, void*, float);
  PluginInstance() = default;
  std::string requestText(int32_t opcode, int32_t index);

  std::shared_ptr<PluginLibrary> library_;
  AEffect* record_ = nullptr;
  HostAnswers answers_;
  std::mutex automationLock_;
  std::vector<Automation> automations_;
};

// The host's callback, as passed to every `main`.
int32_t ZEL_CALL hostCallback(AEffect* effect, int32_t opcode, int32_t index, int32_t value, void* ptr, float opt);

// The record's unique identifier as its four characters (non-printable bytes as '?').
std::string uniqueIdText(int32_t id);

// The names of the capability bits that are set, comma-separated.
std::string capabilityNames(int32_t flags);

// Texts from plug-ins are Western code page bytes; this converts them for a UTF-8 terminal.
std::string fromWesternCodePage(const std::string& bytes);

// A name without its padding blanks.
std::string trimmed(const std::string& text);

}  // namespace zel::host
