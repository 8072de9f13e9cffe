// The fuzz targets' input: a script of what a host does to one plug-in, as bytes. A script is a
// sequence of steps, each an operation byte followed by its arguments; any bytes are a script
// (the operation is the byte modulo the number of operations, and reads past the end give 0), so
// that the fuzzer's mutations stay meaningful. The seed writer composes scripts with ScriptWriter.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zel::fuzz {

enum class Step : uint8_t {
  kSetParameter,    // index, value
  kGetParameter,    // index
  kText,            // text kind, index
  kSetProgram,      // int16 program
  kSetProgramName,  // length byte, that many bytes
  kProcess,         // flags, frames, signal, signal seed, specials
  kSuspendResume,   // 0 suspends, anything else resumes
  kSampleRate,      // value (a rate)
  kBlockSize,       // int32
  kOtherRequest,    // request choice, int32 index, int32 value, pointer choice
  kRecreate,        // close (request 1) and a new instance from main
  kCount,
};

// Texts a step asks for, each into a buffer of the length the effect documents.
enum class TextKind : uint8_t { kName, kLabel, kDisplay, kProgramName, kNullPointer, kCount };

// How a value's four payload bytes are read (the kind byte modulo kCount). Most kinds give values
// within 0..1, as hosts mostly send.
enum class ValueKind : uint8_t {
  kUnitSteps = 0,     // 0..7: payload modulo 65536, over 65535: 0..1 with both ends
  kCommon = 8,        // one of 0, 1, 0.5, -0, 0.25, 0.75 and the smallest denormal
  kSpecial = 9,       // 9..11: one of the special values below
  kRawBits = 12,      // the payload's bits as a float: anything, NaN and infinities included
  kUnitRaw = 13,      // payload / 2^32: any float in 0..1
  kThousandths = 14,  // 14, 15: payload modulo 1001, over 1000
  kCount = 16,
};

// Values no host should send, and some it may.
inline constexpr float kSpecialValues[] = {
    __builtin_nanf(""),
    __builtin_inff(),
    -__builtin_inff(),
    1e30f,
    -1e30f,
    3.4e38f,
    -3.4e38f,
    2.0f,
    -1.0f,
    1e-45f,
    -1e-45f,
    1e-39f,
    2147483648.0f,
    -5.1e33f,
    0.1778279f,
    1.0000001f,
    -1e-7f,
    1e9f,
    -1e8f,
    110.0f,
    80000.0f,
    -1.0f / 9.0f,
    4.0f,
    -2.0f,
    1e6f,
    0.999999f,
    0.0f,
    44100.0f,
    -44100.0f,
    1.0f,
};

// How a sample rate's four payload bytes are read (the kind byte modulo kCount).
enum class RateKind : uint8_t {
  kCommon = 0,      // 0..4: one of kCommonRates
  kSpecial = 5,     // one of kSpecialValues
  kRawBits = 6,     // any float
  kWholeHertz = 7,  // payload modulo 400000: 0 .. 399999 Hz
  kCount = 8,
};
inline constexpr float kCommonRates[] = {44100.0f, 48000.0f, 96000.0f, 192000.0f, 22050.0f,
                                         88200.0f, 8000.0f,  11025.0f, 32000.0f};

// Block sizes (frames mode 2).
inline constexpr int32_t kCommonFrames[] = {0, 1, 2, 3, 7, 16, 64, 511, 512, 1024, 4096};
inline constexpr int32_t kMaximumFrames = 4096;

// The base signal of a block (the signal byte modulo kCount); the seed shapes it.
enum class Signal : uint8_t {
  kSilence,
  kNoise,      // uniform in -1..1
  kSine,       // 20 .. 20019 Hz at 44.1 kHz
  kDC,         // one value in -1..1
  kSubnormal,  // noise of about 1e-39, a decaying tail
  kSquare,     // +-1, a period of 1 .. 64 frames
  kRawBits,    // random bits as floats: mostly huge, some NaN
  kImpulses,   // 1.0 every 1 .. 4096 frames
  kCount,
};

// Samples a block's specials put at their positions (the index byte modulo the count).
inline constexpr float kSpecialSamples[] = {
    __builtin_nanf(""),
    __builtin_inff(),
    -__builtin_inff(),
    1e30f,
    -1e30f,
    3.4e38f,
    1e-39f,
    -1e-45f,
    1.0f,
    -1.0f,
    0.0f,
    2.0f,
    -1.5f,
};
inline constexpr int kMaximumSpecials = 8;

// Process flags.
inline constexpr uint8_t kReplacing = 1;   // processReplacing, else process into zeroed outputs
inline constexpr uint8_t kSameInputs = 2;  // one buffer on every input

// Indices: a byte below kOutsideIndexFrom is taken modulo the parameter count; the rest pick one of
// the indices outside the set.
inline constexpr uint8_t kOutsideIndexFrom = 224;

// Requests of the "other request" step (its choice byte modulo the count): every request a host
// may send without a window, with the step's index, value and pointer.
inline constexpr int32_t kOtherRequests[] = {0,  3,  9,  11, 12,   13,         15,
                                             18, 19, 20, 21, 22,   23,         24,
                                             25, 26, 27, 28, 29,   30,         31,
                                             32, 33, 34, 35, 36,   37,         38,
                                             39, 40, -1, -2, 1000, 0x7FFFFFFF, -2147483647 - 1};

// Composes a script.
class ScriptWriter {
 public:
  ScriptWriter& setParameter(uint8_t index, float value) {
    step(Step::kSetParameter);
    bytes_.push_back(index);
    rawValue(value);
    return *this;
  }
  ScriptWriter& getParameter(uint8_t index) {
    step(Step::kGetParameter);
    bytes_.push_back(index);
    return *this;
  }
  ScriptWriter& text(TextKind kind, uint8_t index) {
    step(Step::kText);
    bytes_.push_back(static_cast<uint8_t>(kind));
    bytes_.push_back(index);
    return *this;
  }
  ScriptWriter& setProgram(int16_t program) {
    step(Step::kSetProgram);
    append(static_cast<uint16_t>(program), 2);
    return *this;
  }
  ScriptWriter& setProgramName(const std::string& name) {
    step(Step::kSetProgramName);
    bytes_.push_back(static_cast<uint8_t>(name.size()));
    bytes_.insert(bytes_.end(), name.begin(), name.end());
    return *this;
  }
  // A block of `frames` (at most kMaximumFrames) of the signal, with special samples at positions.
  ScriptWriter& process(bool replacing, int32_t frames, Signal signal, uint32_t seed,
                        const std::vector<std::pair<uint16_t, uint8_t>>& specials = {}) {
    step(Step::kProcess);
    bytes_.push_back(replacing ? kReplacing : 0);
    bytes_.push_back(0);  // frames mode 0: the count itself
    append(static_cast<uint32_t>(frames), 2);
    bytes_.push_back(static_cast<uint8_t>(signal));
    append(seed, 4);
    bytes_.push_back(static_cast<uint8_t>(specials.size()));
    for (const auto& [position, sample] : specials) {
      append(position, 2);
      bytes_.push_back(sample);
    }
    return *this;
  }
  ScriptWriter& suspend() {
    step(Step::kSuspendResume);
    bytes_.push_back(0);
    return *this;
  }
  ScriptWriter& resume() {
    step(Step::kSuspendResume);
    bytes_.push_back(1);
    return *this;
  }
  ScriptWriter& sampleRate(float rate) {
    step(Step::kSampleRate);
    bytes_.push_back(static_cast<uint8_t>(RateKind::kRawBits));
    rawBits(rate);
    return *this;
  }
  ScriptWriter& recreate() {
    step(Step::kRecreate);
    return *this;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void step(Step s) { bytes_.push_back(static_cast<uint8_t>(s)); }
  void append(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  void rawValue(float value) {
    bytes_.push_back(static_cast<uint8_t>(ValueKind::kRawBits));
    rawBits(value);
  }
  void rawBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    append(bits, 4);
  }
  std::vector<uint8_t> bytes_;
};

// Reads a script front to back; past its end every read returns 0.
class ScriptReader {
 public:
  ScriptReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool atEnd() const { return position_ >= size_; }
  uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }
  uint32_t unsigned16() { return static_cast<uint32_t>(byte()) | static_cast<uint32_t>(byte()) << 8; }
  uint32_t unsigned32() { return unsigned16() | unsigned16() << 16; }
  int32_t signed32() { return static_cast<int32_t>(unsigned32()); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

}  // namespace zel::fuzz
