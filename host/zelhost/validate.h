// zelhost validate: what the battery's tests share. The parent process runs every test in a
// child process (zelhost re-running itself); the child runs one test against the plug-in and
// reports on standard output in lines that start with kReportMark.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/known_effects.h"
#include "host/plugin_host.h"

namespace zelhost::validate {

// Every line the child reports starts with this, so the plug-in's own output cannot be taken for
// a report.
inline constexpr const char* kReportMark = "@@zelhost-validate ";

// Parent side: the longest a test may run before it counts as hung.
inline constexpr double kDefaultTimeLimitSeconds = 120.0;

// Our own effects are checked against what they declare and document (host/known_effects.h).
using zel::host::isKnown;
using zel::host::KnownEffect;
using zel::host::knownEffect;

// A finding that fails the running test.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// printf into a std::string (the C99 formats, %zu included, in both builds).
#if defined(__MINGW32__)
#define ZEL_VALIDATE_PRINTF __MINGW_PRINTF_FORMAT
#else
#define ZEL_VALIDATE_PRINTF printf
#endif
std::string format(const char* pattern, ...) __attribute__((format(ZEL_VALIDATE_PRINTF, 1, 2)));

// The running test does not apply to this plug-in (a test of an editor it does not have).
class Skipped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& finding);
inline void check(bool condition, const std::string& finding) {
  if (!condition) fail(finding);
}

class Context;

// Closes its instance with request 1 when it goes, telling the parent first, so that a crash in
// the close is placed there.
struct InstanceCloser {
  Context* context;
  void operator()(zel::host::PluginInstance* instance) const;
};
using Instance = std::unique_ptr<zel::host::PluginInstance, InstanceCloser>;

// What one child has to work with: the plug-in, the level, a seeded random source, and the
// channel to the parent.
class Context {
 public:
  Context(std::string pluginPath, int level, uint32_t seed);

  const std::string& pluginPath() const { return pluginPath_; }
  int level() const { return level_; }
  uint32_t seed() const { return seed_; }

  // The library, loaded on first use; a library that cannot be loaded fails the test.
  std::shared_ptr<zel::host::PluginLibrary> library();
  // A new instance, opened and resumed at the sample rate and block size.
  Instance instance(int32_t blockSize = 512, float sampleRate = 44100.0f);
  // A new instance straight from `main`, nothing sent yet.
  Instance bareInstance();
  const KnownEffect& effect();

  // How many rounds a random test runs: `base` at level 1, doubling with every level.
  int rounds(int base) const { return base << (level_ - 1); }

  // Uniform in [0, 1), and integers in [0, count).
  float uniform();
  uint32_t below(uint32_t count);
  // A parameter value as a host sends them: mostly random, sometimes an end or the middle.
  float parameterValue();
  std::mt19937& random() { return random_; }

  // Tells the parent what the child is doing now, so a crash or a hang can be placed.
  void step(const std::string& what);
  // Information printed under the test's line; never a failure.
  void note(const std::string& text);
  // The plug-in is unusable: the parent skips the remaining tests.
  void markUnusable();

 private:
  std::string pluginPath_;
  int level_;
  uint32_t seed_;
  std::mt19937 random_;
  std::shared_ptr<zel::host::PluginLibrary> library_;
  std::optional<int32_t> uniqueID_;
};

// One test of the battery.
struct TestCase {
  const char* name;
  int level;          // the lowest level that runs it
  const char* about;  // one line for --list
  // Runs the test; returns the finding of a pass, throws Failure for a fail.
  std::string (*run)(Context& context);
};

// The battery in the order it runs.
const std::vector<TestCase>& battery();

// The tests, by group.
std::string testLoading(Context& context);
std::string testRefusal(Context& context);
std::string testCapabilities(Context& context);
std::string testLifecycle(Context& context);
std::string testRequests(Context& context);
std::string testPrograms(Context& context);
std::string testParameters(Context& context);
std::string testAudio(Context& context);
std::string testSampleRates(Context& context);
std::string testReplacing(Context& context);
std::string testInstances(Context& context);
std::string testAutomation(Context& context);
std::string testThreads(Context& context);
std::string testEditor(Context& context);
std::string testTiming(Context& context);

// --- audio for the tests ---

// The signals the audio tests feed.
enum class Signal { kSilence, kImpulses, kNoise, kDC };
const char* signalName(Signal signal);
inline constexpr Signal kAllSignals[] = {Signal::kSilence, Signal::kImpulses, Signal::kNoise, Signal::kDC};

// Channel buffers with guard samples before and after the frames, holding a tiny odd value that
// any write or addition changes. The audio test puts NaN around the inputs instead, so that a
// plug-in reading outside its frames shows it in its output.
class GuardedAudio {
 public:
  static constexpr int kGuard = 64;
  static constexpr float kInputGuard = 2.3456e-20f;
  static constexpr float kOutputGuard = 1.2345e-20f;
  static float nanGuard();

  GuardedAudio(int channels, int frames, bool input);

  int channels() const { return static_cast<int>(storage_.size()); }
  int frames() const { return frames_; }
  // One pointer per channel, followed by a null that a plug-in reading past its channels meets.
  float** pointers() { return pointers_.data(); }
  float* channel(int index) { return pointers_[static_cast<size_t>(index)]; }
  const float* channel(int index) const { return pointers_[static_cast<size_t>(index)]; }
  void fill(float value);
  // Which guard was written, or an empty text.
  std::string damagedGuard(const char* what) const;
  void setGuards(float value);

 private:
  int frames_;
  float guard_;
  std::vector<std::vector<float>> storage_;
  std::vector<float*> pointers_;
};

// Whether two blocks hold the same samples (NaN matching NaN).
bool sameSamples(const GuardedAudio& a, const GuardedAudio& b);

// Comparisons of two instances need instances that agree with each other; a plug-in whose
// instances do not (the instances test tells) has them left out with this note.
inline constexpr const char* kInstancesDisagree =
    "two instances fed the same input disagree (see instances), so this comparison was left out";

// "1 frame", "512 frames".
std::string framesText(int frames);

// Writes `frames` frames of the signal into the channels, continuing from frame `position` of it.
void writeSignal(GuardedAudio& audio, Signal signal, int64_t position, uint32_t seed);

// Peak magnitude and the first non-finite sample of a block.
struct BlockCheck {
  float peak = 0.0f;
  int badChannel = -1;  // -1: every sample is finite
  int badFrame = -1;
  float badValue = 0.0f;
};
BlockCheck checkBlock(const GuardedAudio& audio);

// Which audio entry a block goes through: process adds into the outputs, processReplacing
// overwrites them.
enum class Entry { kAdding, kReplacing };
const char* entryName(Entry entry);
void runEntry(zel::host::PluginInstance& instance, Entry entry, GuardedAudio& in, GuardedAudio& out);
// The entries a host may use: process always, processReplacing when capability bit 4 is set.
std::vector<Entry> usableEntries(zel::host::PluginInstance& instance);

// The floating-point value as text, with a sign for NaN and infinities.
std::string describeValue(float value);

}  // namespace zelhost::validate
