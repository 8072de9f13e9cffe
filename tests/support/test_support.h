// What the tests share: where the built products are, an instance opened the way a host opens
// one, audio blocks with guard samples, and running zelhost.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/audio_file.h"
#include "host/plugin_host.h"
#include "platform/system.h"

namespace zel::test {

// One of our plug-ins, by name ("panswirl"), in this build's plug-in folder.
std::string pluginPath(const std::string& name);
// A test plug-in from the fixture folder.
std::string fixturePath(const std::string& name);
// This build's zelhost.
std::string zelhostPath();
// The Windows build's library of an effect and its zelhost.exe, for the tests that compare the two
// builds; `missing` says which of them is not there (empty when both are).
struct Win32Products {
  std::string library;
  std::string zelhost;
  std::string missing;
};
Win32Products win32Products(const std::string& effect);
// An empty folder for the running test's files.
std::string scratchDirectory();
// A file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

std::unique_ptr<host::PluginInstance> openInstance(const std::string& libraryPath, host::HostAnswers answers = {});

// The shortest decimal text without an exponent that reads back as exactly `value`.
std::string exactText(float value);

// Runs this build's zelhost with the arguments.
platform::ProcessResult runZelhost(const std::vector<std::string>& arguments, double timeoutSeconds = 300);

// Audio channels for one block, each with guard samples before and after its frames that tell
// when a plug-in wrote outside them.
class AudioBlock {
 public:
  static constexpr int kGuard = 16;
  static constexpr float kGuardValue = 12345.0f;

  AudioBlock(int channels, int frames, float fill = 0.0f);

  float** pointers() { return pointers_.data(); }
  float* channel(int index) { return pointers_[index]; }
  const float* channel(int index) const { return pointers_[index]; }
  int frames() const { return frames_; }
  int channels() const { return static_cast<int>(pointers_.size()); }
  void fill(float value);
  bool guardsIntact() const;

 private:
  int frames_;
  std::vector<std::vector<float>> storage_;
  std::vector<float*> pointers_;
};

// Reads an audio file, failing the test when it cannot.
host::AudioData readAudio(const std::string& path);

// The automations a host received, as "automations: INDEX=VALUE ...", for a test's message.
std::string describeAutomations(const std::vector<host::Automation>& automations);
// That the automations are one of parameter `index` for each value, in order.
void expectAutomations(const std::vector<host::Automation>& automations, int32_t index,
                       const std::vector<float>& values);

// What a plug-in's record declares, as a host reads it right after `main`.
struct RecordDeclarations {
  int32_t uniqueID;
  int32_t capabilityFlags;
  int32_t inputs;
  int32_t outputs;
  int32_t programs;
  int32_t parameters;
};
void expectRecord(const AEffect& record, const RecordDeclarations& expected);
// The editor's rectangle as request 13 returns it: (0, 0) to (width, height).
void expectEditorRect(host::PluginInstance& instance, int32_t width, int32_t height);
// A plug-in without an editor: the rectangle, open, close and idle requests answer 0, and the
// rectangle is left as it was.
void expectNoEditor(host::PluginInstance& instance);

}  // namespace zel::test
