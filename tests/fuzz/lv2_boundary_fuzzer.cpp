// The LV2 fuzz target: libFuzzer's bytes are a script (lv2_script.h) of what an LV2 host does to
// one of the bundles of this build, played the way a careless or hostile host would:
// instantiations at any sample rate with any features and options (missing, null, of other
// types and sizes, any block lengths), ports connected in any order, to null and in place,
// control values of any float, time sequences of any events, sizes and types, the notification
// port with any room, run with any frame count a host may hand (0, 1, the bound it gave, beyond
// the bridge's default block where it gave none), activate, deactivate and cleanup in any order,
// and the editor's UI instantiated with features missing. The ports, their ranges and the UI are
// read from each bundle through lilv, as a host reads them, so the target follows the bundles.
//
// The host hands every buffer at its exact size (inputs, the time sequence), so that
// AddressSanitizer sees a read past one, and besides it and UndefinedBehaviorSanitizer checks
// after each step, aborting with a one-line finding when one fails:
//   refusal   an instantiation that gives urid:map gets an instance
//   guards    no block writes outside its output frames, into an input, into a control input or
//             past the notification port's buffer; the latency stays within its port's range
//   written   a block with every audio port connected writes every output frame
//   notify    the notification port holds a sequence of whole patch:Set objects within the room
//             the host gave (with too little room for one, what the host left there)
//   finite    an instance that has had nothing but input within -1..1, control values within
//             their ports' ranges and a sample rate from 1000 Hz to 1 MHz gives finite output
//             within the effect's level limit
// ZEL_FUZZ_TRACE=1 prints every step as it is played; ZEL_FUZZ_BUNDLES names another folder of
// bundles.
#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/data-access/data-access.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/known_effects.h"
#include "host/plugin_host.h"
#include "lv2/bridge_table.h"
#include "platform/system.h"
#include "tests/fuzz/fuzz_report.h"
#include "tests/fuzz/fuzz_signal.h"
#include "tests/fuzz/lv2_script.h"

namespace {

using zel::fuzz::describe;
using zel::fuzz::finding;
using zel::fuzz::Noise;
using zel::fuzz::ordinarySample;
using zel::fuzz::trace;

namespace fuzz = zel::fuzz::lv2;
using zel::fuzz::ScriptReader;

constexpr float kOutputGuard = 1.2345e-20f;
constexpr int kSampleGuard = 8;
constexpr size_t kByteGuard = 64;
constexpr uint8_t kUntouchedByte = 0xA5;
// Frames one script may run in all, so that a run stays short.
constexpr int64_t kFramesPerScript = 1 << 17;
// The block a host that names no bound is expected to hand at most (the bridge's default).
constexpr int64_t kUsualFrames = 4096;
constexpr double kLowestOrdinaryRate = 1000.0;
constexpr double kHighestOrdinaryRate = 1.0e6;

uint64_t unsigned64(ScriptReader& script) {
  const uint64_t low = script.unsigned32();
  return low | static_cast<uint64_t>(script.unsigned32()) << 32;
}

// A whole number of a double, saturating, NaN as 0: what an integer atom holds of a tempo.
int64_t wholeOf(double value, double lowest, double highest) {
  if (std::isnan(value)) return 0;
  return static_cast<int64_t>(std::clamp(value, lowest, highest));
}

// URIs to URIDs, as a host maps them; the same map for every instance of the run.
class UridMap {
 public:
  UridMap() {
    feature_.handle = this;
    feature_.map = [](LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*>(handle)->map(uri); };
  }
  LV2_URID map(const std::string& uri) {
    auto [entry, made] = ids_.try_emplace(uri, static_cast<LV2_URID>(ids_.size() + 1));
    return entry->second;
  }
  LV2_URID_Map* feature() { return &feature_; }

 private:
  std::map<std::string, LV2_URID> ids_;
  LV2_URID_Map feature_{};
};

UridMap* urids = nullptr;

struct Port {
  enum Kind { kAudioIn, kAudioOut, kControlIn, kControlOut, kAtomIn, kAtomOut, kOther } kind = kOther;
  std::string symbol;
  float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
};

// One bundle as a host found it, with what the checks need of its effect.
struct Bundle {
  std::string path;  // with the final '/', as lilv hands it
  std::string uri;
  std::vector<Port> ports;
  std::vector<uint32_t> controls, audioInputs;
  zel::platform::DynamicLibrary bridge, uiBinary;
  const LV2_Descriptor* descriptor = nullptr;
  const LV2UI_Descriptor* ui = nullptr;
  // The Zel library stays loaded between instances.
  std::shared_ptr<zel::host::PluginLibrary> library;
  const zel::host::KnownEffect* effect = nullptr;
};

std::vector<std::unique_ptr<Bundle>> bundles;

std::string pathOf(const LilvNode* fileUri) {
  char* path = lilv_file_uri_parse(lilv_node_as_uri(fileUri), nullptr);
  std::string text = path ? path : "";
  lilv_free(path);
  return text;
}

template <typename Function>
Function symbolOf(const zel::platform::DynamicLibrary& library, const char* name) {
  return reinterpret_cast<Function>(library.symbol(name));
}

std::unique_ptr<Bundle> loadBundle(const std::string& folder) {
  auto bundle = std::make_unique<Bundle>();
  bundle->path = folder + "/";
  std::string error;
  const auto table = zel::lv2::readBundleTable(folder, error);
  if (!table) finding(error);
  bundle->uri = table->uri;

  LilvWorld* world = lilv_world_new();
  lilv_world_load_specifications(world);
  LilvNode* bundleUri = lilv_new_file_uri(world, nullptr, bundle->path.c_str());
  lilv_world_load_bundle(world, bundleUri);
  lilv_node_free(bundleUri);
  LilvNode* pluginUri = lilv_new_uri(world, bundle->uri.c_str());
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), pluginUri);
  lilv_node_free(pluginUri);
  if (plugin == nullptr) finding(folder + ": lilv finds no " + bundle->uri);

  const uint32_t count = lilv_plugin_get_num_ports(plugin);
  std::vector<float> minimum(count), maximum(count), defaults(count);
  lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
  const auto classOf = [&](const char* uri) { return lilv_new_uri(world, uri); };
  LilvNode* input = classOf(LV2_CORE__InputPort);
  LilvNode* audio = classOf(LV2_CORE__AudioPort);
  LilvNode* control = classOf(LV2_CORE__ControlPort);
  LilvNode* atom = classOf(LV2_ATOM__AtomPort);
  for (uint32_t index = 0; index < count; ++index) {
    const LilvPort* lilvPort = lilv_plugin_get_port_by_index(plugin, index);
    Port port;
    port.symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, lilvPort));
    const bool in = lilv_port_is_a(plugin, lilvPort, input);
    if (lilv_port_is_a(plugin, lilvPort, audio)) port.kind = in ? Port::kAudioIn : Port::kAudioOut;
    if (lilv_port_is_a(plugin, lilvPort, control)) port.kind = in ? Port::kControlIn : Port::kControlOut;
    if (lilv_port_is_a(plugin, lilvPort, atom)) port.kind = in ? Port::kAtomIn : Port::kAtomOut;
    port.minimum = std::isnan(minimum[index]) ? 0.0f : minimum[index];
    port.maximum = std::isnan(maximum[index]) ? port.minimum : maximum[index];
    port.defaultValue = std::isnan(defaults[index]) ? port.minimum : defaults[index];
    if (port.kind == Port::kControlIn) bundle->controls.push_back(index);
    if (port.kind == Port::kAudioIn) bundle->audioInputs.push_back(index);
    bundle->ports.push_back(port);
  }
  for (LilvNode* node : {input, audio, control, atom}) lilv_node_free(node);

  const std::string bridgePath = pathOf(lilv_plugin_get_library_uri(plugin));
  bundle->bridge = zel::platform::DynamicLibrary::load(bridgePath, error);
  if (!bundle->bridge.loaded()) finding(error);
  const auto libraryDescriptor = symbolOf<const LV2_Lib_Descriptor* (*)(const char*, const LV2_Feature* const*)>(
      bundle->bridge, "lv2_lib_descriptor");
  const LV2_Lib_Descriptor* described = libraryDescriptor ? libraryDescriptor(bundle->path.c_str(), nullptr) : nullptr;
  bundle->descriptor = described ? described->get_plugin(described->handle, 0) : nullptr;
  if (bundle->descriptor == nullptr || bundle->uri != bundle->descriptor->URI)
    finding(bridgePath + ": no descriptor of " + bundle->uri);

  LilvUIs* uis = lilv_plugin_get_uis(plugin);
  LILV_FOREACH(uis, entry, uis) {
    const LilvUI* ui = lilv_uis_get(uis, entry);
    bundle->uiBinary = zel::platform::DynamicLibrary::load(pathOf(lilv_ui_get_binary_uri(ui)), error);
    if (!bundle->uiBinary.loaded()) finding(error);
    const auto uiDescriptor = symbolOf<const LV2UI_Descriptor* (*)(uint32_t)>(bundle->uiBinary, "lv2ui_descriptor");
    bundle->ui = uiDescriptor ? uiDescriptor(0) : nullptr;
    if (bundle->ui == nullptr) finding(bundle->uri + ": its UI binary describes no UI");
  }
  lilv_uis_free(uis);
  lilv_world_free(world);

  try {
    bundle->library = zel::host::PluginLibrary::open(zel::lv2::bundleFile(folder, table->library));
    bundle->effect = &zel::host::knownEffect(zel::host::PluginInstance::create(bundle->library)->record().uniqueID);
  } catch (const zel::host::HostError& failure) {
    finding(failure.what());
  }
  return bundle;
}

void fill(std::vector<float>& samples, fuzz::Lv2Signal signal, uint32_t seed) {
  Noise noise(seed);
  switch (signal) {
    case fuzz::Lv2Signal::kNoise:
      zel::fuzz::fillNoise(samples, noise);
      break;
    case fuzz::Lv2Signal::kSine:
      zel::fuzz::fillSine(samples, seed);
      break;
    case fuzz::Lv2Signal::kDC:
      zel::fuzz::fillDC(samples, seed);
      break;
    case fuzz::Lv2Signal::kRawBits:
      zel::fuzz::fillRawBits(samples, noise);
      break;
    case fuzz::Lv2Signal::kNoiseWithSpecials:
      zel::fuzz::fillNoise(samples, noise);
      for (int i = 0; i < 4 && !samples.empty(); ++i)
        samples[noise.next() % samples.size()] =
            zel::fuzz::kSpecialSamples[noise.next() % std::size(zel::fuzz::kSpecialSamples)];
      break;
    default:
      std::fill(samples.begin(), samples.end(), 0.0f);
      break;
  }
}

// The URIDs the host writes and reads.
struct Vocabulary {
  LV2_URID atomInt, atomLong, atomFloat, atomDouble, atomString, atomChunk, atomSequence, atomObject, atomBlank,
      atomBeatTime, timePosition, timeBeatsPerMinute, timeSpeed, timeBar, patchSet;
};

// One instance at a time of a bundle, and what the host knows of it.
class Session {
 public:
  explicit Session(const Bundle& bundle) : bundle_(bundle) {
    UridMap& map = *urids;
    words_ = {map.map(LV2_ATOM__Int),      map.map(LV2_ATOM__Long),     map.map(LV2_ATOM__Float),
              map.map(LV2_ATOM__Double),   map.map(LV2_ATOM__String),   map.map(LV2_ATOM__Chunk),
              map.map(LV2_ATOM__Sequence), map.map(LV2_ATOM__Object),   map.map(LV2_ATOM__Blank),
              map.map(LV2_ATOM__beatTime), map.map(LV2_TIME__Position), map.map(LV2_TIME__beatsPerMinute),
              map.map(LV2_TIME__speed),    map.map(LV2_TIME__bar),      map.map(LV2_PATCH__Set)};
    const size_t ports = bundle.ports.size();
    connections_.resize(ports);
    cells_.resize(ports);
    scratch_.resize(ports);
    optionValues_.resize(fuzz::kMostOptions);
    setOrdinaryOptions();
  }
  ~Session() { cleanup(); }

  void play(ScriptReader& script) {
    while (!script.atEnd()) {
      switch (static_cast<fuzz::Step>(script.byte() % static_cast<uint8_t>(fuzz::Step::kCount))) {
        case fuzz::Step::kInstantiate:
          readInstantiation(script);
          instantiate();
          break;
        case fuzz::Step::kConnect:
          connect(script);
          break;
        case fuzz::Step::kConnectAll:
          if (!haveInstance()) break;
          trace("connect every port");
          for (uint32_t port = 0; port < bundle_.ports.size(); ++port) connectPort(port, fuzz::Target::kBuffer, 0);
          break;
        case fuzz::Step::kControl:
          control(script);
          break;
        case fuzz::Step::kTime:
          time(script);
          break;
        case fuzz::Step::kNotifyRoom:
          notifyRoom(script);
          break;
        case fuzz::Step::kRun:
          run(script);
          break;
        case fuzz::Step::kActivate:
          if (!haveInstance()) break;
          trace("activate");
          bundle_.descriptor->activate(handle_);
          break;
        case fuzz::Step::kDeactivate:
          if (!haveInstance()) break;
          trace("deactivate");
          bundle_.descriptor->deactivate(handle_);
          break;
        case fuzz::Step::kCleanup:
          cleanup();
          break;
        case fuzz::Step::kUi:
          ui(script.byte());
          break;
        case fuzz::Step::kCount:
          break;
      }
    }
  }

 private:
  // Per port: how the script connected it.
  struct Connection {
    fuzz::Target target = fuzz::Target::kNull;
    uint32_t source = 0;  // the input port an output shares a buffer with
  };

  void setOrdinaryOptions() {
    rate_ = 44100.0;
    features_ = fuzz::kOrdinaryFeatures;
    options_.clear();
    for (const char* key : {LV2_BUF_SIZE__maxBlockLength, LV2_BUF_SIZE__nominalBlockLength}) {
      optionValues_[options_.size()] = 512;
      options_.push_back(
          {LV2_OPTIONS_INSTANCE, 0, urids->map(key), sizeof(int32_t), words_.atomInt, &optionValues_[options_.size()]});
    }
    options_.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
    bound_ = 512;
  }

  void readInstantiation(ScriptReader& script) {
    const uint8_t rateKind = script.byte() % static_cast<uint8_t>(fuzz::RateKind::kCount);
    const uint64_t payload = unsigned64(script);
    switch (static_cast<fuzz::RateKind>(rateKind)) {
      case fuzz::RateKind::kCommon:
        rate_ = fuzz::kCommonRates[payload % std::size(fuzz::kCommonRates)];
        break;
      case fuzz::RateKind::kSpecial:
        rate_ = fuzz::kSpecialRates[payload % std::size(fuzz::kSpecialRates)];
        break;
      default:
        rate_ = std::bit_cast<double>(payload);
        break;
    }
    features_ = script.byte();
    options_.clear();
    bound_ = 0;
    const int count = script.byte() % (fuzz::kMostOptions + 1);
    static const char* const kKeys[] = {LV2_BUF_SIZE__maxBlockLength, LV2_BUF_SIZE__nominalBlockLength,
                                        LV2_BUF_SIZE__minBlockLength, LV2_BUF_SIZE__sequenceSize,
                                        LV2_PARAMETERS__sampleRate,   "urn:zel:fuzz#unknown-option"};
    const LV2_URID kTypes[] = {words_.atomInt, words_.atomLong, words_.atomFloat, words_.atomDouble, 0};
    for (int i = 0; i < count; ++i) {
      const auto key = static_cast<fuzz::OptionKey>(script.byte() % static_cast<uint8_t>(fuzz::OptionKey::kCount));
      const auto type = static_cast<fuzz::OptionType>(script.byte() % static_cast<uint8_t>(fuzz::OptionType::kCount));
      const auto size = static_cast<fuzz::OptionSize>(script.byte() % static_cast<uint8_t>(fuzz::OptionSize::kCount));
      const uint8_t valueKind = script.byte() % fuzz::kOptionValueKinds;
      const int32_t raw = script.signed32();
      const int32_t value =
          valueKind < fuzz::kRawValue ? fuzz::kOptionValues[valueKind % std::size(fuzz::kOptionValues)] : raw;
      uint64_t& storage = optionValues_[static_cast<size_t>(i)];
      storage = 0;
      uint32_t ofType = 0;
      switch (type) {
        case fuzz::OptionType::kInt:
          std::memcpy(&storage, &value, sizeof value);
          ofType = sizeof(int32_t);
          break;
        case fuzz::OptionType::kLong: {
          const int64_t wide = value;
          std::memcpy(&storage, &wide, sizeof wide);
          ofType = sizeof(int64_t);
          break;
        }
        case fuzz::OptionType::kFloat: {
          const auto single = static_cast<float>(value);
          std::memcpy(&storage, &single, sizeof single);
          ofType = sizeof(float);
          break;
        }
        case fuzz::OptionType::kDouble: {
          const auto wide = static_cast<double>(value);
          std::memcpy(&storage, &wide, sizeof wide);
          ofType = sizeof(double);
          break;
        }
        default:
          break;
      }
      const uint32_t kSizes[] = {ofType, 0, 4, 8, 3};
      const uint32_t bytes = kSizes[static_cast<size_t>(size)];
      const bool null = valueKind == fuzz::kNullValue;
      options_.push_back({LV2_OPTIONS_INSTANCE, 0, urids->map(kKeys[static_cast<size_t>(key)]), bytes,
                          kTypes[static_cast<size_t>(type)], null ? nullptr : &storage});
      // A bound the host keeps to: the smallest longest block it named as it should.
      if (key == fuzz::OptionKey::kMaxBlock && type == fuzz::OptionType::kInt && bytes == sizeof(int32_t) && !null &&
          value > 0 && (features_ & fuzz::kGiveOptions) && !(features_ & (fuzz::kOptionsNull | fuzz::kNoFeatureArray)))
        bound_ = bound_ == 0 ? value : std::min<int64_t>(bound_, value);
    }
    options_.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
  }

  bool mapGiven() const {
    return !(features_ & fuzz::kNoFeatureArray) && (features_ & fuzz::kGiveMap) && !(features_ & fuzz::kMapWithoutData);
  }

  void instantiate() {
    cleanup();
    static int unknownFeatureData = 0;
    std::vector<LV2_Feature> features;
    if (features_ & fuzz::kGiveMap)
      features.push_back({LV2_URID__map, (features_ & fuzz::kMapWithoutData) ? nullptr : urids->feature()});
    if (features_ & fuzz::kGiveOptions)
      features.push_back({LV2_OPTIONS__options, (features_ & fuzz::kOptionsNull) ? nullptr : options_.data()});
    if (features_ & fuzz::kGiveBounded) features.push_back({LV2_BUF_SIZE__boundedBlockLength, nullptr});
    if (features_ & fuzz::kGiveUnknown) features.push_back({"urn:zel:fuzz#unknown-feature", &unknownFeatureData});
    std::vector<const LV2_Feature*> list;
    for (const LV2_Feature& feature : features) list.push_back(&feature);
    list.push_back(nullptr);
    const bool noArray = (features_ & fuzz::kNoFeatureArray) != 0;
    trace("instantiate at %s Hz, features %#x, %zu options, bound %lld", describe(rate_).c_str(), features_,
          options_.size() - 1, static_cast<long long>(bound_));
    handle_ = bundle_.descriptor->instantiate(bundle_.descriptor, rate_, bundle_.path.c_str(),
                                              noArray ? nullptr : list.data());
    if (handle_ == nullptr) {
      if (mapGiven()) finding("instantiate gave no instance to a host that gave urid:map");
      failed_ = true;
      return;
    }
    failed_ = false;
    everUnordinary_ = !(rate_ >= kLowestOrdinaryRate && rate_ <= kHighestOrdinaryRate);
    for (size_t port = 0; port < bundle_.ports.size(); ++port) {
      connections_[port] = {};
      cells_[port] = {kOutputGuard, bundle_.ports[port].defaultValue, kOutputGuard};
    }
    pendingTime_.reset();
  }

  // An instance to act on: the one there is, else a new one as the last instantiation said
  // (unless that one was refused).
  bool haveInstance() {
    if (handle_ == nullptr && !failed_) instantiate();
    return handle_ != nullptr;
  }

  void cleanup() {
    if (handle_ == nullptr) return;
    trace("cleanup");
    bundle_.descriptor->cleanup(handle_);
    handle_ = nullptr;
  }

  // The address a connection gives the port now; a block points the audio and atom ports at
  // buffers of its own before it runs.
  void* addressOf(uint32_t port, fuzz::Target target) {
    if (target == fuzz::Target::kNull) return nullptr;
    const Port::Kind kind = bundle_.ports[port].kind;
    if (kind == Port::kControlIn || kind == Port::kControlOut) return &cells_[port][1];
    std::vector<uint64_t>& scratch = scratch_[port];
    scratch.assign(static_cast<size_t>(kUsualFrames) / 2, 0);
    // An empty sequence, for an atom port read before a block connects it again.
    scratch[0] = sizeof(LV2_Atom_Sequence_Body) | static_cast<uint64_t>(words_.atomSequence) << 32;
    return scratch.data();
  }

  void connectPort(uint32_t port, fuzz::Target target, uint8_t source) {
    if (target == fuzz::Target::kInPlace &&
        (bundle_.ports[port].kind != Port::kAudioOut || bundle_.audioInputs.empty()))
      target = fuzz::Target::kBuffer;
    connections_[port] = {
        target, target == fuzz::Target::kInPlace ? bundle_.audioInputs[source % bundle_.audioInputs.size()] : 0};
    bundle_.descriptor->connect_port(handle_, port, addressOf(port, target));
  }

  void connect(ScriptReader& script) {
    const uint8_t choice = script.byte();
    const auto target = static_cast<fuzz::Target>(script.byte() % static_cast<uint8_t>(fuzz::Target::kCount));
    const uint8_t source = script.byte();
    if (!haveInstance()) return;
    // A few indices beyond the ports, which the bridge must pass over.
    const uint32_t port = choice % static_cast<uint32_t>(bundle_.ports.size() + 3);
    trace("connect port %u, target %d", port, static_cast<int>(target));
    if (port >= bundle_.ports.size()) {
      float stray[4] = {};
      bundle_.descriptor->connect_port(handle_, port, target == fuzz::Target::kNull ? nullptr : stray);
      return;
    }
    connectPort(port, target, source);
  }

  void control(ScriptReader& script) {
    const uint8_t choice = script.byte();
    const uint8_t kind = script.byte() % static_cast<uint8_t>(fuzz::ControlKind::kCount);
    const uint32_t payload = script.unsigned32();
    if (bundle_.controls.empty() || !haveInstance()) return;
    const uint32_t port = bundle_.controls[choice % bundle_.controls.size()];
    const Port& info = bundle_.ports[port];
    float value;
    if (kind < static_cast<uint8_t>(fuzz::ControlKind::kMinimum))
      value =
          static_cast<float>(info.minimum + (static_cast<double>(payload) * 0x1p-32) * (info.maximum - info.minimum));
    else if (kind == static_cast<uint8_t>(fuzz::ControlKind::kMinimum))
      value = info.minimum;
    else if (kind == static_cast<uint8_t>(fuzz::ControlKind::kMaximum))
      value = info.maximum;
    else if (kind == static_cast<uint8_t>(fuzz::ControlKind::kDefault))
      value = info.defaultValue;
    else if (kind == static_cast<uint8_t>(fuzz::ControlKind::kSpecial))
      value = zel::fuzz::kSpecialValues[payload % std::size(zel::fuzz::kSpecialValues)];
    else
      value = std::bit_cast<float>(payload);
    trace("%s = %s", info.symbol.c_str(), describe(value).c_str());
    cells_[port][1] = value;
    if (!(value >= info.minimum && value <= info.maximum)) everUnordinary_ = true;
  }

  double tempoOf(uint8_t kind, uint64_t raw) const {
    return kind < fuzz::kRawTempo ? fuzz::kTempos[kind % std::size(fuzz::kTempos)] : std::bit_cast<double>(raw);
  }

  // The next block's time sequence, forged as a host would and then spoiled as the script says.
  void time(ScriptReader& script) {
    std::array<uint64_t, 512> buffer{};
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, urids->feature());
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(buffer.data()), sizeof buffer);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    std::vector<LV2_Atom_Forge_Ref> events, values;
    const int count = script.byte() % (fuzz::kMostEvents + 1);
    for (int e = 0; e < count; ++e) {
      const auto frame = static_cast<int16_t>(script.unsigned16());
      const auto atom = static_cast<fuzz::EventAtom>(script.byte() % static_cast<uint8_t>(fuzz::EventAtom::kCount));
      const auto type = static_cast<fuzz::ObjectType>(script.byte() % static_cast<uint8_t>(fuzz::ObjectType::kCount));
      const int properties = script.byte() % (fuzz::kMostProperties + 1);
      lv2_atom_forge_frame_time(&forge, frame);
      if (atom == fuzz::EventAtom::kFloat) {
        events.push_back(lv2_atom_forge_float(&forge, 120.0f));
      } else if (atom == fuzz::EventAtom::kChunk) {
        events.push_back(lv2_atom_forge_atom(&forge, sizeof(float), words_.atomChunk));
        const float body = 120.0f;
        lv2_atom_forge_write(&forge, &body, sizeof body);
        lv2_atom_forge_pad(&forge, sizeof body);
      }
      LV2_Atom_Forge_Frame object;
      if (atom == fuzz::EventAtom::kObject || atom == fuzz::EventAtom::kBlank) {
        const LV2_URID otype = type == fuzz::ObjectType::kPosition   ? words_.timePosition
                               : type == fuzz::ObjectType::kPatchSet ? words_.patchSet
                                                                     : 0;
        events.push_back(lv2_atom_forge_object(&forge, &object, 0, otype));
      }
      for (int p = 0; p < properties; ++p) {
        const auto key =
            static_cast<fuzz::PropertyKey>(script.byte() % static_cast<uint8_t>(fuzz::PropertyKey::kCount));
        const auto valueType =
            static_cast<fuzz::ValueType>(script.byte() % static_cast<uint8_t>(fuzz::ValueType::kCount));
        const uint64_t raw = unsigned64(script);
        if (atom != fuzz::EventAtom::kObject && atom != fuzz::EventAtom::kBlank) continue;
        const LV2_URID keys[] = {words_.timeBeatsPerMinute, words_.timeSpeed, words_.timeBar, 0};
        lv2_atom_forge_key(&forge, keys[static_cast<size_t>(key)]);
        const double tempo = tempoOf(static_cast<uint8_t>(raw), raw);
        switch (valueType) {
          case fuzz::ValueType::kFloat:
            values.push_back(lv2_atom_forge_float(&forge, static_cast<float>(tempo)));
            break;
          case fuzz::ValueType::kDouble:
            values.push_back(lv2_atom_forge_double(&forge, tempo));
            break;
          case fuzz::ValueType::kInt:
            values.push_back(
                lv2_atom_forge_int(&forge, static_cast<int32_t>(wholeOf(tempo, -2147483648.0, 2147483647.0))));
            break;
          case fuzz::ValueType::kLong:
            values.push_back(lv2_atom_forge_long(&forge, wholeOf(tempo, -9.2e18, 9.2e18)));
            break;
          case fuzz::ValueType::kString:
            values.push_back(lv2_atom_forge_string(&forge, "120", 3));
            break;
          default: {
            LV2_Atom_Forge_Frame inner;
            values.push_back(lv2_atom_forge_object(&forge, &inner, 0, words_.timePosition));
            lv2_atom_forge_pop(&forge, &inner);
            break;
          }
        }
      }
      if (atom == fuzz::EventAtom::kObject || atom == fuzz::EventAtom::kBlank) {
        lv2_atom_forge_pop(&forge, &object);
        if (atom == fuzz::EventAtom::kBlank) lv2_atom_forge_deref(&forge, events.back())->type = words_.atomBlank;
      }
    }
    lv2_atom_forge_pop(&forge, &sequence);
    auto* head = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
    const auto spoil = static_cast<fuzz::Spoil>(script.byte() % static_cast<uint8_t>(fuzz::Spoil::kCount));
    const uint32_t amount = script.unsigned16();
    const auto longer = [&](const std::vector<LV2_Atom_Forge_Ref>& atoms) {
      if (!atoms.empty()) lv2_atom_forge_deref(&forge, atoms[amount % atoms.size()])->size += 1 + amount;
    };
    switch (spoil) {
      case fuzz::Spoil::kCutSequence:
        head->atom.size -= std::min(head->atom.size, amount);
        break;
      case fuzz::Spoil::kLongerEvent:
        longer(events);
        break;
      case fuzz::Spoil::kLongerProperty:
        longer(values);
        break;
      case fuzz::Spoil::kOtherType:
        head->atom.type = words_.atomChunk;
        break;
      case fuzz::Spoil::kBeatTime:
        head->body.unit = words_.atomBeatTime;
        break;
      default:
        break;
    }
    // The sequence as far as its size says, and not a byte more.
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.data());
    pendingTime_.emplace(bytes, bytes + sizeof(LV2_Atom) + head->atom.size);
    trace("time: %d events, spoiled %d by %u, %u bytes", count, static_cast<int>(spoil), amount, head->atom.size);
  }

  void notifyRoom(ScriptReader& script) {
    const uint8_t choice = script.byte() % (std::size(fuzz::kRooms) + 1);
    const uint32_t payload = script.unsigned16();
    room_ = choice < std::size(fuzz::kRooms) ? fuzz::kRooms[choice] : payload % 4096;
    trace("notification room %u", room_);
  }

  int64_t framesOf(uint8_t mode, uint32_t amount) const {
    const int64_t limit = bound_ > 0 ? std::min(bound_, fuzz::kMostFrames) : fuzz::kMostFrames;
    const int64_t usual = bound_ > 0 ? limit : kUsualFrames;
    switch (mode % 6) {
      case 0:
        return 0;
      case 1:
        return 1;
      case 2:
        return usual;
      case 3:
        return usual - 1;
      case 4:
        return amount % (limit + 1);
      default:
        return limit;
    }
  }

  void run(ScriptReader& script) {
    const uint8_t mode = script.byte();
    const uint32_t amount = script.unsigned16();
    const auto signal = static_cast<fuzz::Lv2Signal>(script.byte() % static_cast<uint8_t>(fuzz::Lv2Signal::kCount));
    const uint32_t seed = script.unsigned32();
    if (!haveInstance()) return;
    const int64_t frames = std::min(framesOf(mode, amount), framesLeft_);
    framesLeft_ -= frames;
    const auto n = static_cast<size_t>(frames);
    const size_t ports = bundle_.ports.size();

    // Each connected audio and atom port gets a buffer of this block: inputs of exactly its
    // frames, outputs with guards around them.
    audio_.assign(ports, {});
    bool processed = true;
    bool ordinaryInput = true;
    for (uint32_t port = 0; port < ports; ++port) {
      if (bundle_.ports[port].kind != Port::kAudioIn) continue;
      if (connections_[port].target == fuzz::Target::kNull) {
        processed = false;
        continue;
      }
      audio_[port].assign(std::max<size_t>(n, 1), 0.0f);
      fill(audio_[port], signal, seed + port);
      for (size_t i = 0; i < n; ++i) ordinaryInput = ordinaryInput && ordinarySample(audio_[port][i]);
      bundle_.descriptor->connect_port(handle_, port, audio_[port].data());
    }
    const std::vector<std::vector<float>> sent = audio_;
    std::vector<float*> outputs(ports, nullptr);
    std::vector<bool> ownBuffer(ports, false);  // an output on a buffer of its own, with guards
    for (uint32_t port = 0; port < ports; ++port) {
      if (bundle_.ports[port].kind != Port::kAudioOut) continue;
      const Connection& connection = connections_[port];
      if (connection.target == fuzz::Target::kNull) {
        processed = false;
        continue;
      }
      if (connection.target == fuzz::Target::kInPlace && !audio_[connection.source].empty()) {
        outputs[port] = audio_[connection.source].data();
      } else {
        audio_[port].assign(n + 2 * kSampleGuard, kOutputGuard);
        outputs[port] = audio_[port].data() + kSampleGuard;
        ownBuffer[port] = true;
      }
      bundle_.descriptor->connect_port(handle_, port, outputs[port]);
    }
    prepareAtomPorts();

    trace("run %zu frames, signal %d, seed %u%s", n, static_cast<int>(signal), seed,
          ordinaryInput ? "" : " (input outside -1..1)");
    std::vector<std::array<float, 3>> controlsBefore = cells_;
    bundle_.descriptor->run(handle_, static_cast<uint32_t>(n));

    const std::string block = "run of " + std::to_string(n) + " frames";
    checkControls(controlsBefore, block);
    checkNotification(block);
    for (uint32_t port = 0; port < ports; ++port) {
      const Port& info = bundle_.ports[port];
      if (info.kind == Port::kAudioIn && !sharedWithOutput(port) && !audio_[port].empty() &&
          std::memcmp(audio_[port].data(), sent[port].data(), n * sizeof(float)) != 0)
        finding(block + " wrote into input " + info.symbol);
      if (!ownBuffer[port]) continue;
      for (int i = 1; i <= kSampleGuard; ++i)
        if (outputs[port][-i] != kOutputGuard || outputs[port][n + static_cast<size_t>(i) - 1] != kOutputGuard)
          finding(block + " wrote outside the frames of output " + info.symbol);
      for (size_t i = 0; i < n && processed; ++i)
        if (outputs[port][i] == kOutputGuard)
          finding(block + " left frame " + std::to_string(i) + " of output " + info.symbol + " unwritten");
    }
    if (!ordinaryInput) everUnordinary_ = true;
    if (!processed || everUnordinary_) return;
    for (uint32_t port = 0; port < ports; ++port) {
      if (bundle_.ports[port].kind != Port::kAudioOut) continue;
      for (size_t i = 0; i < n; ++i) {
        const float y = outputs[port][i];
        if (!std::isfinite(y) || std::fabs(y) > bundle_.effect->peakLimit)
          finding(block + ", all input, controls and the rate ordinary since instantiation: output " +
                  bundle_.ports[port].symbol + " frame " + std::to_string(i) + " is " + describe(y) + ", beyond " +
                  bundle_.effect->name + "'s limit of " + describe(bundle_.effect->peakLimit));
      }
    }
  }

  bool sharedWithOutput(uint32_t input) const {
    for (uint32_t port = 0; port < bundle_.ports.size(); ++port)
      if (bundle_.ports[port].kind == Port::kAudioOut && connections_[port].target == fuzz::Target::kInPlace &&
          connections_[port].source == input)
        return true;
    return false;
  }

  // The time port gets the pending sequence (or an empty one) in a buffer of exactly its size, the
  // notification port the room the host gives, with guard bytes after it.
  void prepareAtomPorts() {
    notifyAt_.reset();
    for (uint32_t port = 0; port < bundle_.ports.size(); ++port) {
      const Port::Kind kind = bundle_.ports[port].kind;
      if ((kind != Port::kAtomIn && kind != Port::kAtomOut) || connections_[port].target == fuzz::Target::kNull)
        continue;
      if (kind == Port::kAtomIn) {
        std::vector<uint8_t> bytes = pendingTime_.value_or(std::vector<uint8_t>{});
        if (bytes.empty()) {
          const LV2_Atom_Sequence empty{{sizeof(LV2_Atom_Sequence_Body), words_.atomSequence}, {0, 0}};
          const auto* raw = reinterpret_cast<const uint8_t*>(&empty);
          bytes.assign(raw, raw + sizeof empty);
        }
        time_.reset(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), time_.get());
        bundle_.descriptor->connect_port(handle_, port, time_.get());
      } else {
        notifyBytes_ = sizeof(LV2_Atom) + room_;
        notify_.reset(new uint8_t[notifyBytes_ + kByteGuard]);
        std::fill(notify_.get(), notify_.get() + notifyBytes_ + kByteGuard, kUntouchedByte);
        const LV2_Atom chunk{room_, words_.atomChunk};
        std::memcpy(notify_.get(), &chunk, sizeof chunk);
        notifyAt_ = port;
        bundle_.descriptor->connect_port(handle_, port, notify_.get());
      }
    }
    pendingTime_.reset();
  }

  void checkControls(const std::vector<std::array<float, 3>>& before, const std::string& block) {
    for (uint32_t port = 0; port < bundle_.ports.size(); ++port) {
      const Port& info = bundle_.ports[port];
      const auto& cell = cells_[port];
      if (info.kind != Port::kControlIn && info.kind != Port::kControlOut) continue;
      if (std::bit_cast<uint32_t>(cell[0]) != std::bit_cast<uint32_t>(kOutputGuard) ||
          std::bit_cast<uint32_t>(cell[2]) != std::bit_cast<uint32_t>(kOutputGuard))
        finding(block + " wrote beside control port " + info.symbol);
      if (info.kind == Port::kControlIn && std::bit_cast<uint32_t>(cell[1]) != std::bit_cast<uint32_t>(before[port][1]))
        finding(block + " wrote into control input " + info.symbol);
      if (info.kind == Port::kControlOut && connections_[port].target != fuzz::Target::kNull &&
          !(cell[1] >= info.minimum && cell[1] <= info.maximum))
        finding(block + ": " + info.symbol + " reports " + describe(cell[1]) + ", outside " + describe(info.minimum) +
                " .. " + describe(info.maximum));
    }
  }

  // The notification port: a sequence within the room of whole patch:Set objects, and nothing
  // written after the room.
  void checkNotification(const std::string& block) {
    if (!notifyAt_) return;
    const std::string where = block + ": the notification port";
    for (size_t i = notifyBytes_; i < notifyBytes_ + kByteGuard; ++i)
      if (notify_[i] != kUntouchedByte) finding(where + " was written past its " + std::to_string(room_) + " bytes");
    LV2_Atom atom;
    std::memcpy(&atom, notify_.get(), sizeof atom);
    if (atom.type != words_.atomSequence) {
      if (atom.type == words_.atomChunk && atom.size == room_ && room_ < sizeof(LV2_Atom_Sequence)) return;
      finding(where + " holds no sequence (type " + std::to_string(atom.type) + ", " + std::to_string(atom.size) +
              " bytes) in a room of " + std::to_string(room_) + " bytes");
    }
    if (atom.size < sizeof(LV2_Atom_Sequence_Body) || atom.size > room_)
      finding(where + " holds a sequence of " + std::to_string(atom.size) + " bytes in a room of " +
              std::to_string(room_));
    const uint8_t* body = notify_.get() + sizeof(LV2_Atom);
    for (uint64_t at = sizeof(LV2_Atom_Sequence_Body); at < atom.size;) {
      LV2_Atom_Event event;
      if (atom.size - at < sizeof event) finding(where + " holds an event cut short");
      std::memcpy(&event, body + at, sizeof event);
      if (event.body.size > atom.size - at - sizeof event) finding(where + " holds an event longer than the sequence");
      LV2_Atom_Object_Body object{};
      if (event.body.size >= sizeof object) std::memcpy(&object, body + at + sizeof event, sizeof object);
      if (event.body.type != words_.atomObject || object.otype != words_.patchSet)
        finding(where + " holds an event that is no patch:Set");
      at += sizeof event + lv2_atom_pad_size(event.body.size);
    }
  }

  // The editor's UI with the features of the bits; no X display, so it can only refuse.
  void ui(uint8_t bits) {
    if (bundle_.ui == nullptr) return;
    haveInstance();
    const LV2_Extension_Data_Feature data{bundle_.descriptor->extension_data};
    const LV2UI_Resize resize{this, [](LV2UI_Feature_Handle, int, int) { return 0; }};
    std::vector<LV2_Feature> features;
    if (bits & 1) features.push_back({LV2_UI__parent, reinterpret_cast<void*>(uintptr_t{0x2a00007})});
    if ((bits & 2) && handle_ != nullptr) features.push_back({LV2_INSTANCE_ACCESS_URI, handle_});
    if (bits & 4) features.push_back({LV2_DATA_ACCESS_URI, const_cast<LV2_Extension_Data_Feature*>(&data)});
    if (bits & 8) features.push_back({LV2_UI__resize, const_cast<LV2UI_Resize*>(&resize)});
    std::vector<const LV2_Feature*> list;
    for (const LV2_Feature& feature : features) list.push_back(&feature);
    list.push_back(nullptr);
    trace("UI with features %#x", bits);
    LV2UI_Widget widget = nullptr;
    const auto write = [](LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {
      finding("the UI wrote to a port without a window");
    };
    LV2UI_Handle ui = bundle_.ui->instantiate(bundle_.ui, bundle_.uri.c_str(), bundle_.path.c_str(), write, this,
                                              &widget, list.data());
    if (ui == nullptr) return;
    if (bundle_.ui->port_event != nullptr) {
      const float value = 0.5f;
      for (uint32_t port = 0; port < bundle_.ports.size() + 2; ++port) bundle_.ui->port_event(ui, port, 4, 0, &value);
    }
    bundle_.ui->cleanup(ui);
  }

  const Bundle& bundle_;
  Vocabulary words_{};
  double rate_ = 44100.0;
  uint8_t features_ = fuzz::kOrdinaryFeatures;
  std::vector<uint64_t> optionValues_;
  std::vector<LV2_Options_Option> options_;
  int64_t bound_ = 0;  // the longest block the host promised; 0 for none
  LV2_Handle handle_ = nullptr;
  bool failed_ = false;  // the last instantiation was refused
  bool everUnordinary_ = false;
  int64_t framesLeft_ = kFramesPerScript;

  std::vector<Connection> connections_;
  std::vector<std::array<float, 3>> cells_;     // each control port's value between two guards
  std::vector<std::vector<uint64_t>> scratch_;  // what audio and atom ports point at between blocks
  std::vector<std::vector<float>> audio_;       // the audio buffers of the last block
  std::optional<std::vector<uint8_t>> pendingTime_;
  std::unique_ptr<uint8_t[]> time_, notify_;
  size_t notifyBytes_ = 0;
  std::optional<uint32_t> notifyAt_;
  uint32_t room_ = 8192;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zel::fuzz::startTracing();
  // The UI gets no display: it must refuse the same way wherever the target runs.
  unsetenv("DISPLAY");
  urids = new UridMap();
  const char* other = std::getenv("ZEL_FUZZ_BUNDLES");
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(other != nullptr ? other : ZEL_FUZZ_BUNDLES))
    if (entry.path().extension() == ".lv2") folders.push_back(entry.path().string());
  std::sort(folders.begin(), folders.end());
  if (folders.empty()) finding("no bundles to fuzz");
  for (const std::string& folder : folders) bundles.push_back(loadBundle(folder));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScriptReader script(data, size);
  const Bundle& bundle = *bundles[script.byte() % bundles.size()];
  trace("bundle %s", bundle.uri.c_str());
  Session session(bundle);
  session.play(script);
  return 0;
}
