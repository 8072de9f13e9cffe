// zel_lv2gen: writes the generated files of an effect's LV2 bundle (manifest.ttl, the plug-in's
// Turtle, presets.ttl and the bridge table) from its description and its library. The build
// copies the bridge, the Zel library and, where the manifest names it, the editor's UI in
// beside them.
//
//   zel_lv2gen DESCRIPTION LIBRARY BUNDLE BRIDGE [UI]
//
// LIBRARY is the Zel library to describe, BUNDLE the bundle folder to write into (made when
// missing), BRIDGE the bridge's file name in the bundle, UI the editor UI's file name in the
// bundle (declared when the library's record has an editor). Errors are one line and exit
// status 1; the files appear only when all of them could be made.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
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

int generate(const std::string& descriptionPath, const std::string& libraryPath, const std::string& bundle,
             const std::string& bridge, const std::string& ui) {
  std::string error;
  const auto description = zel::lv2::readEffectDescription(readFile(descriptionPath), error);
  if (!description) throw HostError(descriptionPath + ": " + error);
  zel::lv2::PluginModel model;
  try {
    model = zel::lv2::buildPluginModel(*description, libraryPath, bridge, ui);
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
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: zel_lv2gen DESCRIPTION LIBRARY BUNDLE BRIDGE [UI]\n");
    return 2;
  }
  try {
    return generate(argv[1], argv[2], argv[3], argv[4], argc == 6 ? argv[5] : "");
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "zel_lv2gen: %s\n", failure.what());
    return 1;
  }
}
