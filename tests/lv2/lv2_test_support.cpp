#include "tests/lv2/lv2_test_support.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "host/known_effects.h"
#include "tests/support/test_support.h"

namespace zel::lv2test {

namespace fs = std::filesystem;

namespace {

// Test programs live in <build>/tests; the bundles in <build>/lv2, the test bundles in
// <build>/tests/fixtures/lv2.
fs::path testFolder() { return fs::path(platform::executablePath()).parent_path(); }

constexpr uint32_t kTimeBufferBytes = 4096;

}  // namespace

namespace {

// Each effect's URI as its lv2.txt gives it, on the line "uri URI".
std::string uriOf(const std::string& name) {
  std::istringstream lines(zel::test::readFile(std::string(ZEL_SOURCE_DIR) + "/" + name + "/lv2.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string key, uri;
    if (words >> key >> uri && key == "uri") return uri;
  }
  ADD_FAILURE() << name << "/lv2.txt names no uri";
  return {};
}

}  // namespace

const std::vector<Effect>& effects() {
  static const std::vector<Effect> kEffects = [] {
    std::vector<Effect> all;
    for (const char* name : {"filtrix", "ringwarp", "pulsegate", "panswirl"}) all.push_back({name, uriOf(name)});
    return all;
  }();
  return kEffects;
}

const Effect& effect(const std::string& name) {
  for (const Effect& entry : effects())
    if (entry.name == name) return entry;
  ADD_FAILURE() << "no effect named " << name;
  return effects().front();
}

std::string bundleFolder() { return (testFolder().parent_path() / "lv2").string(); }
std::string bundlePath(const std::string& name) { return (fs::path(bundleFolder()) / (name + ".lv2")).string(); }
std::string fixtureBundlePath(const std::string& name) {
  return (testFolder() / "fixtures" / "lv2" / (name + ".lv2")).string();
}

std::string bundlesAndSystemLv2Path() { return bundleFolder() + ":" + ZEL_SYSTEM_LV2_DIR; }

lv2::BridgeTable bundleTable(const std::string& bundle) {
  std::string error;
  auto table = lv2::readBundleTable(bundle, error);
  if (!table) {
    ADD_FAILURE() << error;
    return {};
  }
  return *table;
}

namespace {

// The host values given, and the instance's own for the other parameters: what a new instance
// holds once they are set, before it reports them back in its own rounding.
class GivenValues : public host::HostValueReader {
 public:
  GivenValues(host::PluginInstance& instance, const std::vector<std::pair<int32_t, float>>& given)
      : instance_(instance), given_(given) {}
  float hostValue(int32_t parameter) const override {
    for (const auto& [index, value] : given_)
      if (index == parameter) return value;
    return instance_.getParameter(parameter);
  }

 private:
  host::PluginInstance& instance_;
  const std::vector<std::pair<int32_t, float>>& given_;
};

}  // namespace

std::vector<PortValue> portValuesOf(const std::string& effect, const std::vector<std::pair<int32_t, float>>& hostValues,
                                    double rate) {
  const lv2::BridgeTable table = bundleTable(bundlePath(effect));
  auto instance = test::openInstance(test::pluginPath(effect));
  instance->setSampleRate(static_cast<float>(rate));
  for (const auto& [parameter, value] : hostValues) instance->setParameter(parameter, value);
  const host::UnitMappings* units = host::knownUnitMappings(instance->record().uniqueID);
  const GivenValues current(*instance, hostValues);
  std::vector<PortValue> values;
  for (const lv2::PortEntry& port : table.ports) {
    if (port.role != lv2::PortRole::kParameter) continue;
    const host::UnitMapping* mapping = units ? units->of(port.number) : nullptr;
    const bool shown = std::any_of(hostValues.begin(), hostValues.end(), [&](const auto& given) {
      return given.first == port.number || (mapping && mapping->spanParameter() == given.first);
    });
    if (!shown) continue;
    const float hostValue = current.hostValue(port.number);
    values.push_back({port.symbol, mapping ? units->unitValue(*mapping, hostValue, rate, current) : hostValue});
  }
  return values;
}

PortValue portValueOf(const std::string& effect, int32_t parameter, float hostValue, double rate) {
  const lv2::BridgeTable table = bundleTable(bundlePath(effect));
  auto instance = test::openInstance(test::pluginPath(effect));
  const host::UnitMappings* units = host::knownUnitMappings(instance->record().uniqueID);
  for (const lv2::PortEntry& port : table.ports) {
    const host::UnitMapping* mapping = units ? units->of(port.number) : nullptr;
    if (port.role == lv2::PortRole::kParameter && (port.number == parameter || (mapping && mapping->span == parameter)))
      for (const PortValue& value : portValuesOf(effect, {{parameter, hostValue}}, rate))
        if (value.symbol == port.symbol) return value;
  }
  ADD_FAILURE() << effect << ": no port shows parameter " << parameter;
  return {};
}

ExpectedMove expectedMove(const std::string& effect, int32_t parameter, float hostValue, float hostTolerance) {
  const PortValue at = portValueOf(effect, parameter, hostValue);
  float tolerance = 0.0f;
  for (float nearby : {hostValue - hostTolerance, hostValue + hostTolerance})
    tolerance = std::max(tolerance, std::fabs(portValueOf(effect, parameter, nearby).value - at.value));
  return {at.symbol, at.value, tolerance};
}

platform::ProcessResult runWithLv2Path(const std::vector<std::string>& argv, const std::string& lv2Path,
                                       double timeoutSeconds) {
  // The children inherit the variable; every LV2 test sets it before running a tool.
  setenv("LV2_PATH", lv2Path.c_str(), 1);
  return platform::runProcess(argv, timeoutSeconds);
}

UridMap::UridMap() {
  map_.handle = this;
  map_.map = [](LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*>(handle)->map(uri); };
}

LV2_URID UridMap::map(const std::string& uri) {
  auto found = ids_.find(uri);
  if (found != ids_.end()) return found->second;
  uris_.push_back(uri);
  const LV2_URID id = static_cast<LV2_URID>(uris_.size());
  ids_[uri] = id;
  return id;
}

const std::string& UridMap::unmap(LV2_URID urid) const {
  static const std::string kNone;
  return urid >= 1 && urid <= uris_.size() ? uris_[urid - 1] : kNone;
}

World::World(const std::vector<std::string>& bundles) : world_(lilv_world_new()) {
  lilv_world_load_specifications(world_);
  lilv_world_load_plugin_classes(world_);
  for (const std::string& bundle : bundles) {
    const std::string folder = bundle.back() == '/' ? bundle : bundle + "/";
    LilvNode* uri = lilv_new_file_uri(world_, nullptr, folder.c_str());
    lilv_world_load_bundle(world_, uri);
    lilv_node_free(uri);
  }
}

World::~World() { lilv_world_free(world_); }

const LilvPlugin* World::plugin(const std::string& uri) const {
  LilvNode* node = lilv_new_uri(world_, uri.c_str());
  const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), node);
  lilv_node_free(node);
  return found;
}

std::unique_ptr<Host> Host::open(const World& world, const std::string& uri, Options options) {
  const LilvPlugin* plugin = world.plugin(uri);
  if (plugin == nullptr) {
    ADD_FAILURE() << "lilv knows no plug-in " << uri;
    return nullptr;
  }
  std::unique_ptr<Host> host(new Host());
  host->options_ = options;
  host->plugin_ = plugin;
  LilvWorld* lilv = world.get();

  host->longestBlockOption_ = options.maxBlock;
  host->usualBlockOption_ = options.nominalBlock < 0 ? options.maxBlock : options.nominalBlock;
  const LV2_URID intType = host->urids_.map(LV2_ATOM__Int);
  for (const auto& [key, frames] : {std::pair{LV2_BUF_SIZE__maxBlockLength, &host->longestBlockOption_},
                                    std::pair{LV2_BUF_SIZE__nominalBlockLength, &host->usualBlockOption_}})
    if (*frames > 0)
      host->optionList_.push_back({LV2_OPTIONS_INSTANCE, 0, host->urids_.map(key), sizeof(int32_t), intType, frames});
  host->optionList_.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
  host->featureStorage_ = {{LV2_OPTIONS__options, host->optionList_.data()},
                           {LV2_BUF_SIZE__boundedBlockLength, nullptr}};
  if (options.mapsUrids) host->featureStorage_.push_back({LV2_URID__map, host->urids_.feature()});
  for (const LV2_Feature& feature : host->featureStorage_) host->features_.push_back(&feature);
  host->features_.push_back(nullptr);

  LilvNode* audioClass = lilv_new_uri(lilv, LV2_CORE__AudioPort);
  LilvNode* atomClass = lilv_new_uri(lilv, LV2_ATOM__AtomPort);
  LilvNode* outputClass = lilv_new_uri(lilv, LV2_CORE__OutputPort);
  const uint32_t count = lilv_plugin_get_num_ports(plugin);
  host->ports_.resize(count);
  std::vector<float> minimum(count), maximum(count), defaults(count);
  lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
  LilvNode* controlClass = lilv_new_uri(lilv, LV2_CORE__ControlPort);
  for (uint32_t index = 0; index < count; ++index) {
    const LilvPort* lilvPort = lilv_plugin_get_port_by_index(plugin, index);
    Port& port = host->ports_[index];
    port.symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, lilvPort));
    port.audio = lilv_port_is_a(plugin, lilvPort, audioClass);
    port.atom = lilv_port_is_a(plugin, lilvPort, atomClass);
    port.output = lilv_port_is_a(plugin, lilvPort, outputClass);
    port.control = std::isnan(defaults[index]) ? 0.0f : defaults[index];
    if (port.audio) port.samples.assign(static_cast<size_t>(options.maxBlock > 0 ? options.maxBlock : 4096), 0.0f);
    if (port.atom) port.atomBuffer.assign((port.output ? options.notifyBytes : kTimeBufferBytes) / 8, 0);
    if (lilv_port_is_a(plugin, lilvPort, controlClass) && !port.output)
      host->controlInputs_.push_back({index, minimum[index], maximum[index]});
  }
  host->chunk_ = host->urids_.map(LV2_ATOM__Chunk);
  host->position_ = host->urids_.map(LV2_TIME__Position);
  host->beatsPerMinute_ = host->urids_.map(LV2_TIME__beatsPerMinute);
  lv2_atom_forge_init(&host->forge_, host->urids_.feature());
  lilv_node_free(controlClass);
  lilv_node_free(audioClass);
  lilv_node_free(atomClass);
  lilv_node_free(outputClass);

  host->instance_ = lilv_plugin_instantiate(plugin, options.sampleRate, host->features_.data());
  if (host->instance_ == nullptr) return nullptr;
  for (uint32_t index = 0; index < count; ++index) {
    Port& port = host->ports_[index];
    void* data = port.audio  ? static_cast<void*>(port.samples.data())
                 : port.atom ? static_cast<void*>(port.atomBuffer.data())
                             : static_cast<void*>(&port.control);
    lilv_instance_connect_port(host->instance_, index, data);
  }
  return host;
}

Host::~Host() {
  if (instance_ == nullptr) return;
  if (active_) lilv_instance_deactivate(instance_);
  lilv_instance_free(instance_);
}

bool Host::hasPort(const std::string& symbol) const {
  for (const Port& entry : ports_)
    if (entry.symbol == symbol) return true;
  return false;
}

uint32_t Host::port(const std::string& symbol) const {
  for (uint32_t index = 0; index < ports_.size(); ++index)
    if (ports_[index].symbol == symbol) return index;
  ADD_FAILURE() << "the plug-in has no port '" << symbol << "'";
  return 0;
}

float& Host::control(const std::string& symbol) { return ports_[port(symbol)].control; }
std::vector<float>& Host::audio(const std::string& symbol) { return ports_[port(symbol)].samples; }

void Host::connectAudio(const std::string& symbol, float* buffer) {
  lilv_instance_connect_port(instance_, port(symbol), buffer);
}

void Host::activate() {
  lilv_instance_activate(instance_);
  active_ = true;
}

void Host::deactivate() {
  lilv_instance_deactivate(instance_);
  active_ = false;
}

void Host::sendTempo(double bpm) { tempo_ = bpm; }

void Host::sendTimeAtom(std::vector<uint8_t> atom) { timeAtom_ = std::move(atom); }

void Host::run(uint32_t frames) {
  prepareBlock();
  runPrepared(frames);
}

void Host::runPrepared(uint32_t frames) { lilv_instance_run(instance_, frames); }

void Host::prepareBlock() {
  for (Port& port : ports_) {
    if (!port.atom) continue;
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(port.atomBuffer.data());
    const uint32_t bytes = static_cast<uint32_t>(port.atomBuffer.size() * 8);
    if (port.output) {
      // An output gets the room it has, as a chunk.
      sequence->atom.size = bytes - static_cast<uint32_t>(sizeof(LV2_Atom));
      sequence->atom.type = chunk_;
      continue;
    }
    if (timeAtom_ && timeAtom_->size() <= bytes) {
      std::copy(timeAtom_->begin(), timeAtom_->end(), reinterpret_cast<uint8_t*>(sequence));
      continue;
    }
    LV2_Atom_Forge& forge = forge_;
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(sequence), bytes);
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_sequence_head(&forge, &frame, 0);
    if (tempo_) {
      LV2_Atom_Forge_Frame object;
      lv2_atom_forge_frame_time(&forge, 0);
      lv2_atom_forge_object(&forge, &object, 0, position_);
      lv2_atom_forge_key(&forge, beatsPerMinute_);
      lv2_atom_forge_float(&forge, static_cast<float>(*tempo_));
      lv2_atom_forge_pop(&forge, &object);
    }
    lv2_atom_forge_pop(&forge, &frame);
  }
  tempo_.reset();
  timeAtom_.reset();
}

std::vector<Notification> Host::notifications() const {
  std::vector<Notification> found;
  UridMap& urids = const_cast<UridMap&>(urids_);
  for (const Port& port : ports_) {
    if (!port.atom || !port.output) continue;
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(port.atomBuffer.data());
    if (sequence->atom.type != urids.map(LV2_ATOM__Sequence)) {
      ADD_FAILURE() << "the notification port holds no sequence";
      continue;
    }
    LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
      const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
      if (event->body.type != urids.map(LV2_ATOM__Object) || object->body.otype != urids.map(LV2_PATCH__Set)) {
        ADD_FAILURE() << "the notification port holds something other than a patch:Set";
        continue;
      }
      const LV2_Atom* property = nullptr;
      const LV2_Atom* value = nullptr;
      lv2_atom_object_get(object, urids.map(LV2_PATCH__property), &property, urids.map(LV2_PATCH__value), &value, 0);
      if (property == nullptr || value == nullptr || property->type != urids.map(LV2_ATOM__URID) ||
          value->type != urids.map(LV2_ATOM__Float)) {
        ADD_FAILURE() << "a patch:Set without a URID property or a float value";
        continue;
      }
      found.push_back({urids.unmap(reinterpret_cast<const LV2_Atom_URID*>(property)->body),
                       reinterpret_cast<const LV2_Atom_Float*>(value)->body});
    }
  }
  return found;
}

const ZelLv2Access* Host::access() const {
  return static_cast<const ZelLv2Access*>(lilv_instance_get_extension_data(instance_, ZEL_LV2_ACCESS_URI));
}

LV2_Handle Host::handle() const { return lilv_instance_get_handle(instance_); }

AEffect* Host::record() const {
  const ZelLv2Access* interface = access();
  return interface ? interface->record(handle()) : nullptr;
}

std::string stderrOf(const std::function<void()>& action) {
  std::fflush(stderr);
  const int saved = dup(2);
  FILE* capture = std::tmpfile();
  dup2(fileno(capture), 2);
  action();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::rewind(capture);
  std::string text;
  char buffer[512];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, capture)) > 0) text.append(buffer, got);
  std::fclose(capture);
  return text;
}

::testing::AssertionResult sameSamples(const std::vector<float>& expected, const std::vector<float>& actual) {
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure() << actual.size() << " samples, not " << expected.size();
  for (size_t i = 0; i < expected.size(); ++i)
    if (std::bit_cast<uint32_t>(expected[i]) != std::bit_cast<uint32_t>(actual[i]))
      return ::testing::AssertionFailure() << "sample " << i << " is " << actual[i] << ", not " << expected[i];
  return ::testing::AssertionSuccess();
}

}  // namespace zel::lv2test
