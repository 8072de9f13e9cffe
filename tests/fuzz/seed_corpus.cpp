// Writes the fuzz targets' seed corpus: for each plug-in, scripts (host_script.h) of what a host
// does in ordinary use and of the hostile moments the fuzzer should start from, among them every
// fault the fuzzer was made for, and the same for the LV2 target's bundles (lv2_script.h). The
// corpus is committed in tests/fuzz/corpus/<plug-in>/ and tests/fuzz/corpus/lv2/; run
// `fuzz_seeds tests/fuzz/corpus` after a change of a script format.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "filtrix/filtrix_parameter_index.h"
#include "panswirl/panswirl_parameter_index.h"
#include "pulsegate/pulsegate_parameter_index.h"
#include "ringwarp/ringwarp_parameter_index.h"
#include "tests/fuzz/host_script.h"
#include "tests/fuzz/lv2_script.h"

namespace {

namespace fs = std::filesystem;
using zel::fuzz::ScriptWriter;
using zel::fuzz::Signal;
using zel::fuzz::TextKind;

struct Plugin {
  const char* name;
  uint8_t parameters;
};

constexpr Plugin kPlugins[] = {{"panswirl", panswirl::kParameterCount},
                               {"filtrix", filtrix::kParameterCount},
                               {"ringwarp", ringwarp::kParameterCount},
                               {"pulsegate", pulsegate::kParameterCount}};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();
// Values outside 0..1 that the faults were found with.
const float kOutside[] = {kNaN, kInfinity, -kInfinity, 2.0f, -1.0f, 1e30f, -1e30f, 2147483648.0f, -3.4e38f, -5.1e33f};

// Ordinary use: parameters within 0..1, a few blocks of each entry, every text.
ScriptWriter ordinaryUse(const Plugin& plugin) {
  ScriptWriter script;
  for (uint8_t p = 0; p < plugin.parameters; ++p)
    script.setParameter(p, static_cast<float>(p + 1) / (plugin.parameters + 1));
  for (int block = 0; block < 8; ++block)
    script.process(block % 2 == 0, 512, Signal::kNoise, static_cast<uint32_t>(block));
  for (uint8_t p = 0; p < plugin.parameters; ++p)
    for (TextKind kind : {TextKind::kName, TextKind::kLabel, TextKind::kDisplay}) script.text(kind, p);
  script.text(TextKind::kProgramName, 0).setProgram(1).process(true, 511, Signal::kSine, 440);
  return script;
}

// Every parameter at values outside 0..1, with its texts.
ScriptWriter textsAtOutsideValues(const Plugin& plugin) {
  ScriptWriter script;
  for (uint8_t p = 0; p < plugin.parameters; ++p) {
    for (float value : kOutside) {
      script.setParameter(p, value).text(TextKind::kDisplay, p);
    }
    script.text(TextKind::kName, p).text(TextKind::kLabel, p).setParameter(p, 0.5f);
  }
  script.text(TextKind::kNullPointer, 0).text(TextKind::kDisplay, 230).text(TextKind::kName, 231);
  return script;
}

// One NaN sample, then suspend, resume and a second of silence, then ordinary input; the same
// with an infinite and a huge sample.
ScriptWriter recoveryFromOneSample() {
  ScriptWriter script;
  script.process(true, 512, Signal::kNoise, 1);
  for (uint8_t sample : {0, 1, 4}) {  // NaN, infinity, 1e30
    script.process(true, 64, Signal::kNoise, 2, {{10, sample}});
    script.suspend().resume();
    for (int block = 0; block < 11; ++block) script.process(true, 4096, Signal::kSilence, 0);
    for (int block = 0; block < 4; ++block) script.process(block % 2 == 0, 512, Signal::kNoise, 3);
  }
  return script;
}

// Each parameter set outside 0..1 for a block, then back within it: the output must be finite
// again within the next block.
ScriptWriter recoveryFromOutsideValues(const Plugin& plugin) {
  ScriptWriter script;
  for (uint8_t p = 0; p < plugin.parameters; ++p) {
    for (float value : {kNaN, kInfinity, -kInfinity, 2.0f, 1e30f, -1e30f}) {
      script.setParameter(p, value).process(true, 256, Signal::kNoise, p);
      script.setParameter(p, p == 12 ? 0.1778279f : 0.5f);
      script.process(true, 256, Signal::kNoise, p + 1u).process(false, 256, Signal::kNoise, p + 2u);
    }
  }
  return script;
}

// Impossible sample rates with the settings sent while they hold, and a return to 44100 Hz with
// the same settings sent again.
ScriptWriter impossibleRates(const Plugin& plugin) {
  ScriptWriter script;
  script.process(true, 512, Signal::kNoise, 7);
  for (float rate : {0.0f, 1e-40f, kNaN, kInfinity, -kInfinity, -44100.0f}) {
    script.sampleRate(rate);
    for (uint8_t p = 0; p < plugin.parameters; ++p) script.setParameter(p, 0.5f);
    script.process(true, 512, Signal::kNoise, 8);
    script.sampleRate(44100.0f);
    for (uint8_t p = 0; p < plugin.parameters; ++p) script.setParameter(p, 0.5f);
    script.process(true, 512, Signal::kNoise, 9).process(true, 512, Signal::kNoise, 10);
  }
  return script;
}

// Programs beyond the bounds, long names, suspend and resume, odd block sizes, a new instance.
ScriptWriter programsAndLifecycle(const Plugin& plugin) {
  ScriptWriter script;
  const std::string longName(100, 'n');
  for (int program : {0, 1, 4, 5, 15, 16, -1, 1000}) {
    script.setProgram(static_cast<int16_t>(program)).setProgramName(longName).text(TextKind::kProgramName, 0);
    script.setParameter(static_cast<uint8_t>(program & 0x7F) % plugin.parameters, 0.25f);
    script.process(true, 7, Signal::kImpulses, 3);
  }
  script.suspend().process(false, 0, Signal::kNoise, 0).resume().process(true, 1, Signal::kNoise, 1);
  script.recreate().process(true, 4096, Signal::kSquare, 5).recreate().process(false, 3, Signal::kDC, 40000);
  return script;
}

// A decaying tail: input of about 1e-39, below the normal range of floats.
ScriptWriter subnormalInput() {
  ScriptWriter script;
  for (int block = 0; block < 16; ++block)
    script.process(block % 2 == 0, 1024, Signal::kSubnormal, static_cast<uint32_t>(block));
  return script;
}

// ---- The LV2 target's seeds (lv2_script.h) ----

using zel::fuzz::lv2::ControlKind;
using zel::fuzz::lv2::Lv2ScriptWriter;
using zel::fuzz::lv2::Lv2Signal;
using zel::fuzz::lv2::OptionKey;
using zel::fuzz::lv2::OptionSize;
using zel::fuzz::lv2::OptionType;
using zel::fuzz::lv2::Spoil;
using zel::fuzz::lv2::Target;
using Event = Lv2ScriptWriter::Event;
using Property = Lv2ScriptWriter::Property;

// The target's bundles in the order it finds them (their folders' names, sorted).
struct Bundle {
  const char* name;
  uint8_t index;
  bool tempo;  // it has a time port
};
constexpr Bundle kBundles[] = {
    {"filtrix", 0, true}, {"panswirl", 1, false}, {"pulsegate", 2, true}, {"ringwarp", 3, false}};
constexpr uint8_t kPulsegate = 2;
// Indices into kTempos (lv2_script.h).
constexpr uint8_t kTempo140 = 1, kTempo97 = 2, kTempo0 = 3, kTempoNegative = 4, kTempo1e30 = 5, kTempo1e300 = 6,
                  kTempo10001 = 8, kTempoNaN = 14, kTempoInfinite = 15;
// Indices into kOptionValues.
constexpr uint8_t kValue0 = 0, kValueMinus1 = 2, kValue256 = 4, kValue512 = 5, kValue4096 = 6, kValue8192 = 7,
                  kValueHuge = 9, kValueLargest = 10, kValueLowest = 11;
// Run modes: 0 frames, 1, the bound (4096 without one), the bound less one, the amount, the limit.
constexpr uint8_t kRunBound = 2, kRunAmount = 4, kRunLimit = 5;

// Ordinary use: every port connected, every control somewhere in its range, blocks of the bound
// with the host's tempo now and then, deactivation and a second activation.
Lv2ScriptWriter lv2OrdinaryUse(const Bundle& bundle) {
  Lv2ScriptWriter script(bundle.index);
  script.instantiate().connectAll();
  for (uint8_t control = 0; control < 40; ++control)
    script.control(control, ControlKind::kWithin, 0x9E3779B9u * (control + 1u));
  script.activate();
  for (int block = 0; block < 8; ++block) {
    if (bundle.tempo && block % 3 == 0)
      script.time({Lv2ScriptWriter::position(static_cast<int16_t>(block * 10), block == 0 ? kTempo140 : kTempo97)});
    script.control(static_cast<uint8_t>(block), ControlKind::kWithin, 0x12345678u * (block + 1u));
    script.run(kRunBound, 0, Lv2Signal::kNoise, static_cast<uint32_t>(block));
  }
  script.deactivate().activate().run(kRunAmount, 100, Lv2Signal::kSine, 440).deactivate().cleanup();
  return script;
}

// A careless host: no options, blocks beyond the bridge's default, of 0 and 1 frame, outputs in
// place on the inputs, control values of any float, notification ports of every room.
Lv2ScriptWriter lv2CarelessHost(const Bundle& bundle) {
  Lv2ScriptWriter script(bundle.index);
  script.instantiate(44100.0, zel::fuzz::lv2::kGiveMap, {}).connectAll().activate();
  script.run(kRunLimit, 0, Lv2Signal::kNoise, 1).run(0, 0, Lv2Signal::kNoise, 2).run(1, 0, Lv2Signal::kNoise, 3);
  for (uint8_t port = 0; port < 40; ++port) script.connect(port, Target::kInPlace, port);
  script.run(kRunBound, 0, Lv2Signal::kNoise, 4);
  for (uint8_t room = 0; room <= 10; ++room) script.notifyRoom(room, 3).run(kRunAmount, 64, Lv2Signal::kSine, room);
  const float kOdd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e30f,
                        3.4e38f};
  for (uint8_t control = 0; control < 40; ++control)
    script.rawControl(control, kOdd[control % 4]).run(kRunAmount, 300, Lv2Signal::kNoise, control);
  script.run(kRunLimit, 0, Lv2Signal::kNoiseWithSpecials, 5).run(kRunAmount, 77, Lv2Signal::kRawBits, 6);
  return script;
}

// Ports left unconnected, connected to null one after the other and to indices beyond the last.
Lv2ScriptWriter lv2PortsToNull(const Bundle& bundle) {
  Lv2ScriptWriter script(bundle.index);
  script.instantiate().activate().run(kRunBound, 0, Lv2Signal::kNoise, 1).connectAll();
  for (uint8_t port = 0; port < 40; ++port)
    script.connect(port, Target::kNull).run(kRunAmount, 200, Lv2Signal::kNoise, port);
  for (uint8_t port = 0; port < 40; ++port) script.connect(port, Target::kBuffer);
  script.run(kRunBound, 0, Lv2Signal::kSine, 9);
  return script;
}

// Hosts without urid:map, with a map of no data, with no features at all: the bridge refuses
// them; then one that gives the map.
Lv2ScriptWriter lv2NoUridMap() {
  Lv2ScriptWriter script(kPulsegate);
  using zel::fuzz::lv2::kGiveBounded;
  using zel::fuzz::lv2::kGiveMap;
  using zel::fuzz::lv2::kGiveOptions;
  using zel::fuzz::lv2::kMapWithoutData;
  using zel::fuzz::lv2::kNoFeatureArray;
  const std::vector<Lv2ScriptWriter::Option> bound = {
      {OptionKey::kMaxBlock, OptionType::kInt, OptionSize::kOfType, kValue512}};
  for (uint8_t features : {uint8_t(kGiveOptions | kGiveBounded), uint8_t(kGiveMap | kMapWithoutData | kGiveOptions),
                           uint8_t(kNoFeatureArray | kGiveMap), uint8_t(0)}) {
    script.instantiate(44100.0, features, bound).connectAll().activate();
    script.run(kRunBound, 0, Lv2Signal::kNoise, features).deactivate().cleanup();
  }
  script.instantiate().connectAll().run(kRunBound, 0, Lv2Signal::kNoise, 1);
  return script;
}

// Block lengths of every kind: a bound beyond what the bridge takes, a usual block only, of
// other types and sizes, null, negative, zero; each with blocks up to its bound.
Lv2ScriptWriter lv2OddBlockLengths() {
  Lv2ScriptWriter script(kPulsegate);
  const uint8_t kFeatures = zel::fuzz::lv2::kOrdinaryFeatures;
  using Option = Lv2ScriptWriter::Option;
  const std::vector<std::vector<Option>> kOptions = {
      {{OptionKey::kMaxBlock, OptionType::kInt, OptionSize::kOfType, kValueHuge}},
      {{OptionKey::kMaxBlock, OptionType::kInt, OptionSize::kOfType, kValueLargest}},
      {{OptionKey::kNominalBlock, OptionType::kInt, OptionSize::kOfType, kValue256}},
      {{OptionKey::kNominalBlock, OptionType::kInt, OptionSize::kOfType, kValue8192}},
      {{OptionKey::kMaxBlock, OptionType::kLong, OptionSize::kOfType, kValue4096}},
      {{OptionKey::kMaxBlock, OptionType::kFloat, OptionSize::kOfType, kValue256}},
      {{OptionKey::kMaxBlock, OptionType::kInt, OptionSize::kEight, kValue256}},
      {{OptionKey::kMaxBlock, OptionType::kInt, OptionSize::kOfType, zel::fuzz::lv2::kNullValue}},
      {{OptionKey::kMaxBlock, OptionType::kInt, OptionSize::kOfType, kValueMinus1},
       {OptionKey::kNominalBlock, OptionType::kInt, OptionSize::kOfType, kValueLowest}},
      {{OptionKey::kMaxBlock, OptionType::kInt, OptionSize::kOfType, kValue0},
       {OptionKey::kMinBlock, OptionType::kInt, OptionSize::kOfType, kValue4096},
       {OptionKey::kSequenceSize, OptionType::kInt, OptionSize::kOfType, kValue0},
       {OptionKey::kSampleRate, OptionType::kFloat, OptionSize::kOfType, kValue0},
       {OptionKey::kUnknown, OptionType::kNone, OptionSize::kThree, kValue512}},
  };
  for (const auto& options : kOptions) {
    script.instantiate(48000.0, kFeatures, options).connectAll().activate();
    script.run(kRunBound, 0, Lv2Signal::kNoise, 1).run(kRunLimit, 0, Lv2Signal::kNoise, 2).cleanup();
  }
  script.instantiate(48000.0, uint8_t(kFeatures | zel::fuzz::lv2::kOptionsNull | zel::fuzz::lv2::kGiveUnknown), {})
      .connectAll()
      .run(kRunLimit, 0, Lv2Signal::kNoise, 3);
  return script;
}

// Sample rates no host should give.
Lv2ScriptWriter lv2OddRates(const Bundle& bundle) {
  Lv2ScriptWriter script(bundle.index);
  const std::vector<Lv2ScriptWriter::Option> bound = {
      {OptionKey::kMaxBlock, OptionType::kInt, OptionSize::kOfType, kValue512}};
  for (double rate : {0.0, -44100.0, 1.0, 1e300, 1e-300, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()}) {
    script.instantiate(rate, zel::fuzz::lv2::kOrdinaryFeatures, bound).connectAll().activate();
    script.run(kRunBound, 0, Lv2Signal::kNoise, 1).run(kRunAmount, 33, Lv2Signal::kSine, 2).cleanup();
  }
  return script;
}

// Time sequences whose sizes say more than they hold, or less, of another type or in beats.
Lv2ScriptWriter lv2TimeSizes(const Bundle& bundle) {
  Lv2ScriptWriter script(bundle.index);
  script.instantiate().connectAll().activate();
  const std::vector<Event> events = {Lv2ScriptWriter::position(0, kTempo140), Lv2ScriptWriter::position(10, kTempo97)};
  for (Spoil spoil :
       {Spoil::kLongerEvent, Spoil::kLongerProperty, Spoil::kCutSequence, Spoil::kOtherType, Spoil::kBeatTime}) {
    for (uint16_t amount : {1, 7, 8, 24, 40, 1000}) {
      script.time(events, spoil, amount).run(kRunAmount, 64, Lv2Signal::kNoise, amount);
    }
  }
  return script;
}

// Tempos that are none, of every number type and none, on objects of other types and on atoms
// that are no objects, events out of order.
Lv2ScriptWriter lv2OddTempos(const Bundle& bundle) {
  Lv2ScriptWriter script(bundle.index);
  script.instantiate().connectAll().activate();
  using zel::fuzz::lv2::EventAtom;
  using zel::fuzz::lv2::ObjectType;
  using zel::fuzz::lv2::PropertyKey;
  using zel::fuzz::lv2::ValueType;
  for (uint8_t tempo : {kTempoNaN, kTempoInfinite, kTempo0, kTempoNegative, kTempo1e30, kTempo1e300, kTempo10001}) {
    for (ValueType type : {ValueType::kFloat, ValueType::kDouble, ValueType::kInt, ValueType::kLong, ValueType::kString,
                           ValueType::kObject}) {
      const Event event{0, EventAtom::kObject, ObjectType::kPosition, {{PropertyKey::kBeatsPerMinute, type, tempo}}};
      script.time({Lv2ScriptWriter::position(0, kTempo140)}).run(kRunAmount, 16, Lv2Signal::kNoise, 1);
      script.time({event}).run(kRunAmount, 16, Lv2Signal::kNoise, 2);
    }
  }
  const Property tempo97{PropertyKey::kBeatsPerMinute, ValueType::kFloat, kTempo97};
  script.time({{0, EventAtom::kObject, ObjectType::kPatchSet, {tempo97}},
               {1, EventAtom::kBlank, ObjectType::kPosition, {tempo97}},
               {2, EventAtom::kObject, ObjectType::kNone, {tempo97}},
               {3, EventAtom::kFloat, ObjectType::kPosition, {}},
               {4, EventAtom::kChunk, ObjectType::kPosition, {}},
               {5, EventAtom::kObject, ObjectType::kPosition, {{PropertyKey::kSpeed, ValueType::kFloat, kTempo140}}},
               {6, EventAtom::kObject, ObjectType::kPosition, {}}});
  script.run(kRunAmount, 16, Lv2Signal::kNoise, 3);
  script.time({Lv2ScriptWriter::position(100, kTempo97), Lv2ScriptWriter::position(10, kTempo140),
               Lv2ScriptWriter::position(-5, kTempo140)});
  script.run(kRunAmount, 128, Lv2Signal::kNoise, 4);
  return script;
}

// Activation, deactivation, cleanup and the UI in orders no host should take.
Lv2ScriptWriter lv2OddLifecycle(const Bundle& bundle) {
  Lv2ScriptWriter script(bundle.index);
  script.instantiate().connectAll().run(kRunBound, 0, Lv2Signal::kNoise, 1);
  script.activate().activate().run(kRunBound, 0, Lv2Signal::kNoise, 2).deactivate().deactivate();
  script.run(kRunBound, 0, Lv2Signal::kNoise, 3).activate().run(kRunBound, 0, Lv2Signal::kNoise, 4).cleanup();
  script.connectAll().activate().deactivate().activate().cleanup().activate().cleanup();
  for (uint8_t features = 0; features < 16; ++features) script.ui(features);
  script.connectAll().activate().run(kRunBound, 0, Lv2Signal::kNoise, 5).deactivate().activate();
  script.run(kRunBound, 0, Lv2Signal::kNoise, 6).cleanup().ui(15);
  return script;
}

void write(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream file(folder / name, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();  // a write the buffer still holds fails only here
  if (!file) throw std::runtime_error("cannot write " + (folder / name).string());
}

void write(const fs::path& folder, const std::string& name, const ScriptWriter& script) {
  write(folder, name, script.bytes());
}

void write(const fs::path& folder, const std::string& name, const Lv2ScriptWriter& script) {
  write(folder, name, script.bytes());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds CORPUS_FOLDER\n");
    return 2;
  }
  try {
    for (const Plugin& plugin : kPlugins) {
      const fs::path folder = fs::path(argv[1]) / plugin.name;
      fs::create_directories(folder);
      write(folder, "ordinary-use", ordinaryUse(plugin));
      write(folder, "texts-at-outside-values", textsAtOutsideValues(plugin));
      write(folder, "recovery-from-one-sample", recoveryFromOneSample());
      write(folder, "recovery-from-outside-values", recoveryFromOutsideValues(plugin));
      write(folder, "impossible-rates", impossibleRates(plugin));
      write(folder, "programs-and-lifecycle", programsAndLifecycle(plugin));
      write(folder, "subnormal-input", subnormalInput());
    }
    const fs::path lv2 = fs::path(argv[1]) / "lv2";
    fs::create_directories(lv2);
    for (const Bundle& bundle : kBundles) {
      const std::string name = bundle.name;
      write(lv2, name + "-ordinary-use", lv2OrdinaryUse(bundle));
      write(lv2, name + "-careless-host", lv2CarelessHost(bundle));
      write(lv2, name + "-ports-to-null", lv2PortsToNull(bundle));
      write(lv2, name + "-odd-rates", lv2OddRates(bundle));
      write(lv2, name + "-odd-lifecycle", lv2OddLifecycle(bundle));
      if (!bundle.tempo) continue;
      write(lv2, name + "-time-sizes", lv2TimeSizes(bundle));
      write(lv2, name + "-odd-tempos", lv2OddTempos(bundle));
    }
    write(lv2, "no-urid-map", lv2NoUridMap());
    write(lv2, "odd-block-lengths", lv2OddBlockLengths());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", error.what());
    return 1;
  }
  return 0;
}
