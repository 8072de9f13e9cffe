// The bridge table's file: one statement a line, a key and its values, '#' after white space
// starting a comment.
//
//   uri urn:zel:filtrix
//   library filtrix.so
//   record 29 2 2                     parameters, inputs, outputs
//   port parameter 0 cutoff           one line per LV2 port, in index order: role, number, symbol
//   port audio-in 0 in_left
//   port latency latency
//   entry adding                      the audio entry, when it is not the replacing one
//   unit 0 Cutoff | Hz 10 20000 log | asin(...)   the unit mappings, as units.txt writes them
//   tempo 10 bpm 30 300 reapply 12 17
#include "lv2/bridge_table.h"

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/unit_mapping.h"

namespace zel::lv2 {

namespace {

struct RoleName {
  PortRole role;
  const char* name;
  bool numbered;
};

constexpr RoleName kRoleNames[] = {
    {PortRole::kParameter, "parameter", true},
    {PortRole::kAudioInput, "audio-in", true},
    {PortRole::kAudioOutput, "audio-out", true},
    {PortRole::kLatency, "latency", false},
    {PortRole::kNotify, "notify", false},
    {PortRole::kFollowTempo, "follow-tempo", false},
    {PortRole::kTime, "time", false},
};

const RoleName& roleName(PortRole role) {
  for (const RoleName& entry : kRoleNames)
    if (entry.role == role) return entry;
  return kRoleNames[0];
}

// Every digit a double needs to come back unchanged.
std::string exactNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace

std::string writeTempoEncoding(const TempoEncoding& tempo) {
  std::string text =
      std::to_string(tempo.parameter) + " bpm " + exactNumber(tempo.minBpm) + " " + exactNumber(tempo.maxBpm);
  if (!tempo.reapply.empty()) {
    text += " reapply";
    for (int32_t parameter : tempo.reapply) text += " " + std::to_string(parameter);
  }
  return text;
}

std::optional<TempoEncoding> readTempoEncoding(const std::string& text, std::string& error) {
  std::istringstream words(text);
  TempoEncoding tempo;
  std::string bpm;
  if (!(words >> tempo.parameter >> bpm >> tempo.minBpm >> tempo.maxBpm) || bpm != "bpm" || tempo.parameter < 0) {
    error = "a tempo reads: tempo PARAMETER bpm MIN MAX [reapply P...]";
    return std::nullopt;
  }
  if (!(tempo.minBpm > 0.0 && tempo.minBpm <= tempo.maxBpm)) {
    error = "a tempo's bpm range must be positive and in order";
    return std::nullopt;
  }
  std::string reapply;
  if (words >> reapply) {
    if (reapply != "reapply") {
      error = "unexpected '" + reapply + "' in a tempo";
      return std::nullopt;
    }
    int32_t parameter;
    while (words >> parameter) tempo.reapply.push_back(parameter);
    if (!words.eof()) {
      error = "a tempo's reapply list takes parameter numbers";
      return std::nullopt;
    }
  }
  return tempo;
}

std::string writeBridgeTable(const BridgeTable& table) {
  std::ostringstream out;
  out << "# Made by the LV2 bundle generator: what the bridge needs of this bundle's plug-in.\n";
  out << "uri " << table.uri << "\n";
  out << "library " << table.library << "\n";
  out << "record " << table.parameters << " " << table.inputs << " " << table.outputs << "\n";
  for (const PortEntry& port : table.ports) {
    const RoleName& name = roleName(port.role);
    out << "port " << name.name;
    if (name.numbered) out << " " << port.number;
    out << " " << port.symbol << "\n";
  }
  if (table.entry == AudioEntry::kAdding) out << "entry adding\n";
  for (const std::string& unit : table.units) out << "unit " << unit << "\n";
  if (table.tempo) out << "tempo " << writeTempoEncoding(*table.tempo) << "\n";
  return out.str();
}

std::string readStatements(const std::string& text, const StatementReader& statement) {
  std::istringstream lines(text);
  std::string line;
  for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
    std::istringstream words(host::withoutComment(line));
    std::string key;
    if (!(words >> key)) continue;
    const std::string fault = statement(key, words);
    if (!fault.empty()) return "line " + std::to_string(lineNumber) + ": " + fault;
  }
  return {};
}

std::optional<BridgeTable> readBridgeTable(const std::string& text, std::string& error) {
  BridgeTable table;
  bool haveRecord = false;
  error = readStatements(text, [&](const std::string& key, std::istringstream& words) -> std::string {
    if (key == "uri") return words >> table.uri ? "" : "a uri line needs the URI";
    if (key == "library") return words >> table.library ? "" : "a library line needs the file name";
    if (key == "record") {
      haveRecord = static_cast<bool>(words >> table.parameters >> table.inputs >> table.outputs);
      return haveRecord ? "" : "a record line needs the counts of parameters, inputs and outputs";
    }
    if (key == "port") {
      std::string role;
      words >> role;
      const RoleName* found = nullptr;
      for (const RoleName& entry : kRoleNames)
        if (role == entry.name) found = &entry;
      if (found == nullptr) return "unknown port role '" + role + "'";
      PortEntry port{found->role, 0, {}};
      if (found->numbered && !(words >> port.number)) return "a " + role + " port needs its number";
      if (!(words >> port.symbol)) return "a " + role + " port needs its symbol";
      table.ports.push_back(port);
      return "";
    }
    if (key == "tempo") {
      std::string rest, fault;
      std::getline(words, rest);
      table.tempo = readTempoEncoding(rest, fault);
      return fault;
    }
    if (key == "entry") {
      std::string entry;
      words >> entry;
      if (entry != "adding") return "an entry line reads 'entry adding'";
      table.entry = AudioEntry::kAdding;
      return "";
    }
    if (key == "unit") {
      std::string statement;
      std::getline(words, statement);
      const size_t start = statement.find_first_not_of(" \t");
      if (start == std::string::npos) return "a unit line needs its mapping";
      table.units.push_back(statement.substr(start));
      return "";
    }
    return "unknown key '" + key + "'";
  });
  if (!error.empty()) return std::nullopt;
  if (table.uri.empty() || table.library.empty() || !haveRecord) {
    error = "the table needs its uri, library and record lines";
    return std::nullopt;
  }
  return table;
}

std::string bundleFile(const std::string& bundlePath, const std::string& name) {
  if (!bundlePath.empty() && bundlePath.back() == '/') return bundlePath + name;
  return bundlePath + "/" + name;
}

std::string bundleOfBinary(const void* address) {
  Dl_info binary;
  if (dladdr(address, &binary) == 0 || binary.dli_fname == nullptr) return {};
  const std::string path = binary.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string derivedUri(const std::string& pluginUri, const std::string& name) {
  return pluginUri + (pluginUri.find('#') == std::string::npos ? "#" : "/") + name;
}

std::string editorUiUri(const std::string& pluginUri) { return derivedUri(pluginUri, "editor"); }

std::optional<BridgeTable> readBundleTable(const std::string& bundlePath, std::string& error) {
  const std::string path = bundleFile(bundlePath, kBridgeTableFile);
  std::ifstream file(path);
  if (!file) {
    error = path + ": cannot read the bridge table";
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  std::string fault;
  auto table = readBridgeTable(text.str(), fault);
  if (!table) error = path + ": " + fault;
  return table;
}

}  // namespace zel::lv2
