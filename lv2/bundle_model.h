// The model of one LV2 bundle, built from an effect's description, its unit mappings and what its
// library reports through the record, and the documents made from it: the Turtle a host reads
// (manifest, plug-in, presets) and the bridge table the bridge reads. Every file of a bundle
// but the binaries comes from this one model, so the two readers see the same ports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/unit_mapping.h"
#include "lv2/bridge_table.h"
#include "lv2/description.h"
#include "lv2/turtle.h"

namespace zel::lv2 {

struct ScalePoint {
  float value;
  std::string label;
};

struct PortModel {
  PortRole role;
  int32_t number = 0;   // the parameter or channel
  std::string symbol;   // lv2:symbol, unique in the plug-in
  std::string name;     // lv2:name
  std::string comment;  // rdfs:comment; empty for none
  std::string group;    // the symbol of its group; empty for none
  // Control inputs (parameters and the follow toggle), in the parameter's unit:
  float defaultValue = 0.0f;
  float minimum = 0.0f;
  float maximum = 1.0f;
  std::string unit;  // the LV2 unit ("units:hz"); empty for none
  bool integer = false;
  bool toggled = false;
  bool enumeration = false;  // only the scale points' values
  bool logarithmic = false;
  bool enabled = false;                 // lv2:designation lv2:enabled: the host's bypass button
  std::vector<ScalePoint> scalePoints;  // the positions of a switch, or the value that turns it off
};

struct GroupModel {
  std::string symbol;
  std::string label;  // the editor's section
  // "<plug-in URI>#group-01-filter": numbered in the editor's order of sections, which is the
  // order of the URIs' text
  std::string uri;
};

struct PresetModel {
  std::string uri;
  std::string name;                                   // the program's name, numbered where two differ
  std::vector<std::pair<std::string, float>> values;  // port symbol, value in the port's unit
};

// The UI that shows the effect's own editor in the host's window (lv2/ui_entry.cpp).
struct EditorUiModel {
  std::string uri;     // editorUiUri of the plug-in's
  std::string binary;  // the UI's file name in the bundle
};

struct PluginModel {
  std::string uri;
  std::string name;
  std::string lv2Class;
  std::string comment;
  std::string binary;      // the bridge's file name in the bundle
  std::string library;     // the Zel library's file name in the bundle
  std::string pluginFile;  // the plug-in's Turtle file
  int32_t parameters = 0;  // the record's declarations
  int32_t inputs = 0;
  int32_t outputs = 0;
  int32_t initialDelay = 0;
  int32_t minorVersion = 0;  // from VERSION: its second and third numbers (the first is the URI's)
  int32_t microVersion = 0;
  bool hardRealTime = false;     // run allocates, locks and calls the system for nothing
  uint32_t notifyBytes = 0;      // room for the automations of one block
  std::vector<PortModel> ports;  // by port index
  std::vector<GroupModel> groups;
  std::vector<PresetModel> presets;
  AudioEntry entry = AudioEntry::kReplacing;
  std::vector<std::string> units;  // the unit mappings the bridge needs, as units.txt writes them
  std::optional<TempoEncoding> tempo;
  std::optional<EditorUiModel> editor;  // for an effect with an editor, when the build has the UI
};

// The model of the library at `libraryPath` as `description` and its unit mappings (`units`, none
// for an effect whose ports carry host values) complete it, for the release `version` ("1.0.0"),
// with the bridge as `binary` and, when the record declares an editor, the UI as `uiBinary`
// (empty: no UI). Throws host::HostError saying what does not fit.
PluginModel buildPluginModel(const EffectDescription& description, const host::UnitMappings* units,
                             const std::string& libraryPath, const std::string& version, const std::string& binary,
                             const std::string& uiBinary = {});

// The file name of the presets' Turtle.
inline constexpr const char* kPresetsFile = "presets.ttl";

BridgeTable bridgeTableOf(const PluginModel& model);
turtle::Document manifestOf(const PluginModel& model);
turtle::Document pluginDocumentOf(const PluginModel& model);
turtle::Document presetsDocumentOf(const PluginModel& model);

// A port symbol from a parameter name: lower case, words joined by '_' ("DelayMix" and
// "Delay mix" give delay_mix), never starting with a digit.
std::string symbolOf(const std::string& name);

}  // namespace zel::lv2
