// What the battery's tests share: the child's context, guarded audio buffers and the test
// signals.
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/zelhost/validate.h"

namespace zelhost::validate {

namespace {

// A well-mixed 64-bit hash: the noise at a frame does not depend on how the frames were cut
// into blocks.
uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

constexpr int64_t kImpulseSpacing = 4410;

}  // namespace

std::string format(const char* pattern, ...) {
  va_list arguments;
  va_start(arguments, pattern);
  char text[1024];
  std::vsnprintf(text, sizeof text, pattern, arguments);
  va_end(arguments);
  return text;
}

void fail(const std::string& finding) { throw Failure(finding); }

Context::Context(std::string pluginPath, int level, uint32_t seed)
    : pluginPath_(std::move(pluginPath)), level_(level), seed_(seed), random_(seed) {}

std::shared_ptr<zel::host::PluginLibrary> Context::library() {
  if (!library_) {
    step("load the library");
    try {
      library_ = zel::host::PluginLibrary::open(pluginPath_);
    } catch (const zel::host::HostError& error) {
      fail(error.what());
    }
  }
  return library_;
}

void InstanceCloser::operator()(zel::host::PluginInstance* instance) const {
  if (!instance->closed()) context->step("close (request 1)");
  delete instance;
}

Instance Context::bareInstance() {
  std::shared_ptr<zel::host::PluginLibrary> loaded = library();
  step("call main");
  try {
    Instance made(zel::host::PluginInstance::create(loaded).release(), InstanceCloser{this});
    uniqueID_ = made->record().uniqueID;
    return made;
  } catch (const zel::host::HostError& error) {
    fail(error.what());
  }
}

Instance Context::instance(int32_t blockSize, float sampleRate) {
  auto made = bareInstance();
  step(format("open, %g Hz, blocks of %d, resume", static_cast<double>(sampleRate), blockSize));
  made->dispatch(zel::kRequestOpen);
  made->setSampleRate(sampleRate);
  made->setBlockSize(blockSize);
  made->resume();
  return made;
}

const KnownEffect& Context::effect() {
  if (!uniqueID_) bareInstance().reset();
  return knownEffect(*uniqueID_);
}

float Context::uniform() { return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f); }

uint32_t Context::below(uint32_t count) { return count == 0 ? 0 : static_cast<uint32_t>(random_() % count); }

float Context::parameterValue() {
  switch (below(8)) {
    case 0:
      return 0.0f;
    case 1:
      return 1.0f;
    case 2:
      return 0.5f;
    default:
      return uniform();
  }
}

namespace {
void report(const char* kind, const std::string& text) {
  std::string line = kReportMark;
  line += kind;
  if (!text.empty()) {
    line += ' ';
    for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  }
  line += '\n';
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
}
}  // namespace

void Context::step(const std::string& what) { report("step", what); }
void Context::note(const std::string& text) { report("note", text); }
void Context::markUnusable() { report("unusable", ""); }

const char* signalName(Signal signal) {
  switch (signal) {
    case Signal::kSilence:
      return "silence";
    case Signal::kImpulses:
      return "impulses";
    case Signal::kNoise:
      return "full-scale noise";
    case Signal::kDC:
      return "DC";
  }
  return "?";
}

float GuardedAudio::nanGuard() {
  // A quiet NaN with a payload of its own.
  const uint32_t bits = 0x7FC5A5A5u;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

GuardedAudio::GuardedAudio(int channels, int frames, bool input)
    : frames_(frames), guard_(input ? kInputGuard : kOutputGuard) {
  storage_.resize(static_cast<size_t>(channels));
  for (auto& buffer : storage_) {
    buffer.assign(static_cast<size_t>(frames) + static_cast<size_t>(2 * kGuard), guard_);
    pointers_.push_back(buffer.data() + kGuard);
  }
  pointers_.push_back(nullptr);
  fill(0.0f);
}

void GuardedAudio::fill(float value) {
  for (int c = 0; c < channels(); ++c) std::fill(channel(c), channel(c) + frames_, value);
}

void GuardedAudio::setGuards(float value) {
  guard_ = value;
  for (auto& buffer : storage_) {
    std::fill(buffer.begin(), buffer.begin() + kGuard, value);
    std::fill(buffer.end() - kGuard, buffer.end(), value);
  }
}

bool sameSamples(const GuardedAudio& a, const GuardedAudio& b) {
  if (a.channels() != b.channels() || a.frames() != b.frames()) return false;
  for (int c = 0; c < a.channels(); ++c)
    for (int i = 0; i < a.frames(); ++i) {
      const float x = a.channel(c)[i], y = b.channel(c)[i];
      if (x != y && !(std::isnan(x) && std::isnan(y))) return false;
    }
  return true;
}

std::string framesText(int frames) { return format("%d frame%s", frames, frames == 1 ? "" : "s"); }

std::string GuardedAudio::damagedGuard(const char* what) const {
  for (int c = 0; c < channels(); ++c) {
    const std::vector<float>& buffer = storage_[static_cast<size_t>(c)];
    // Bit for bit: the guard may be a NaN.
    const auto intact = [&](size_t at) {
      return std::bit_cast<uint32_t>(buffer[at]) == std::bit_cast<uint32_t>(guard_);
    };
    for (int i = 0; i < kGuard; ++i)
      if (!intact(static_cast<size_t>(i)))
        return format("wrote %d sample%s before the start of %s %d", kGuard - i, kGuard - i == 1 ? "" : "s", what, c);
    for (int i = kGuard - 1; i >= 0; --i)
      if (!intact(static_cast<size_t>(kGuard) + static_cast<size_t>(frames_) + static_cast<size_t>(i)))
        return format("wrote %d sample%s past the end of %s %d, a block of %s", i + 1, i == 0 ? "" : "s", what, c,
                      framesText(frames_).c_str());
  }
  return {};
}

void writeSignal(GuardedAudio& audio, Signal signal, int64_t position, uint32_t seed) {
  for (int c = 0; c < audio.channels(); ++c) {
    float* samples = audio.channel(c);
    for (int i = 0; i < audio.frames(); ++i) {
      const int64_t frame = position + i;
      float value = 0.0f;
      switch (signal) {
        case Signal::kSilence:
          break;
        case Signal::kImpulses:
          value = frame % kImpulseSpacing == 0 ? 1.0f : 0.0f;
          break;
        case Signal::kDC:
          value = 1.0f;
          break;
        case Signal::kNoise: {
          const uint64_t bits = mix((static_cast<uint64_t>(seed) << 40) ^ (static_cast<uint64_t>(c) << 36) ^
                                    static_cast<uint64_t>(frame));
          value = static_cast<float>(bits >> 40) * (2.0f / 16777216.0f) - 1.0f;
          break;
        }
      }
      samples[i] = value;
    }
  }
}

BlockCheck checkBlock(const GuardedAudio& audio) {
  BlockCheck result;
  for (int c = 0; c < audio.channels(); ++c) {
    const float* samples = audio.channel(c);
    for (int i = 0; i < audio.frames(); ++i) {
      const float value = samples[i];
      if (!std::isfinite(value)) {
        if (result.badChannel < 0) {
          result.badChannel = c;
          result.badFrame = i;
          result.badValue = value;
        }
        continue;
      }
      result.peak = std::max(result.peak, std::fabs(value));
    }
  }
  return result;
}

const char* entryName(Entry entry) { return entry == Entry::kAdding ? "process" : "processReplacing"; }

void runEntry(zel::host::PluginInstance& instance, Entry entry, GuardedAudio& in, GuardedAudio& out) {
  if (entry == Entry::kAdding)
    instance.process(in.pointers(), out.pointers(), out.frames());
  else
    instance.processReplacing(in.pointers(), out.pointers(), out.frames());
}

std::vector<Entry> usableEntries(zel::host::PluginInstance& instance) {
  std::vector<Entry> entries{Entry::kAdding};
  if (instance.record().capabilityFlags & zel::kCanProcessReplacing) entries.push_back(Entry::kReplacing);
  return entries;
}

std::string describeValue(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+inf" : "-inf";
  return format("%.9g", static_cast<double>(value));
}

}  // namespace zelhost::validate

namespace zelhost::validate {

const std::vector<TestCase>& battery() {
  static const std::vector<TestCase> kBattery = {
      {"loading", 1, "main is exported; the record's tag, counts, reserved fields, tail and declarations", testLoading},
      {"refusal", 1, "a host answering version 0, and a missing callback, get no record", testRefusal},
      {"capabilities", 1, "bit 0 iff requests 13/14 work, bit 4 iff processReplacing writes, bit 3 mono input",
       testCapabilities},
      {"lifecycle", 1, "open, resume, process, suspend, close, many times; instances side by side", testLifecycle},
      {"requests", 1, "every opcode -1..40 and large ones, neutral arguments: no crash, nothing changed", testRequests},
      {"programs", 1, "switches at and beyond the bounds; names round-trip within the documented buffer", testPrograms},
      {"parameters", 1, "texts bounded and terminated; set/get at ends, midpoints, random and outside values",
       testParameters},
      {"audio", 2, "block sizes 1..4096 and 0, four signals: finite, bounded, guard samples intact", testAudio},
      {"sample-rates", 2, "22050 to 192000 Hz, from the start and changed while running", testSampleRates},
      {"replacing", 2, "processReplacing equals process into zeroed buffers; process adds", testReplacing},
      {"instances", 2, "two instances agree; one beside busy others sounds as alone", testInstances},
      {"automation", 3, "random parameter and program changes between blocks of random sizes", testAutomation},
      {"threads", 3, "a second thread changes parameters and programs while blocks are processed", testThreads},
      {"editor", 3, "the rectangle; open, idle and close cycles in a window of the host's", testEditor},
      {"timing", 3, "median and worst time of a 512-frame block (information only)", testTiming},
  };
  return kBattery;
}

}  // namespace zelhost::validate
