// The fuzz target of one plug-in (its library is ZEL_FUZZ_PLUGIN): libFuzzer's bytes are a script
// of host requests (host_script.h) that this host plays through the host library, the way a
// careless or hostile host would: parameter writes of any float, text requests into buffers of the
// lengths the effect documents with guard bytes after them, program changes and names, sample
// rates and block sizes, suspend and resume, every request that needs no window, audio blocks of
// any size with any samples through either entry, and close and re-create.
//
// Besides what AddressSanitizer and UndefinedBehaviorSanitizer catch, the host checks, and aborts
// with a one-line finding when one fails:
//   texts     no text request writes past its buffer, a text that is written is terminated within
//             it and holds no control byte, a null pointer returns 0
//   guards    no block writes outside its output frames or into its inputs
//   finite    an instance that has had nothing but input within -1..1, parameter values within
//             0..1 and sample rates from 1000 Hz to 1 MHz gives finite output within the effect's
//             level limit
//   recovery  once the input is back within -1..1 and every parameter of the current program
//             within 0..1, the output is finite again within the next block (a delay that holds
//             earlier input may take as long as it holds it)
// ZEL_FUZZ_CHECKS (a comma-separated list of these names, all by default) chooses the checks;
// ZEL_FUZZ_TRACE=1 prints every step as it is played, to read a finding's script; ZEL_FUZZ_LIBRARY
// names another build of the plug-in to play the scripts on (another configuration's, an older
// one's: without coverage, the fuzzer can only replay).
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/known_effects.h"
#include "host/plugin_host.h"
#include "tests/fuzz/fuzz_report.h"
#include "tests/fuzz/fuzz_signal.h"
#include "tests/fuzz/host_script.h"

namespace {

using zel::fuzz::describe;
using zel::fuzz::finding;
using zel::fuzz::Noise;
using zel::fuzz::ordinarySample;
using zel::fuzz::trace;

using zel::fuzz::ScriptReader;
using zel::fuzz::Step;
using zel::host::KnownEffect;
using zel::host::PluginInstance;
using zel::host::PluginLibrary;

constexpr unsigned char kUntouchedByte = 0xA5;
constexpr int kTextGuard = 16;
constexpr int kSampleGuard = 8;
constexpr float kOutputGuard = 1.2345e-20f;
// Frames one script may process in all, so that a run stays short.
constexpr int64_t kFramesPerScript = 1 << 19;
// The sample rates within which the level and recovery checks hold.
constexpr float kLowestOrdinaryRate = 1000.0f;
constexpr float kHighestOrdinaryRate = 1.0e6f;

struct Checks {
  bool texts = true;
  bool guards = true;
  bool finite = true;
  bool recovery = true;
};

Checks checks;
std::shared_ptr<PluginLibrary> library;

// What this fuzzer knows of our effects beyond their declarations: the parameter that carries no
// normalised value (Filtrix's version, Pulsegate's tempo in thousandths of a BPM), for which any
// value counts as within range, and for how many frames of the entry that took it an input
// sample may be heard.
struct EffectTraits {
  int32_t unnormalisedParameter = -1;
  int64_t inputMemory = 0;
};

EffectTraits traitsOf(int32_t uniqueID) {
  if (uniqueID == zel::fourCharacters('F', 't', 'r', 'x')) return {28, 0};
  if (uniqueID == zel::fourCharacters('P', 'l', 's', 'G')) return {8, 0};
  // Panswirl's ring holds a second of input (44101 samples); a sample may be read until the entry
  // that wrote it has gone round the ring (each entry has a write position of its own).
  if (uniqueID == zel::fourCharacters('D', 'A', 'C', '1')) return {-1, 44101};
  return {};
}

float valueOf(uint8_t kind, uint32_t payload) {
  const int k = kind % static_cast<int>(zel::fuzz::ValueKind::kCount);
  if (k < static_cast<int>(zel::fuzz::ValueKind::kCommon)) return static_cast<float>(payload % 65536u) / 65535.0f;
  if (k == static_cast<int>(zel::fuzz::ValueKind::kCommon)) {
    static const float kCommon[] = {0.0f, 1.0f, 0.5f, -0.0f, 0.25f, 0.75f, 1e-45f};
    return kCommon[payload % std::size(kCommon)];
  }
  if (k < static_cast<int>(zel::fuzz::ValueKind::kRawBits))
    return zel::fuzz::kSpecialValues[payload % std::size(zel::fuzz::kSpecialValues)];
  if (k == static_cast<int>(zel::fuzz::ValueKind::kRawBits)) {
    float value;
    std::memcpy(&value, &payload, sizeof value);
    return value;
  }
  if (k == static_cast<int>(zel::fuzz::ValueKind::kUnitRaw))
    return static_cast<float>(static_cast<double>(payload) * 0x1p-32);
  return static_cast<float>(payload % 1001u) / 1000.0f;
}

float rateOf(uint8_t kind, uint32_t payload) {
  switch (static_cast<zel::fuzz::RateKind>(kind % static_cast<uint8_t>(zel::fuzz::RateKind::kCount))) {
    case zel::fuzz::RateKind::kSpecial:
      return zel::fuzz::kSpecialValues[payload % std::size(zel::fuzz::kSpecialValues)];
    case zel::fuzz::RateKind::kRawBits: {
      float value;
      std::memcpy(&value, &payload, sizeof value);
      return value;
    }
    case zel::fuzz::RateKind::kWholeHertz:
      return static_cast<float>(payload % 400000u);
    default:
      return zel::fuzz::kCommonRates[payload % std::size(zel::fuzz::kCommonRates)];
  }
}

int32_t indexOf(uint8_t choice, int32_t count) {
  if (choice < zel::fuzz::kOutsideIndexFrom && count > 0) return choice % count;
  const int32_t outside[] = {-1,
                             count,
                             count + 1,
                             27,
                             1000,
                             1001,
                             3100,
                             std::numeric_limits<int32_t>::max(),
                             std::numeric_limits<int32_t>::min()};
  return outside[choice % std::size(outside)];
}

// One instance and what the host knows of it.
class Session {
 public:
  Session() { create(); }
  ~Session() {
    if (instance_) close();
  }

  void play(ScriptReader& script) {
    while (!script.atEnd()) {
      const auto step = static_cast<Step>(script.byte() % static_cast<uint8_t>(Step::kCount));
      switch (step) {
        case Step::kSetParameter:
          setParameter(script);
          break;
        case Step::kGetParameter:
          getParameter(script);
          break;
        case Step::kText:
          text(script);
          break;
        case Step::kSetProgram:
          setProgram(script);
          break;
        case Step::kSetProgramName:
          setProgramName(script);
          break;
        case Step::kProcess:
          process(script);
          break;
        case Step::kSuspendResume:
          suspendResume(script);
          break;
        case Step::kSampleRate:
          sampleRate(script);
          break;
        case Step::kBlockSize:
          blockSize(script);
          break;
        case Step::kOtherRequest:
          otherRequest(script);
          break;
        case Step::kRecreate:
          recreate();
          break;
        case Step::kCount:
          break;
      }
    }
  }

 private:
  void create() {
    trace("main");
    try {
      instance_ = PluginInstance::create(library);
    } catch (const zel::host::HostError& error) {
      finding(std::string("no instance: ") + error.what());
    }
    effect_ = &zel::host::knownEffect(instance_->record().uniqueID);
    traits_ = traitsOf(instance_->record().uniqueID);
    programs_ = std::max(1, instance_->programCount());
    parameters_ = instance_->parameterCount();
    outOfRange_.assign(static_cast<size_t>(programs_) * static_cast<size_t>(std::max(0, parameters_)), false);
    program_ = instance_->program();
    if (program_ < 0 || program_ >= programs_) program_ = 0;
    everUnordinary_ = false;
    rateTainted_ = false;
    cleanBlocks_ = 0;
    inputHeard_ = {0, 0};
    instance_->setSampleRate(44100.0f);
    instance_->setBlockSize(512);
    instance_->resume();
  }

  void close() {
    trace("close");
    instance_.reset();
  }

  void recreate() {
    close();
    create();
  }

  // Something that may have put the effect's state out of the ordinary: the recovery check waits
  // for the next block after it.
  void unordinary() {
    everUnordinary_ = true;
    cleanBlocks_ = 0;
  }

  // Where outOfRange_ keeps a parameter of a program.
  size_t slot(int32_t program, int32_t parameter) const {
    return static_cast<size_t>(program) * static_cast<size_t>(parameters_) + static_cast<size_t>(parameter);
  }

  bool parametersInRange() const {
    for (int32_t p = 0; p < parameters_; ++p)
      if (outOfRange_[slot(program_, p)]) return false;
    return true;
  }

  void setParameter(ScriptReader& script) {
    const int32_t index = indexOf(script.byte(), parameters_);
    const uint8_t kind = script.byte();
    const float value = valueOf(kind, script.unsigned32());
    trace("setParameter(%d, %s)", index, describe(value).c_str());
    instance_->setParameter(index, value);
    if (index < 0 || index >= parameters_) return;
    const bool inRange = index == traits_.unnormalisedParameter || (value >= 0.0f && value <= 1.0f);
    outOfRange_[slot(program_, index)] = !inRange;
    if (!inRange) unordinary();
  }

  void getParameter(ScriptReader& script) {
    const int32_t index = indexOf(script.byte(), parameters_);
    const float first = instance_->getParameter(index);
    const float again = instance_->getParameter(index);
    trace("getParameter(%d) = %s", index, describe(first).c_str());
    if (checks.texts && std::bit_cast<uint32_t>(first) != std::bit_cast<uint32_t>(again))
      finding("getParameter(" + std::to_string(index) + ") reads " + describe(first) + ", then " + describe(again));
  }

  void text(ScriptReader& script) {
    const auto kind =
        static_cast<zel::fuzz::TextKind>(script.byte() % static_cast<uint8_t>(zel::fuzz::TextKind::kCount));
    const int32_t index = indexOf(script.byte(), parameters_);
    int32_t opcode = zel::kRequestParameterDisplay;
    int32_t length = effect_->displayLength;
    const char* what = "display text";
    switch (kind) {
      case zel::fuzz::TextKind::kName:
        opcode = zel::kRequestParameterName;
        length = effect_->parameterNameLength;
        what = "name";
        break;
      case zel::fuzz::TextKind::kLabel:
        opcode = zel::kRequestParameterLabel;
        length = effect_->labelLength;
        what = "label";
        break;
      case zel::fuzz::TextKind::kProgramName:
        opcode = zel::kRequestGetProgramName;
        length = effect_->programNameLength;
        what = "program name";
        break;
      case zel::fuzz::TextKind::kNullPointer: {
        for (int32_t request : {zel::kRequestSetProgramName, zel::kRequestGetProgramName, zel::kRequestParameterLabel,
                                zel::kRequestParameterDisplay, zel::kRequestParameterName, zel::kRequestEditorRect}) {
          const int32_t answer = instance_->dispatch(request, index, 0, nullptr);
          if (checks.texts && answer != 0)
            finding("request " + std::to_string(request) + " with a null pointer answered " + std::to_string(answer));
        }
        trace("requests 4 to 8 and 13 with a null pointer, index %d", index);
        return;
      }
      default:
        break;
    }
    const size_t size = static_cast<size_t>(length) + 1;
    // The buffer on the heap with nothing after the guard, so that AddressSanitizer sees a write
    // past the guard too.
    std::vector<unsigned char> buffer(size + kTextGuard, kUntouchedByte);
    instance_->dispatch(opcode, index, 0, buffer.data());
    const std::string where = std::string("the ") + what + " of parameter " + std::to_string(index);
    bool touched = false;
    for (size_t i = 0; i < size; ++i) touched = touched || buffer[i] != kUntouchedByte;
    for (size_t i = size; i < buffer.size(); ++i)
      if (checks.texts && buffer[i] != kUntouchedByte)
        finding(where + " was written past its " + std::to_string(size) + "-byte buffer (byte " +
                std::to_string(i + 1) + ")");
    if (!touched) {
      trace("%s: untouched", where.c_str());
      return;
    }
    const void* end = std::memchr(buffer.data(), 0, size);
    if (end == nullptr) {
      if (checks.texts) finding(where + " is not terminated within its " + std::to_string(size) + "-byte buffer");
      return;
    }
    const std::string written(reinterpret_cast<const char*>(buffer.data()));
    trace("%s: \"%s\"", where.c_str(), written.c_str());
    for (unsigned char c : written)
      if (checks.texts && c < 0x20) finding(where + " holds the control byte " + std::to_string(c));
  }

  void setProgram(ScriptReader& script) {
    const auto program = static_cast<int16_t>(script.unsigned16());
    // Mostly programs that exist.
    const int32_t value = program >= 0 ? program % (programs_ + 2) : program;
    trace("setProgram(%d)", value);
    instance_->setProgram(value);
    if (value >= 0 && value < instance_->programCount()) program_ = value;
  }

  void setProgramName(ScriptReader& script) {
    const int length = script.byte();
    std::vector<char> name;
    // Any bytes but control bytes, which no host puts in a name.
    for (int i = 0; i < length; ++i) {
      const uint8_t c = script.byte();
      name.push_back(static_cast<char>(c < 0x20 ? c + 0x20 : c));
    }
    name.push_back('\0');
    // Bytes after the terminator that are not part of the name, as a host's buffer may have.
    name.insert(name.end(), 32, static_cast<char>(kUntouchedByte));
    trace("setProgramName(%d characters)", length);
    instance_->dispatch(zel::kRequestSetProgramName, 0, 0, name.data());
  }

  void suspendResume(ScriptReader& script) {
    const uint8_t value = script.byte();
    trace(value ? "resume" : "suspend");
    instance_->dispatch(zel::kRequestSuspendResume, 0, value);
  }

  void sampleRate(ScriptReader& script) {
    const uint8_t kind = script.byte();
    const float rate = rateOf(kind, script.unsigned32());
    trace("setSampleRate(%s)", describe(rate).c_str());
    instance_->setSampleRate(rate);
    // A rate that is no positive finite number is no rate at all: the effect keeps its previous
    // one. Another rate outside the ordinary ones leaves the checks nothing to hold to for the
    // rest of the instance.
    if (!(rate > 0.0f && std::isfinite(rate))) {
      unordinary();
    } else if (rate < kLowestOrdinaryRate || rate > kHighestOrdinaryRate) {
      unordinary();
      rateTainted_ = true;
    }
  }

  void blockSize(ScriptReader& script) {
    const int32_t frames = script.signed32();
    trace("setBlockSize(%d)", frames);
    instance_->setBlockSize(frames);
  }

  void otherRequest(ScriptReader& script) {
    const int32_t opcode = zel::fuzz::kOtherRequests[script.byte() % std::size(zel::fuzz::kOtherRequests)];
    const int32_t index = script.signed32();
    const int32_t value = script.signed32();
    const bool withRect = (script.byte() & 1) != 0;
    ERect* rect = nullptr;
    trace("request %d, index %d, value %d%s", opcode, index, value, withRect ? ", a rectangle's address" : "");
    const int32_t answer = instance_->dispatch(opcode, index, value, withRect ? &rect : nullptr);
    // A host reads the rectangle the editor returns (a volatile copy, which no optimisation leaves
    // out): AddressSanitizer sees one that points nowhere.
    if (opcode == zel::kRequestEditorRect && withRect && answer != 0 && rect != nullptr) {
      volatile int16_t width = static_cast<int16_t>(rect->right - rect->left);
      trace("the editor's rectangle: %d wide", static_cast<int>(width));
    }
  }

  void process(ScriptReader& script) {
    const uint8_t flags = script.byte();
    const uint8_t mode = script.byte();
    const uint32_t amount = script.unsigned16();
    int64_t frames = 0;
    switch (mode % 4) {
      case 0:
        frames = amount % (zel::fuzz::kMaximumFrames + 1);
        break;
      case 1:
        frames = amount % 17;
        break;
      case 2:
        frames = zel::fuzz::kCommonFrames[amount % std::size(zel::fuzz::kCommonFrames)];
        break;
      default:
        frames = amount % 257;
        break;
    }
    frames = std::min(frames, framesLeft_);
    framesLeft_ -= frames;
    const auto signal = static_cast<zel::fuzz::Signal>(script.byte() % static_cast<uint8_t>(zel::fuzz::Signal::kCount));
    const uint32_t seed = script.unsigned32();
    const int specials = script.byte() % (zel::fuzz::kMaximumSpecials + 1);
    std::vector<std::pair<uint32_t, float>> placed;
    for (int i = 0; i < specials; ++i) {
      const uint32_t position = script.unsigned16();
      const float sample = zel::fuzz::kSpecialSamples[script.byte() % std::size(zel::fuzz::kSpecialSamples)];
      placed.emplace_back(position, sample);
    }
    const int32_t n = static_cast<int32_t>(frames);
    const bool replacing =
        (flags & zel::fuzz::kReplacing) != 0 && (instance_->record().capabilityFlags & zel::kCanProcessReplacing);

    // Inputs in buffers of exactly the frames (AddressSanitizer sees any read outside), outputs
    // with guard samples around the frames.
    const int inputs = std::max(0, instance_->numInputs());
    const int outputs = std::max(0, instance_->numOutputs());
    std::vector<std::vector<float>> in(static_cast<size_t>(inputs), std::vector<float>(static_cast<size_t>(n)));
    for (int c = 0; c < inputs; ++c) fill(in[static_cast<size_t>(c)], signal, seed + static_cast<uint32_t>(c), placed);
    const std::vector<std::vector<float>> sent = in;
    std::vector<float*> inPointers;
    for (int c = 0; c < inputs; ++c)
      inPointers.push_back((flags & zel::fuzz::kSameInputs) ? in[0].data() : in[static_cast<size_t>(c)].data());
    inPointers.push_back(nullptr);
    std::vector<std::vector<float>> out(static_cast<size_t>(outputs),
                                        std::vector<float>(static_cast<size_t>(n + 2 * kSampleGuard), kOutputGuard));
    std::vector<float*> outPointers;
    for (int c = 0; c < outputs; ++c) {
      float* frame0 = out[static_cast<size_t>(c)].data() + kSampleGuard;
      // process adds to what the outputs hold: zeros here.
      std::fill(frame0, frame0 + n, replacing ? kOutputGuard : 0.0f);
      outPointers.push_back(frame0);
    }
    outPointers.push_back(nullptr);

    bool ordinaryInput = true;
    int32_t lastUnordinary = -1;
    for (int c = 0; c < inputs; ++c)
      for (int32_t i = 0; i < n; ++i)
        if (!ordinarySample(inPointers[static_cast<size_t>(c)][i])) {
          ordinaryInput = false;
          lastUnordinary = std::max(lastUnordinary, i);
        }
    trace("%s, %d frames, signal %d, seed %u, %d specials%s", replacing ? "processReplacing" : "process", n,
          static_cast<int>(signal), seed, specials, ordinaryInput ? "" : " (input outside -1..1)");

    if (replacing)
      instance_->processReplacing(inPointers.data(), outPointers.data(), n);
    else
      instance_->process(inPointers.data(), outPointers.data(), n);

    const std::string block =
        std::string(replacing ? "processReplacing" : "process") + " of " + std::to_string(n) + " frames";
    if (checks.guards) {
      for (int c = 0; c < outputs; ++c) {
        const float* frames = outPointers[static_cast<size_t>(c)];
        for (int i = 1; i <= kSampleGuard; ++i)
          if (frames[-i] != kOutputGuard || frames[n + i - 1] != kOutputGuard)
            finding(block + " wrote outside the frames of output " + std::to_string(c));
      }
      for (int c = 0; c < outputs && replacing; ++c)
        for (int32_t i = 0; i < n; ++i)
          if (outPointers[static_cast<size_t>(c)][i] == kOutputGuard)
            finding(block + " left frame " + std::to_string(i) + " of output " + std::to_string(c) +
                    " unwritten, with capability bit 4 set");
      for (int c = 0; c < inputs && n > 0; ++c)
        if (std::memcmp(in[static_cast<size_t>(c)].data(), sent[static_cast<size_t>(c)].data(),
                        sizeof(float) * static_cast<size_t>(n)) != 0)
          finding(block + " wrote into input " + std::to_string(c));
    }
    if (n == 0) return;

    // Frames the entry must still process before the unordinary input it took may no longer be heard.
    const bool earlierInputHeard = inputHeard_[0] > 0 || inputHeard_[1] > 0;
    int64_t& heard = inputHeard_[replacing ? 1 : 0];
    heard = ordinaryInput ? std::max<int64_t>(0, heard - n) : traits_.inputMemory - (n - 1 - lastUnordinary);
    const bool ordinary = ordinaryInput && parametersInRange() && !rateTainted_;
    if (!ordinary) {
      unordinary();
      return;
    }
    check(outPointers, outputs, n, block, earlierInputHeard);
    cleanBlocks_ += 1;
  }

  // The checks of a block processed with ordinary input, values and rate.
  void check(const std::vector<float*>& outputs, int count, int32_t n, const std::string& block,
             bool earlierInputHeard) {
    if (!everUnordinary_) {
      if (!checks.finite) return;
      for (int c = 0; c < count; ++c)
        for (int32_t i = 0; i < n; ++i) {
          const float y = outputs[static_cast<size_t>(c)][i];
          if (!std::isfinite(y))
            finding(block + ", all input and values ordinary since main: output " + std::to_string(c) + " frame " +
                    std::to_string(i) + " is " + describe(y));
          if (std::fabs(y) > effect_->peakLimit)
            finding(block + ", all input and values ordinary since main: output " + std::to_string(c) + " frame " +
                    std::to_string(i) + " is " + describe(y) + ", beyond " + effect_->name + "'s limit of " +
                    describe(effect_->peakLimit) + " (" + effect_->peakReason + ")");
        }
      return;
    }
    if (!checks.recovery || earlierInputHeard) return;
    // The first ordinary block needs to end finite; every later one must be finite throughout.
    const int32_t from = cleanBlocks_ == 0 ? n - 1 : 0;
    for (int c = 0; c < count; ++c)
      for (int32_t i = from; i < n; ++i) {
        const float y = outputs[static_cast<size_t>(c)][i];
        if (!std::isfinite(y))
          finding(block + " with ordinary input and values, " + std::to_string(cleanBlocks_ + 1) +
                  (cleanBlocks_ == 0 ? " block" : " blocks") + " after the last unordinary one: output " +
                  std::to_string(c) + " frame " + std::to_string(i) + " is " + describe(y));
      }
  }

  void fill(std::vector<float>& samples, zel::fuzz::Signal signal, uint32_t seed,
            const std::vector<std::pair<uint32_t, float>>& placed) {
    Noise noise(seed);
    const size_t n = samples.size();
    switch (signal) {
      case zel::fuzz::Signal::kSilence:
        break;
      case zel::fuzz::Signal::kNoise:
        zel::fuzz::fillNoise(samples, noise);
        break;
      case zel::fuzz::Signal::kSine:
        zel::fuzz::fillSine(samples, seed);
        break;
      case zel::fuzz::Signal::kDC:
        zel::fuzz::fillDC(samples, seed);
        break;
      case zel::fuzz::Signal::kSubnormal:
        for (float& x : samples) x = noise.uniform() * 1e-39f;
        break;
      case zel::fuzz::Signal::kSquare: {
        const size_t period = seed % 64 + 1;
        for (size_t i = 0; i < n; ++i) samples[i] = (i / period) % 2 ? -1.0f : 1.0f;
        break;
      }
      case zel::fuzz::Signal::kRawBits:
        zel::fuzz::fillRawBits(samples, noise);
        break;
      case zel::fuzz::Signal::kImpulses: {
        const size_t spacing = seed % 4096 + 1;
        for (size_t i = 0; i < n; i += spacing) samples[i] = 1.0f;
        break;
      }
      case zel::fuzz::Signal::kCount:
        break;
    }
    if (n == 0) return;
    for (const auto& [position, sample] : placed) samples[position % n] = sample;
  }

  std::unique_ptr<PluginInstance> instance_;
  const KnownEffect* effect_ = nullptr;
  EffectTraits traits_;
  int32_t programs_ = 1;
  int32_t parameters_ = 0;
  int32_t program_ = 0;
  // Per program and parameter: the host's last value was outside 0..1.
  std::vector<bool> outOfRange_;
  bool everUnordinary_ = false;
  bool rateTainted_ = false;
  // Ordinary blocks since the last unordinary moment.
  int64_t cleanBlocks_ = 0;
  // Per entry (process, processReplacing): frames it must process before the last unordinary input
  // it took can no longer be heard.
  std::array<int64_t, 2> inputHeard_{};
  int64_t framesLeft_ = kFramesPerScript;
};

void chooseChecks() {
  zel::fuzz::startTracing();
  const char* chosen = std::getenv("ZEL_FUZZ_CHECKS");
  if (chosen == nullptr) return;
  const std::string list = std::string(",") + chosen + ",";
  const auto has = [&](const char* name) { return list.find(std::string(",") + name + ",") != std::string::npos; };
  checks = Checks{has("texts"), has("guards"), has("finite"), has("recovery")};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  chooseChecks();
  try {
    const char* other = std::getenv("ZEL_FUZZ_LIBRARY");
    library = PluginLibrary::open(other != nullptr ? other : ZEL_FUZZ_PLUGIN);
  } catch (const zel::host::HostError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScriptReader script(data, size);
  Session session;
  session.play(script);
  return 0;
}
