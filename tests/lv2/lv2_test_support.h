// What the LV2 tests share: where the bundles are, the four effects as LV2 plug-ins, running the
// LV2 tools, and a small lilv host that drives one instance block by block (ports, options,
// host tempo, the notification port, the bridge's access interface).
#pragma once

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lv2/bridge_access.h"
#include "lv2/bridge_table.h"
#include "platform/system.h"

namespace zel::lv2test {

// One of our effects as an LV2 plug-in.
struct Effect {
  std::string name;  // the bundle and library name: "filtrix"
  std::string uri;   // the plug-in's URI
};
const std::vector<Effect>& effects();
const Effect& effect(const std::string& name);

// The folder of this build's bundles (build/native/lv2), a bundle in it, and the test bundles.
std::string bundleFolder();
std::string bundlePath(const std::string& name);
std::string fixtureBundlePath(const std::string& name);

// The bridge table of a bundle; fails the test when it cannot be read.
lv2::BridgeTable bundleTable(const std::string& bundle);

// A port of one of our bundles and a value of it, in the port's unit.
struct PortValue {
  std::string symbol;
  float value;
};
// What the ports of an effect's bundle show, at `rate`, for a new instance of its library (at
// program 0) given these host values: every port whose parameter, or whose span parameter, is
// among them, in port order.
std::vector<PortValue> portValuesOf(const std::string& effect, const std::vector<std::pair<int32_t, float>>& hostValues,
                                    double rate = 44100.0);
// The one port that shows a parameter: the port that carries it, or the one that sets it as its span.
PortValue portValueOf(const std::string& effect, int32_t parameter, float hostValue, double rate = 44100.0);
// An editor's move of a parameter to a host value within a tolerance (a real-pointer case's), as
// the port that shows the parameter reports it: in the port's unit, with the tolerance in it.
struct ExpectedMove {
  std::string symbol;
  float value;
  float tolerance;
};
ExpectedMove expectedMove(const std::string& effect, int32_t parameter, float hostValue, float hostTolerance);

// An LV2_PATH of our bundles and the system's LV2 folder (the LV2 vocabularies, Debian's plug-ins).
std::string bundlesAndSystemLv2Path();

// Runs an LV2 tool (or any program) with LV2_PATH set to `lv2Path`.
platform::ProcessResult runWithLv2Path(const std::vector<std::string>& argv, const std::string& lv2Path,
                                       double timeoutSeconds = 120);

// URIs to URIDs, as a host maps them. [one thread]
class UridMap {
 public:
  UridMap();
  LV2_URID map(const std::string& uri);
  const std::string& unmap(LV2_URID urid) const;
  LV2_URID_Map* feature() { return &map_; }

 private:
  std::map<std::string, LV2_URID> ids_;
  std::vector<std::string> uris_;
  LV2_URID_Map map_;
};

// A lilv world that knows the installed LV2 vocabularies and the bundles it was given, not LV2_PATH.
class World {
 public:
  explicit World(const std::vector<std::string>& bundles);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  LilvWorld* get() const { return world_; }
  const LilvPlugin* plugin(const std::string& uri) const;  // null when the world has none

 private:
  LilvWorld* world_;
};

// A patch:Set the bridge reported on its notification port.
struct Notification {
  std::string property;
  float value;
};

// One instance made by lilv and driven the way a host drives it, with a buffer for every port.
class Host {
 public:
  struct Options {
    double sampleRate = 44100.0;
    int32_t maxBlock = 512;  // buf-size maxBlockLength; 0 gives none
    uint32_t notifyBytes = 8192;
    int32_t nominalBlock = -1;  // buf-size nominalBlockLength; -1 gives maxBlock's, 0 none
    bool mapsUrids = true;      // urid:map among the features
  };
  // Instantiates the plug-in; null when lilv or the plug-in refuses.
  static std::unique_ptr<Host> open(const World& world, const std::string& uri, Options options);
  static std::unique_ptr<Host> open(const World& world, const std::string& uri) { return open(world, uri, Options{}); }
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  uint32_t portCount() const { return static_cast<uint32_t>(ports_.size()); }
  bool hasPort(const std::string& symbol) const;
  // The index of a port by symbol; fails the test when there is none.
  uint32_t port(const std::string& symbol) const;
  float& control(const std::string& symbol);
  std::vector<float>& audio(const std::string& symbol);
  // Points an audio port at a buffer of the caller's (the host's own, e.g. shared with another).
  void connectAudio(const std::string& symbol, float* buffer);

  // The control inputs: port index, range.
  struct ControlInput {
    uint32_t port;
    float minimum, maximum;
  };
  const std::vector<ControlInput>& controlInputs() const { return controlInputs_; }
  float& controlAt(uint32_t port) { return ports_[port].control; }

  void activate();
  void deactivate();
  // The next block carries a time:Position with this tempo.
  void sendTempo(double bpm);
  // The next block's time port holds this atom, as it is, in place of the sequence of a tempo.
  void sendTimeAtom(std::vector<uint8_t> atom);
  // The host's URIDs.
  LV2_URID map(const std::string& uri) { return urids_.map(uri); }
  LV2_URID_Map* uridMap() { return urids_.feature(); }
  // One block of `frames`, after which the notifications of the block can be read.
  void run(uint32_t frames);
  // The two halves of run: the atom ports made ready (no allocation, no system call), then the
  // plug-in's run alone.
  void prepareBlock();
  void runPrepared(uint32_t frames);
  std::vector<Notification> notifications() const;

  const ZelLv2Access* access() const;
  LV2_Handle handle() const;
  AEffect* record() const;

 private:
  Host() = default;

  UridMap urids_;
  Options options_;
  LilvInstance* instance_ = nullptr;
  bool active_ = false;
  const LilvPlugin* plugin_ = nullptr;
  struct Port {
    std::string symbol;
    bool audio = false, atom = false, output = false;
    float control = 0.0f;
    std::vector<float> samples;
    std::vector<uint64_t> atomBuffer;  // 8-byte aligned
  };
  std::vector<Port> ports_;
  std::vector<ControlInput> controlInputs_;
  // Mapped once, so that preparing a block maps nothing.
  LV2_URID chunk_ = 0, position_ = 0, beatsPerMinute_ = 0;
  LV2_Atom_Forge forge_{};
  std::vector<LV2_Options_Option> optionList_;
  int32_t longestBlockOption_ = 0, usualBlockOption_ = 0;
  std::vector<LV2_Feature> featureStorage_;
  std::vector<const LV2_Feature*> features_;
  std::optional<double> tempo_;
  std::optional<std::vector<uint8_t>> timeAtom_;
};

// Everything the bridge or its UI printed to stderr while `action` ran.
std::string stderrOf(const std::function<void()>& action);

// Sample data of every channel of two renders is bit for bit the same; the message says where
// the first difference is.
::testing::AssertionResult sameSamples(const std::vector<float>& expected, const std::vector<float>& actual);

}  // namespace zel::lv2test
