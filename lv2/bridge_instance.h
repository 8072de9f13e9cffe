// One instance of the bridge: the Zel effect of a bundle behind the LV2 ports that the bundle
// generator described, driven through its record the way zelhost drives one.
//
// Instantiation loads the bundle's Zel library, calls `main` with the bridge's host callback,
// sets the sample rate and the block size (the host's bound from options/buf-size, else a
// default) and takes what the effect reports for each parameter as the value last handed to it.
// A port carries its parameter's value in the parameter's unit (the bundle's unit mappings),
// mapped to and from the host value at the instance's sample rate. Every block then hands the
// control ports whose value differs from the last one handed (exact comparison) to setParameter,
// in port order, with the host's tempo in place of a tempo parameter while that follows the host,
// and runs processReplacing, or process into cleared outputs where the bundle or the record says
// so, in parts no longer than the block size.
// Activation is resume, deactivation suspend; an activation after a deactivation first replaces
// the effect with a new one (what LV2 asks of it: nothing of the instance's history survives),
// unless a UI has taken the record. Automations from the effect's editor reach the host on the
// notification port and the UI through the access interface, in the ports' units.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/plugin_host.h"
#include "host/unit_mapping.h"
#include "lv2/automation_mailbox.h"
#include "lv2/bridge_access.h"
#include "lv2/bridge_table.h"

namespace zel::lv2 {

class BridgeInstance {
 public:
  // Makes an instance of the plug-in in the bundle at `bundlePath`; null with `error` set (one
  // line) when the bundle, its library or the effect cannot be used. [instantiation thread]
  static std::unique_ptr<BridgeInstance> create(const std::string& bundlePath, double sampleRate,
                                                const LV2_Feature* const* features, std::string& error);
  // Sends the close request. [instantiation thread]
  ~BridgeInstance();
  BridgeInstance(const BridgeInstance&) = delete;
  BridgeInstance& operator=(const BridgeInstance&) = delete;

  void connectPort(uint32_t port, void* data);  // [audio thread]
  void activate();                              // a new effect after a deactivation; resume [instantiation thread]
  void deactivate();                            // suspend [instantiation thread]
  void run(uint32_t frames);                    // [audio thread]

  // The record for a UI (or a test), which keeps it from then on: activation no longer replaces
  // it. [ui thread]
  AEffect* recordForUi();
  uint32_t portOfParameter(int32_t parameter) const;                           // [any thread]
  uint32_t takeAutomations(ZelLv2Automation* automations, uint32_t capacity);  // [ui thread]

 private:
  friend int32_t ZEL_CALL bridgeHostCallback(AEffect*, int32_t, int32_t, int32_t, void*, float);

  // A control port that carries a parameter (and the span it sets, where it has one).
  struct Control {
    int32_t parameter;
    const host::UnitMapping* mapping;  // null: the port carries the host value
    const float* port = nullptr;
    float lastUnit;      // the port value last handed, or counted as handed
    float reportedUnit;  // the value last reported for a move of the editor; NaN for none
  };

  // The effect's current values, as a unit mapping reads the parameter that selects its span.
  // [any thread]
  class RecordValues : public host::HostValueReader {
   public:
    explicit RecordValues(const BridgeInstance& instance) : instance_(instance) {}
    float hostValue(int32_t parameter) const override {
      return instance_.record_->getParameter(instance_.record_, parameter);
    }

   private:
    const BridgeInstance& instance_;
  };

  // A tempo parameter that follows the host's tempo.
  struct TempoFollow {
    TempoEncoding encoding;
    size_t control;                 // the Control of the tempo parameter
    const float* toggle = nullptr;  // the follow-host-tempo port
    double hostBpm = 0.0;           // the host's latest tempo; 0 before the first
  };

  // The URIDs of what the bridge reads and writes on its atom ports.
  struct Urids {
    LV2_URID atomSequence, atomFrameTime, atomObject, atomBlank, atomFloat, atomDouble, atomInt, atomLong;
    LV2_URID timePosition, timeBeatsPerMinute;
    LV2_URID patchSet, patchProperty, patchValue;
  };

  // An automation waiting for the notification port.
  struct Notice {
    size_t control;
    float value;
  };

  BridgeInstance() = default;
  bool open(const std::string& bundlePath, double sampleRate, const LV2_Feature* const* features, std::string& error);
  // A record from `main` that declares what the bundle was made for, with the sample rate and
  // block size set; null with `error` set otherwise.
  AEffect* startEffect(std::string& error);
  // Replaces the effect with a new one; the ports' values are handed to it at the next run.
  void renewEffect();

  void readHostTempo();
  double tempoOf(const LV2_Atom& atom) const;
  bool following() const;
  float wantedValue(size_t control) const;
  float unitValueOf(const Control& control) const;  // what the effect holds, in the port's unit
  // Takes what a new effect reports as handed.
  void takeEffectValues();
  // Hands the host values of a unit value; marks the spans that changed.
  void hand(const Control& control, float unitValue);
  void handHost(int32_t parameter, float value);
  void handChangedControls();
  void processAudio(uint32_t frames);
  void writeNotifications();

  BridgeTable table_;
  std::shared_ptr<host::PluginLibrary> library_;
  AEffect* record_ = nullptr;
  bool adding_ = false;  // the adding entry into cleared outputs
  float sampleRate_ = 0.0f;
  std::optional<host::UnitMappings> units_;
  int32_t blockSize_ = 0;     // what the effect is told: the longest part of a block it is handed
  bool deactivated_ = false;  // since the last activation
  std::mutex recordLock_;     // a UI taking the record, against activation replacing it
  bool recordTaken_ = false;  // a UI holds the record

  std::vector<Control> controls_;
  std::vector<size_t> controlOfParameter_;  // the Control that sets a parameter; SIZE_MAX for none
  std::vector<uint32_t> portOfControl_;
  std::vector<std::vector<size_t>> controlsShowing_;  // by parameter: the Controls whose value it takes part in
  std::vector<float> handed_;                         // by parameter: the host value the effect last took
  std::vector<uint8_t> spanChanged_;                  // by parameter, within one block [audio thread]
  std::vector<uint8_t> noticeDue_;                    // by Control [audio thread]
  std::vector<uint8_t> uiDue_;                        // by Control [ui thread]
  std::vector<float*> inputs_, outputs_;              // as connected
  std::vector<float*> inputsHanded_, outputsHanded_;  // what the entry gets for one part of a block
  std::vector<std::vector<float>> inputCopies_;       // for inputs that share a buffer with an output
  std::vector<std::vector<float>> outputCopies_;      // adding: for outputs that share a buffer
  float* latency_ = nullptr;
  const LV2_Atom_Sequence* time_ = nullptr;
  LV2_Atom_Sequence* notify_ = nullptr;
  std::optional<TempoFollow> tempo_;

  LV2_URID_Map* map_ = nullptr;
  Urids urids_{};
  std::vector<LV2_URID> propertyOfControl_;  // patch:property of each control's notification
  LV2_Atom_Forge forge_{};

  std::unique_ptr<AutomationMailbox> mailbox_;
  std::vector<Notice> notices_;
  size_t noticeCount_ = 0;
};

}  // namespace zel::lv2
