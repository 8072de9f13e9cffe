// zel_lv2gen: writes the generated files of an effect's LV2 bundle (manifest.ttl, the plug-in's
// Turtle, presets.ttl and the bridge table) from its description, its unit mappings and its
// library. The build copies the bridge, the Zel library and, where the manifest names it, the
// editor's UI in beside them.
//
//   zel_lv2gen [--units UNITS] DESCRIPTION LIBRARY BUNDLE BRIDGE [UI]
//
// UNITS is the effect's units.txt (without it the ports carry host values), LIBRARY the Zel
// library to describe, BUNDLE the bundle folder to write into (made when missing), BRIDGE the
// bridge's file name in the bundle, UI the editor UI's file name in the bundle (declared when the
// library's record has an editor). The versions are this build's (VERSION). Errors are one line
// and exit status 1; the files appear only when all of them could be made.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/plugin_host.h"
#include "lv2/bundle_model.h"

namespace {

namespace fs = std::filesystem;
using zel::host::HostError;

std::string readFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw HostError(path + ": cannot read it");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Writes every file under a temporary name first and renames them when all are written.
void writeFiles(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& files) {
  fs::create_directories(folder);
  std::vector<std::pair<fs::path, fs::path>> written;
  for (const auto& [name, content] : files) {
    const fs::path path = folder / name;
    fs::path temporary = path;
    temporary += ".part";
    std::ofstream file(temporary, std::ios::binary);
    file << content;
    file.close();
    if (!file) {
      for (const auto& entry : written) fs::remove(entry.first);
      fs::remove(temporary);
      throw HostError(path.string() + ": cannot write it");
    }
    written.push_back({temporary, path});
  }
  for (const auto& [temporary, path] : written) fs::rename(temporary, path);
}

int generate(const std::string& unitsPath, const std::string& descriptionPath, const std::string& libraryPath,
             const std::string& bundle, const std::string& bridge, const std::string& ui) {
  std::string error;
  const auto description = zel::lv2::readEffectDescription(readFile(descriptionPath), error);
  if (!description) throw HostError(descriptionPath + ": " + error);
  std::optional<zel::host::UnitMappings> units;
  if (!unitsPath.empty()) {
    units = zel::host::UnitMappings::read(readFile(unitsPath), error);
    if (!units) throw HostError(unitsPath + ": " + error);
  }
  zel::lv2::PluginModel model;
  try {
    model = zel::lv2::buildPluginModel(*description, units ? &*units : nullptr, libraryPath, ZEL_VERSION, bridge, ui);
  } catch (const HostError& failure) {
    throw HostError(descriptionPath + ": " + failure.what());
  }
  writeFiles(bundle, {{"manifest.ttl", zel::lv2::turtle::write(zel::lv2::manifestOf(model))},
                      {model.pluginFile, zel::lv2::turtle::write(zel::lv2::pluginDocumentOf(model))},
                      {zel::lv2::kPresetsFile, zel::lv2::turtle::write(zel::lv2::presetsDocumentOf(model))},
                      {zel::lv2::kBridgeTableFile, zel::lv2::writeBridgeTable(zel::lv2::bridgeTableOf(model))}});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string units;
  if (arguments.size() >= 2 && arguments[0] == "--units") {
    units = arguments[1];
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  if (arguments.size() != 4 && arguments.size() != 5) {
    std::fprintf(stderr, "usage: zel_lv2gen [--units UNITS] DESCRIPTION LIBRARY BUNDLE BRIDGE [UI]\n");
    return 2;
  }
  try {
    return generate(units, arguments[0], arguments[1], arguments[2], arguments[3],
                    arguments.size() == 5 ? arguments[4] : "");
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "zel_lv2gen: %s\n", failure.what());
    return 1;
  }
}
