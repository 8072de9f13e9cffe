// The LV2 fuzz target's input: a script of what an LV2 host does to one of the bundles, as bytes,
// read like the record's scripts (host_script.h: any bytes are a script, the step is a byte
// modulo the count, reads past the end give 0). The first byte picks the bundle; the seed writer
// composes scripts with Lv2ScriptWriter.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/fuzz/host_script.h"

namespace zel::fuzz::lv2 {

enum class Step : uint8_t {
  kInstantiate,  // a new instance: rate kind, rate payload (8), feature bits, options
  kConnect,      // port, target, source (an input's buffer for an output in place)
  kConnectAll,   // every port to a buffer of the host's
  kControl,      // control input, value kind, payload (4)
  kTime,         // the next block's time port: event count, events, spoiling, its amount (2)
  kNotifyRoom,   // room choice, payload (2): what the host gives the notification port
  kRun,          // frames mode, amount (2), signal, seed (4)
  kActivate,
  kDeactivate,
  kCleanup,  // the next step that needs an instance makes one as the last kInstantiate said
  kUi,       // the editor's UI with the features of the bits, instantiated and cleaned up
  kCount,
};

// Features of an instantiation (bits of its feature byte).
inline constexpr uint8_t kGiveMap = 1;          // urid:map
inline constexpr uint8_t kMapWithoutData = 2;   // ... whose data is null
inline constexpr uint8_t kGiveOptions = 4;      // options:options, with the options that follow
inline constexpr uint8_t kOptionsNull = 8;      // ... whose data is null
inline constexpr uint8_t kGiveBounded = 16;     // buf-size:boundedBlockLength
inline constexpr uint8_t kGiveUnknown = 32;     // a feature the bridge does not know
inline constexpr uint8_t kNoFeatureArray = 64;  // a null feature array: nothing at all
inline constexpr uint8_t kOrdinaryFeatures = kGiveMap | kGiveOptions | kGiveBounded;

// An option (count byte modulo kMostOptions + 1, then per option: key, type, size, value kind,
// value (4)). The key, type and size bytes are taken modulo their choices.
inline constexpr int kMostOptions = 6;
enum class OptionKey : uint8_t { kMaxBlock, kNominalBlock, kMinBlock, kSequenceSize, kSampleRate, kUnknown, kCount };
enum class OptionType : uint8_t { kInt, kLong, kFloat, kDouble, kNone, kCount };
enum class OptionSize : uint8_t { kOfType, kZero, kFour, kEight, kThree, kCount };
// Value kinds: below kRawValue one of kOptionValues, else the payload as it is; a kind of
// kNullValue gives a null value pointer.
inline constexpr uint8_t kRawValue = 12;
inline constexpr uint8_t kNullValue = 15;
inline constexpr uint8_t kOptionValueKinds = 16;
inline constexpr int32_t kOptionValues[] = {0,    1,    -1,    64,      256,        512,
                                            4096, 8192, 65536, 1 << 30, 2147483647, -2147483647 - 1};

// Sample rates (rate kind modulo the count; payload 8 bytes).
enum class RateKind : uint8_t { kCommon, kSpecial, kRawBits, kCount };
inline constexpr double kCommonRates[] = {44100.0, 48000.0, 96000.0, 22050.0, 192000.0, 8000.0};
inline constexpr double kSpecialRates[] = {0.0,
                                           -44100.0,
                                           1.0,
                                           999.0,
                                           1e6,
                                           1e7,
                                           1e300,
                                           -1e300,
                                           1e-300,
                                           4.9e-324,
                                           __builtin_nan(""),
                                           __builtin_inf(),
                                           -__builtin_inf()};

// Connection targets (target byte modulo the count).
enum class Target : uint8_t { kNull, kBuffer, kInPlace, kCount };

// Control values (kind byte modulo the count; payload 4 bytes).
enum class ControlKind : uint8_t {
  kWithin,  // 0..3: payload / 2^32 of the way from the minimum to the maximum
  kMinimum = 4,
  kMaximum,
  kDefault,
  kSpecial,  // one of kSpecialValues (host_script.h)
  kRawBits,  // the payload's bits
  kCount,
};

// Time events: per event frame (2, signed), atom type, object type, property count (modulo
// kMostProperties + 1), then per property key, value type, value (8).
inline constexpr int kMostEvents = 8;
inline constexpr int kMostProperties = 3;
enum class EventAtom : uint8_t { kObject, kBlank, kFloat, kChunk, kCount };
enum class ObjectType : uint8_t { kPosition, kPatchSet, kNone, kCount };
enum class PropertyKey : uint8_t { kBeatsPerMinute, kSpeed, kBar, kNone, kCount };
enum class ValueType : uint8_t { kFloat, kDouble, kInt, kLong, kString, kObject, kCount };
// Value kinds: the low byte of the value below kRawTempo picks one of kTempos; else its bits.
inline constexpr uint8_t kRawTempo = 200;
inline constexpr double kTempos[] = {120.0,          140.0, 97.26,  0.0,     -1.0,
                                     1e30,           1e300, 9999.0, 10001.0, 50.0,
                                     250.0,          30.0,  300.0,  0.001,   __builtin_nan(""),
                                     __builtin_inf()};
// What is done to the forged sequence (spoiling byte modulo the count; amount 2 bytes).
enum class Spoil : uint8_t {
  kNone,
  kCutSequence,     // the sequence's size less the amount (its last bytes no longer in the buffer)
  kLongerEvent,     // an event's body claims the amount more
  kLongerProperty,  // a property's value claims the amount more
  kOtherType,       // the sequence's type is a chunk
  kBeatTime,        // the events are in beats
  kCount,
};

// Notification port room (choice byte modulo the count of kRooms + 1; the last takes the
// payload modulo 4096).
inline constexpr uint32_t kRooms[] = {0, 4, 8, 15, 16, 17, 40, 64, 100, 8192};

// Run frames (mode byte modulo 6): 0, 1, the host's bound (4096 without one), the bound less
// one, the amount modulo the limit + 1, the limit. The limit is the bound the host gave, else
// kMostFrames: beyond the bridge's default block.
inline constexpr int64_t kMostFrames = 3 * 4096 + 100;

// The audio of a block (signal byte modulo the count).
enum class Lv2Signal : uint8_t { kSilence, kNoise, kSine, kDC, kRawBits, kNoiseWithSpecials, kCount };

// Composes a script.
class Lv2ScriptWriter {
 public:
  explicit Lv2ScriptWriter(uint8_t bundle) { bytes_.push_back(bundle); }

  struct Option {
    OptionKey key;
    OptionType type;
    OptionSize size;
    uint8_t valueKind;  // below kRawValue: an index into kOptionValues
    int32_t raw = 0;
  };
  Lv2ScriptWriter& instantiate(double rate, uint8_t features, const std::vector<Option>& options) {
    step(Step::kInstantiate);
    bytes_.push_back(static_cast<uint8_t>(RateKind::kRawBits));
    uint64_t bits;
    std::memcpy(&bits, &rate, sizeof bits);
    append(bits, 8);
    bytes_.push_back(features);
    bytes_.push_back(static_cast<uint8_t>(options.size()));
    for (const Option& option : options) {
      bytes_.push_back(static_cast<uint8_t>(option.key));
      bytes_.push_back(static_cast<uint8_t>(option.type));
      bytes_.push_back(static_cast<uint8_t>(option.size));
      bytes_.push_back(option.valueKind);
      append(static_cast<uint32_t>(option.raw), 4);
    }
    return *this;
  }
  // The ordinary instantiation: 44100 Hz, a map, the options of a longest and usual block.
  Lv2ScriptWriter& instantiate(uint8_t blockValue = 5 /* 512 */) {
    return instantiate(44100.0, kOrdinaryFeatures,
                       {{OptionKey::kMaxBlock, OptionType::kInt, OptionSize::kOfType, blockValue},
                        {OptionKey::kNominalBlock, OptionType::kInt, OptionSize::kOfType, blockValue}});
  }
  Lv2ScriptWriter& connect(uint8_t port, Target target, uint8_t source = 0) {
    step(Step::kConnect);
    bytes_.push_back(port);
    bytes_.push_back(static_cast<uint8_t>(target));
    bytes_.push_back(source);
    return *this;
  }
  Lv2ScriptWriter& connectAll() { return step(Step::kConnectAll); }
  Lv2ScriptWriter& control(uint8_t index, ControlKind kind, uint32_t payload = 0) {
    step(Step::kControl);
    bytes_.push_back(index);
    bytes_.push_back(static_cast<uint8_t>(kind));
    append(payload, 4);
    return *this;
  }
  Lv2ScriptWriter& rawControl(uint8_t index, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return control(index, ControlKind::kRawBits, bits);
  }

  struct Property {
    PropertyKey key;
    ValueType type;
    uint8_t tempo;  // below kRawTempo: an index into kTempos
    uint64_t raw = 0;
  };
  struct Event {
    int16_t frame;
    EventAtom atom;
    ObjectType type;
    std::vector<Property> properties;
  };
  Lv2ScriptWriter& time(const std::vector<Event>& events, Spoil spoil = Spoil::kNone, uint16_t amount = 0) {
    step(Step::kTime);
    bytes_.push_back(static_cast<uint8_t>(events.size()));
    for (const Event& event : events) {
      append(static_cast<uint16_t>(event.frame), 2);
      bytes_.push_back(static_cast<uint8_t>(event.atom));
      bytes_.push_back(static_cast<uint8_t>(event.type));
      bytes_.push_back(static_cast<uint8_t>(event.properties.size()));
      for (const Property& property : event.properties) {
        bytes_.push_back(static_cast<uint8_t>(property.key));
        bytes_.push_back(static_cast<uint8_t>(property.type));
        append(property.tempo < kRawTempo ? property.tempo : property.raw, 8);
      }
    }
    bytes_.push_back(static_cast<uint8_t>(spoil));
    append(amount, 2);
    return *this;
  }
  // A time:Position at the frame with one tempo, a float of kTempos[tempo].
  static Event position(int16_t frame, uint8_t tempo) {
    return {
        frame, EventAtom::kObject, ObjectType::kPosition, {{PropertyKey::kBeatsPerMinute, ValueType::kFloat, tempo}}};
  }
  Lv2ScriptWriter& notifyRoom(uint8_t choice, uint16_t payload = 0) {
    step(Step::kNotifyRoom);
    bytes_.push_back(choice);
    append(payload, 2);
    return *this;
  }
  // A block of the mode's frames (mode 4 takes the amount).
  Lv2ScriptWriter& run(uint8_t mode, uint16_t amount, Lv2Signal signal, uint32_t seed) {
    step(Step::kRun);
    bytes_.push_back(mode);
    append(amount, 2);
    bytes_.push_back(static_cast<uint8_t>(signal));
    append(seed, 4);
    return *this;
  }
  Lv2ScriptWriter& activate() { return step(Step::kActivate); }
  Lv2ScriptWriter& deactivate() { return step(Step::kDeactivate); }
  Lv2ScriptWriter& cleanup() { return step(Step::kCleanup); }
  // The UI with the features of the bits: 1 the parent window, 2 instance-access, 4 data-access,
  // 8 resize.
  Lv2ScriptWriter& ui(uint8_t features) {
    step(Step::kUi);
    bytes_.push_back(features);
    return *this;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  Lv2ScriptWriter& step(Step s) {
    bytes_.push_back(static_cast<uint8_t>(s));
    return *this;
  }
  void append(uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace zel::fuzz::lv2
