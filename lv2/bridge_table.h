// The bridge table: what the bundle generator tells the bridge about the plug-in of its bundle.
//
// The generator writes it into every bundle (zel-bridge.txt) beside the Turtle it makes from the
// same model, and the bridge reads it when a host loads the bundle: the plug-in's URI, the Zel
// library to load, what the record declared when the bundle was made, the role of every LV2
// port, the unit mappings between the ports' values and the record's host values, the audio
// entry to run, and the parameter that takes a host tempo. Reading and writing live
// side by side in bridge_table.cpp, so that the two ends cannot drift apart.
#pragma once

#include <lv2/atom/atom.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zel::lv2 {

// What an LV2 port of the bundle carries.
enum class PortRole {
  kParameter,    // control input: the value of parameter `number`, handed to setParameter
  kAudioInput,   // audio input channel `number`
  kAudioOutput,  // audio output channel `number`
  kLatency,      // control output: the record's initial delay, in frames
  kNotify,       // atom output: the automations the effect's editor reports, as patch:Set
  kFollowTempo,  // control input: a toggle, on while the tempo parameter follows the host's
  kTime,         // atom input: the host's time:Position, for its tempo
};

struct PortEntry {
  PortRole role;
  int32_t number = 0;  // the parameter or channel; 0 for the other roles
  std::string symbol;  // the port's lv2:symbol
};

// The parameter that takes a host tempo: its port is in BPM (its unit mapping), and the host's
// tempo, kept within minBpm .. maxBpm, becomes its value while it follows the host.
struct TempoEncoding {
  int32_t parameter = 0;
  double minBpm = 0.0;
  double maxBpm = 0.0;
  // Parameters that take a new tempo only when they are set next: handed again after it.
  std::vector<int32_t> reapply;
};

// The audio entry the bridge runs.
enum class AudioEntry {
  kReplacing,  // processReplacing, or process into cleared outputs for a record without it
  kAdding,     // process into cleared outputs: where only that entry applies every control
};

// A tempo encoding as the words after the key "tempo" of a line (the bridge table and the
// effects' descriptions write it alike): PARAMETER bpm MIN MAX [reapply P...]. Reading returns
// nothing and sets `error` on a fault.
std::string writeTempoEncoding(const TempoEncoding& tempo);
std::optional<TempoEncoding> readTempoEncoding(const std::string& text, std::string& error);

struct BridgeTable {
  std::string uri;         // the plug-in's URI
  std::string library;     // the Zel library's file name in the bundle
  int32_t parameters = 0;  // the record's counts when the bundle was made
  int32_t inputs = 0;
  int32_t outputs = 0;
  std::vector<PortEntry> ports;  // by LV2 port index
  AudioEntry entry = AudioEntry::kReplacing;
  // The unit mappings of the parameters the ports carry and the spans they select, as the
  // effect's units.txt writes them; a parameter without one has its host values on its port.
  std::vector<std::string> units;
  std::optional<TempoEncoding> tempo;
};

// One automation on the notification port: the event's time and an object of two properties,
// a URID and a float, each padded to 8 bytes; and the sequence's own header.
inline constexpr uint32_t kNotificationBytes =
    sizeof(LV2_Atom_Event) + sizeof(LV2_Atom_Object) + 2 * (sizeof(LV2_Atom_Property_Body) + 8);
inline constexpr uint32_t kSequenceHeaderBytes = sizeof(LV2_Atom_Sequence);

// The two text files the bundles are made with, the bridge table and an effect's description,
// are statements, one a line: a key and its values. A '#' at the start of a line or after white
// space starts a comment; elsewhere (a URI's fragment, a name) it is part of the text. Calls
// `statement` with the key and the words after it of each, in order; it returns a fault, or an
// empty text. Answers the first fault as "line N: fault", or an empty text.
using StatementReader = std::function<std::string(const std::string& key, std::istringstream& words)>;
std::string readStatements(const std::string& text, const StatementReader& statement);

// The file's name in a bundle.
inline constexpr const char* kBridgeTableFile = "zel-bridge.txt";

// The table as the file holds it.
std::string writeBridgeTable(const BridgeTable& table);
// Reads the text of a table; on a fault returns nothing and says what is wrong in `error`.
std::optional<BridgeTable> readBridgeTable(const std::string& text, std::string& error);
// Reads the table of the bundle at `bundlePath` (a folder, with or without the final '/').
std::optional<BridgeTable> readBundleTable(const std::string& bundlePath, std::string& error);

// A bundle path with the file name appended.
std::string bundleFile(const std::string& bundlePath, const std::string& name);

// The folder of the loaded binary (the bridge or the UI) that holds the code at `address`: its
// bundle, for hosts that do not say which it is. Empty when the loader cannot tell.
std::string bundleOfBinary(const void* address);

// The URI of something of the plug-in at `pluginUri` (a preset, a control's patch:property):
// `pluginUri#name`, or `pluginUri/name` when the plug-in's URI has a fragment of its own, so that
// it stays one IRI.
std::string derivedUri(const std::string& pluginUri, const std::string& name);

// The URI of the UI that shows the editor of the plug-in at `pluginUri` (derived as "editor");
// the generator declares it and the UI binary finds its own by it.
std::string editorUiUri(const std::string& pluginUri);

}  // namespace zel::lv2
