// Our plug-ins and the LADSPA and LV2 peers behind the one Processor interface.
#include "bench/peer_plugins.h"

#include <dlfcn.h>
#include <ladspa.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "host/plugin_host.h"

namespace zel::bench {

namespace {

using std::runtime_error;

// Every setting must name a control the plug-in has: a misspelt one would leave the default and
// compare other work than the one stated.
void requireAllUsed(const std::vector<Setting>& settings, const std::vector<bool>& used, const std::string& plugin) {
  for (size_t i = 0; i < settings.size(); ++i)
    if (!used[i]) throw runtime_error(plugin + ": no control named '" + settings[i].name + "'");
}

class ZelProcessor : public Processor {
 public:
  explicit ZelProcessor(std::unique_ptr<host::PluginInstance> instance) : instance_(std::move(instance)) {}
  ~ZelProcessor() override { instance_->suspend(); }
  int inputs() const override { return instance_->numInputs(); }
  int outputs() const override { return instance_->numOutputs(); }
  void run(float** in, float** out, int frames) override { instance_->processReplacing(in, out, frames); }

 private:
  std::unique_ptr<host::PluginInstance> instance_;
};

class CopyProcessor : public Processor {
 public:
  explicit CopyProcessor(int channels) : channels_(channels) {}
  int inputs() const override { return channels_; }
  int outputs() const override { return channels_; }
  void run(float** in, float** out, int frames) override {
    for (int channel = 0; channel < channels_; ++channel)
      std::memcpy(out[channel], in[channel], sizeof(float) * static_cast<size_t>(frames));
  }

 private:
  int channels_;
};

// ---- LADSPA

// The default a LADSPA port's hints describe, as a host computes it.
float ladspaDefault(const LADSPA_PortRangeHint& hint, float sampleRate) {
  const LADSPA_PortRangeHintDescriptor d = hint.HintDescriptor;
  const float scale = LADSPA_IS_HINT_SAMPLE_RATE(d) ? sampleRate : 1.0f;
  const float low = hint.LowerBound * scale, high = hint.UpperBound * scale;
  const bool logarithmic = LADSPA_IS_HINT_LOGARITHMIC(d) && low > 0.0f && high > 0.0f;
  auto between = [&](float share) {
    return logarithmic ? std::exp(std::log(low) * (1.0f - share) + std::log(high) * share)
                       : low * (1.0f - share) + high * share;
  };
  switch (d & LADSPA_HINT_DEFAULT_MASK) {
    case LADSPA_HINT_DEFAULT_MINIMUM:
      return low;
    case LADSPA_HINT_DEFAULT_LOW:
      return between(0.25f);
    case LADSPA_HINT_DEFAULT_MIDDLE:
      return between(0.5f);
    case LADSPA_HINT_DEFAULT_HIGH:
      return between(0.75f);
    case LADSPA_HINT_DEFAULT_MAXIMUM:
      return high;
    case LADSPA_HINT_DEFAULT_1:
      return 1.0f;
    case LADSPA_HINT_DEFAULT_100:
      return 100.0f;
    case LADSPA_HINT_DEFAULT_440:
      return 440.0f;
    default:
      return LADSPA_IS_HINT_BOUNDED_BELOW(d) ? low : 0.0f;
  }
}

std::string findLadspaLibrary(const std::string& name) {
  std::vector<std::string> folders;
  if (const char* path = std::getenv("LADSPA_PATH")) {
    std::string list = path;
    for (size_t start = 0; start <= list.size();) {
      const size_t end = std::min(list.find(':', start), list.size());
      if (end > start) folders.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  folders.insert(folders.end(), {"/usr/lib/ladspa", "/usr/local/lib/ladspa"});
  for (const std::string& folder : folders) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (std::filesystem::exists(candidate)) return candidate.string();
  }
  throw runtime_error(name + ": no such LADSPA library (is its Debian package installed?)");
}

class LadspaProcessor : public Processor {
 public:
  LadspaProcessor(const std::string& library, const std::string& label, const std::vector<Setting>& settings,
                  float sampleRate, int instances) {
    const std::string path = findLadspaLibrary(library);
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) throw runtime_error(path + ": " + dlerror());
    auto descriptorOf = reinterpret_cast<LADSPA_Descriptor_Function>(dlsym(library_, "ladspa_descriptor"));
    if (!descriptorOf) throw runtime_error(path + ": not a LADSPA library");
    for (unsigned long i = 0; (descriptor_ = descriptorOf(i)) != nullptr; ++i)
      if (label == descriptor_->Label) break;
    if (!descriptor_) throw runtime_error(path + ": no plug-in labelled '" + label + "'");

    controls_.assign(descriptor_->PortCount, 0.0f);
    std::vector<bool> used(settings.size(), false);
    for (unsigned long port = 0; port < descriptor_->PortCount; ++port) {
      const LADSPA_PortDescriptor kind = descriptor_->PortDescriptors[port];
      if (LADSPA_IS_PORT_AUDIO(kind)) {
        (LADSPA_IS_PORT_INPUT(kind) ? audioInputs_ : audioOutputs_).push_back(port);
        continue;
      }
      controls_[port] = ladspaDefault(descriptor_->PortRangeHints[port], sampleRate);
      if (!LADSPA_IS_PORT_INPUT(kind)) continue;
      for (size_t s = 0; s < settings.size(); ++s)
        if (settings[s].name == descriptor_->PortNames[port]) {
          controls_[port] = settings[s].value;
          used[s] = true;
        }
    }
    requireAllUsed(settings, used, label);
    if (instances > 1 && (audioInputs_.size() != 1 || audioOutputs_.size() != 1))
      throw runtime_error(label + ": several instances need a one-in, one-out plug-in");

    // Each instance has controls of its own, since it writes its output controls.
    instanceControls_.assign(static_cast<size_t>(instances), controls_);
    for (std::vector<LADSPA_Data>& controls : instanceControls_) {
      LADSPA_Handle handle = descriptor_->instantiate(descriptor_, static_cast<unsigned long>(sampleRate));
      if (!handle) throw runtime_error(label + ": instantiate failed");
      handles_.push_back(handle);
      for (unsigned long port = 0; port < descriptor_->PortCount; ++port)
        if (LADSPA_IS_PORT_CONTROL(descriptor_->PortDescriptors[port]))
          descriptor_->connect_port(handle, port, &controls[port]);
    }
    for (LADSPA_Handle handle : handles_)
      if (descriptor_->activate) descriptor_->activate(handle);
  }

  ~LadspaProcessor() override {
    for (LADSPA_Handle handle : handles_) {
      if (descriptor_->deactivate) descriptor_->deactivate(handle);
      descriptor_->cleanup(handle);
    }
    if (library_) dlclose(library_);
  }

  int inputs() const override { return static_cast<int>(handles_.size() * audioInputs_.size()); }
  int outputs() const override { return static_cast<int>(handles_.size() * audioOutputs_.size()); }

  void run(float** in, float** out, int frames) override {
    int input = 0, output = 0;
    for (LADSPA_Handle handle : handles_) {
      for (unsigned long port : audioInputs_) descriptor_->connect_port(handle, port, in[input++]);
      for (unsigned long port : audioOutputs_) descriptor_->connect_port(handle, port, out[output++]);
      descriptor_->run(handle, static_cast<unsigned long>(frames));
    }
  }

 private:
  void* library_ = nullptr;
  const LADSPA_Descriptor* descriptor_ = nullptr;
  std::vector<unsigned long> audioInputs_, audioOutputs_;
  std::vector<LADSPA_Data> controls_;
  std::vector<std::vector<LADSPA_Data>> instanceControls_;
  std::vector<LADSPA_Handle> handles_;
};

// ---- LV2

// One lilv world for the process, with the URI map the peers' event ports need.
class Lv2World {
 public:
  static Lv2World& instance() {
    static Lv2World world;
    return world;
  }
  LilvWorld* world() { return world_; }
  const LV2_Feature* const* features() { return features_; }
  LV2_URID map(const char* uri) {
    auto [position, added] = ids_.try_emplace(uri, static_cast<LV2_URID>(ids_.size() + 1));
    if (added) names_[position->second] = position->first;
    return position->second;
  }

 private:
  Lv2World() : world_(lilv_world_new()) {
    lilv_world_load_all(world_);
    map_.handle = this;
    map_.map = [](LV2_URID_Map_Handle self, const char* uri) { return static_cast<Lv2World*>(self)->map(uri); };
    unmap_.handle = this;
    unmap_.unmap = [](LV2_URID_Unmap_Handle self, LV2_URID id) -> const char* {
      auto& names = static_cast<Lv2World*>(self)->names_;
      auto found = names.find(id);
      return found == names.end() ? nullptr : found->second.c_str();
    };
    mapFeature_ = {LV2_URID__map, &map_};
    unmapFeature_ = {LV2_URID__unmap, &unmap_};
  }
  ~Lv2World() { lilv_world_free(world_); }

  LilvWorld* world_;
  std::map<std::string, LV2_URID> ids_;
  std::map<LV2_URID, std::string> names_;
  LV2_URID_Map map_{};
  LV2_URID_Unmap unmap_{};
  LV2_Feature mapFeature_{}, unmapFeature_{};
  const LV2_Feature* features_[3] = {&mapFeature_, &unmapFeature_, nullptr};
};

class Lv2Processor : public Processor {
 public:
  Lv2Processor(const std::string& uri, const std::vector<Setting>& settings, float sampleRate, int maxBlock) {
    Lv2World& lv2 = Lv2World::instance();
    LilvWorld* world = lv2.world();
    LilvNode* uriNode = lilv_new_uri(world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uriNode);
    lilv_node_free(uriNode);
    if (!plugin) throw runtime_error(uri + ": no such LV2 plug-in installed");

    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    std::vector<float> minimum(ports), maximum(ports), defaults(ports);
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
    controls_.assign(ports, 0.0f);
    spare_.assign(static_cast<size_t>(maxBlock), 0.0f);
    eventsIn_.atom.size = sizeof(LV2_Atom_Sequence_Body);
    eventsIn_.atom.type = lv2.map(LV2_ATOM__Sequence);

    LilvNode* audio = lilv_new_uri(world, LILV_URI_AUDIO_PORT);
    LilvNode* control = lilv_new_uri(world, LILV_URI_CONTROL_PORT);
    LilvNode* atom = lilv_new_uri(world, LILV_URI_ATOM_PORT);
    LilvNode* input = lilv_new_uri(world, LILV_URI_INPUT_PORT);
    std::vector<bool> used(settings.size(), false);
    struct Connection {
      uint32_t port;
      void* data;
    };
    std::vector<Connection> connections;
    for (uint32_t index = 0; index < ports; ++index) {
      const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
      const bool isInput = lilv_port_is_a(plugin, port, input);
      if (lilv_port_is_a(plugin, port, audio)) {
        (isInput ? audioInputs_ : audioOutputs_).push_back(index);
      } else if (lilv_port_is_a(plugin, port, control)) {
        const float fallback = std::isnan(minimum[index]) ? 0.0f : minimum[index];
        controls_[index] = std::isnan(defaults[index]) ? fallback : defaults[index];
        const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
        for (size_t s = 0; s < settings.size(); ++s)
          if (isInput && settings[s].name == symbol) {
            controls_[index] = settings[s].value;
            used[s] = true;
          }
        connections.push_back({index, &controls_[index]});
      } else if (lilv_port_is_a(plugin, port, atom)) {
        connections.push_back({index, isInput ? static_cast<void*>(&eventsIn_) : static_cast<void*>(&eventsOut_)});
      } else {
        connections.push_back({index, spare_.data()});
      }
    }
    for (LilvNode* node : {audio, control, atom, input}) lilv_node_free(node);
    requireAllUsed(settings, used, uri);

    instance_ = lilv_plugin_instantiate(plugin, sampleRate, lv2.features());
    if (!instance_) throw runtime_error(uri + ": instantiate failed");
    for (const Connection& connection : connections)
      lilv_instance_connect_port(instance_, connection.port, connection.data);
    lilv_instance_activate(instance_);
  }

  ~Lv2Processor() override {
    if (!instance_) return;
    lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
  }

  int inputs() const override { return static_cast<int>(audioInputs_.size()); }
  int outputs() const override { return static_cast<int>(audioOutputs_.size()); }

  void run(float** in, float** out, int frames) override {
    for (size_t i = 0; i < audioInputs_.size(); ++i) lilv_instance_connect_port(instance_, audioInputs_[i], in[i]);
    for (size_t i = 0; i < audioOutputs_.size(); ++i) lilv_instance_connect_port(instance_, audioOutputs_[i], out[i]);
    // An output sequence announces its capacity before every run.
    eventsOut_.atom.size = sizeof(eventsOut_) - sizeof(LV2_Atom);
    eventsOut_.atom.type = 0;
    lilv_instance_run(instance_, static_cast<uint32_t>(frames));
  }

 private:
  struct OutputSequence {
    LV2_Atom atom;
    unsigned char body[8192];
  };
  LilvInstance* instance_ = nullptr;
  std::vector<uint32_t> audioInputs_, audioOutputs_;
  std::vector<float> controls_;
  std::vector<float> spare_;
  LV2_Atom_Sequence eventsIn_{};
  OutputSequence eventsOut_{};
};

}  // namespace

std::unique_ptr<Processor> openZel(const std::string& path, std::optional<int> program,
                                   const std::vector<Setting>& settings, float sampleRate, int maxBlock) {
  auto instance = host::PluginInstance::create(host::PluginLibrary::open(path));
  instance->setSampleRate(sampleRate);
  instance->setBlockSize(maxBlock);
  if (program) instance->setProgram(*program);
  for (const Setting& setting : settings) instance->setParameter(instance->findParameter(setting.name), setting.value);
  instance->resume();
  return std::make_unique<ZelProcessor>(std::move(instance));
}

std::unique_ptr<Processor> openLadspa(const std::string& library, const std::string& label,
                                      const std::vector<Setting>& settings, float sampleRate, int instances) {
  return std::make_unique<LadspaProcessor>(library, label, settings, sampleRate, instances);
}

std::unique_ptr<Processor> openLv2(const std::string& uri, const std::vector<Setting>& settings, float sampleRate,
                                   int maxBlock) {
  return std::make_unique<Lv2Processor>(uri, settings, sampleRate, maxBlock);
}

std::unique_ptr<Processor> openCopy(int channels) { return std::make_unique<CopyProcessor>(channels); }

}  // namespace zel::bench
