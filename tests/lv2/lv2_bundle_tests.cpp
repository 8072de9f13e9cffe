// The generated bundles as hosts read them: sord_validate against the installed LV2 schema
// bundles (lv2_validate), lilv against the committed port table (lv2/ports.md), lilv's lv2info,
// the generator's refusals, and the bundles installed elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "host/plugin_host.h"
#include "tests/framework/probe_protocol.h"
#include "tests/lv2/lv2_test_support.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using zel::lv2::PortRole;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> turtleFiles(const fs::path& bundle) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(bundle))
    if (entry.path().extension() == ".ttl") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// What lv2_validate says of the Turtle files: a fault is any line but the summary that speaks of
// an error or warning, or that names one of the files.
::testing::AssertionResult validates(const std::vector<std::string>& files) {
  std::vector<std::string> command{"lv2_validate"};
  command.insert(command.end(), files.begin(), files.end());
  const auto result = zel::platform::runProcess(command, 120);
  if (!result.started) return ::testing::AssertionFailure() << "lv2_validate did not run: " << result.output;
  bool summary = false;
  for (const std::string& line : linesOf(result.output)) {
    if (line.rfind("Found 0 errors among", 0) == 0) {
      summary = true;
      continue;
    }
    const bool aboutFiles = std::any_of(files.begin(), files.end(),
                                        [&](const std::string& file) { return line.find(file) != std::string::npos; });
    if (aboutFiles || line.find("rror") != std::string::npos || line.find("arning") != std::string::npos)
      return ::testing::AssertionFailure() << "lv2_validate: " << line;
  }
  if (result.exitCode != 0 || !summary)
    return ::testing::AssertionFailure() << "lv2_validate, exit status " << result.exitCode << ":\n" << result.output;
  return ::testing::AssertionSuccess();
}

TEST(Validation, EveryBundlePassesSordValidateWithoutErrorOrWarning) {
  for (const auto& effect : zel::lv2test::effects()) {
    const auto files = turtleFiles(zel::lv2test::bundlePath(effect.name));
    EXPECT_EQ(files.size(), 3u) << effect.name;
    EXPECT_TRUE(validates(files)) << effect.name;
  }
}

TEST(Validation, AFaultInAGeneratedFileIsFound) {
  // The check itself: a port index that is not a number is what sord_validate must report.
  const fs::path folder = zel::test::scratchDirectory();
  const fs::path bundle = folder / "panswirl.lv2";
  fs::copy(zel::lv2test::bundlePath("panswirl"), bundle, fs::copy_options::recursive);
  std::string turtle = zel::test::readFile(bundle / "panswirl.ttl");
  const size_t at = turtle.find("lv2:index 0 ;");
  ASSERT_NE(at, std::string::npos);
  turtle.replace(at, 13, "lv2:index \"zero\" ;");
  std::ofstream(bundle / "panswirl.ttl") << turtle;
  EXPECT_FALSE(validates(turtleFiles(bundle)));
}

// An IRI of one fragment at most, without what Turtle leaves out of an IRI.
bool isIri(const std::string& text) {
  static const std::regex kIri("[A-Za-z][A-Za-z0-9+.-]*:[^\\s<>\"{}|^`\\\\#]*(#[^\\s<>\"{}|^`\\\\#]*)?");
  return std::regex_match(text, kIri);
}

// A '#' inside a word starts no comment: a plug-in URI with a fragment (as a suite that describes
// its plug-ins in one document names them) stays whole, and so does a name. The URIs the bundle
// derives from it, for the editor's UI, the presets and a control's patch:property, stay IRIs.
TEST(Validation, APluginUriWithAFragmentStaysWholeAndTheUrisDerivedFromItStayIris) {
  const std::string bundle = zel::lv2test::fixtureBundlePath("suite_probe");
  const std::string uri = "urn:zel:suite#probe";
  EXPECT_TRUE(validates(turtleFiles(bundle)));
  EXPECT_EQ(zel::lv2test::bundleTable(bundle).uri, uri);

  zel::lv2test::World world({bundle});
  const LilvPlugin* plugin = world.plugin(uri);
  ASSERT_NE(plugin, nullptr);
  LilvNode* name = lilv_plugin_get_name(plugin);
  EXPECT_STREQ(lilv_node_as_string(name), "Probe#1");
  lilv_node_free(name);

  std::vector<std::string> derived;
  LilvUIs* uis = lilv_plugin_get_uis(plugin);
  LILV_FOREACH(uis, ui, uis)
  derived.push_back(lilv_node_as_uri(lilv_ui_get_uri(lilv_uis_get(uis, ui))));
  lilv_uis_free(uis);
  EXPECT_EQ(derived, std::vector<std::string>{uri + "/editor"});
  LilvNode* presetClass = lilv_new_uri(world.get(), "http://lv2plug.in/ns/ext/presets#Preset");
  LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
  LILV_FOREACH(nodes, preset, presets)
  derived.push_back(lilv_node_as_uri(lilv_nodes_get(presets, preset)));
  EXPECT_EQ(lilv_nodes_size(presets), 4u);
  lilv_nodes_free(presets);
  lilv_node_free(presetClass);

  auto host = zel::lv2test::Host::open(world, uri);
  ASSERT_TRUE(host);
  host->activate();
  AEffect* record = host->record();
  record->setParameter(record, probe::kActAutomate, 0.5f);
  host->run(32);
  const auto notifications = host->notifications();
  ASSERT_EQ(notifications.size(), 1u);
  EXPECT_EQ(notifications[0].property, uri + "/float");
  derived.push_back(notifications[0].property);

  for (const std::string& derivedUri : derived) {
    EXPECT_TRUE(isIri(derivedUri)) << derivedUri;
    EXPECT_EQ(derivedUri.rfind(uri + "/", 0), 0u) << derivedUri;
  }
}

// ---- The port table ----

std::vector<std::string> ourBundles() {
  std::vector<std::string> bundles;
  for (const auto& effect : zel::lv2test::effects()) bundles.push_back(zel::lv2test::bundlePath(effect.name));
  return bundles;
}

// One port as a row of the committed table, lv2/ports.md: what a session that saved the port by
// its index or symbol relies on.
struct PortRow {
  std::string port, symbol, name, group, unit, range, defaultValue, scale, points;

  std::string text() const {
    const auto code = [](const std::string& text) { return text.empty() ? text : "`" + text + "`"; };
    return "| " + port + " | " + code(symbol) + " | " + name + " | " + group + " | " + unit + " | " + range + " | " +
           defaultValue + " | " + scale + " | " + points + " |";
  }
};

struct PluginPorts {
  std::string heading;  // "Filtrix (`urn:zel:filtrix`)"
  std::string version;  // the release whose ports these are
  std::vector<std::string> rows;
};

// A node's value as a float, or NaN.
float floatOf(const LilvNode* node) {
  return node && (lilv_node_is_float(node) || lilv_node_is_int(node)) ? lilv_node_as_float(node) : NAN;
}

// The ports of a bundle's plug-in as lilv reads them, a row each.
std::vector<std::string> portRowsOf(const zel::lv2test::World& world, const std::string& uri) {
  LilvWorld* lilv = world.get();
  const auto uriNode = [&](const char* text) { return lilv_new_uri(lilv, text); };
  LilvNode* unitKey = uriNode("http://lv2plug.in/ns/extensions/units#unit");
  LilvNode* groupKey = uriNode("http://lv2plug.in/ns/ext/port-groups#group");
  LilvNode* labelKey = uriNode(LV2_CORE__name);
  LilvNode* designationKey = uriNode("http://lv2plug.in/ns/lv2core#designation");
  LilvNode* supportsKey = uriNode("http://lv2plug.in/ns/ext/atom#supports");
  const std::map<std::string, std::string> kProperties = {{"http://lv2plug.in/ns/ext/port-props#logarithmic", "log"},
                                                          {"http://lv2plug.in/ns/lv2core#enumeration", "positions"},
                                                          {"http://lv2plug.in/ns/lv2core#toggled", "toggle"}};
  const std::map<std::string, std::string> kUnits = {{"hz", "Hz"},   {"khz", "kHz"},    {"ms", "ms"},
                                                     {"s", "s"},     {"db", "dB"},      {"pc", "%"},
                                                     {"bpm", "BPM"}, {"cent", "cents"}, {"frame", "frames"}};
  const LilvPlugin* plugin = world.plugin(uri);
  std::vector<std::string> rows;
  if (plugin == nullptr) {
    ADD_FAILURE() << "no plug-in " << uri;
    return rows;
  }
  for (uint32_t index = 0; index < lilv_plugin_get_num_ports(plugin); ++index) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
    const auto is = [&](const char* type) {
      LilvNode* node = uriNode(type);
      const bool answer = lilv_port_is_a(plugin, port, node);
      lilv_node_free(node);
      return answer;
    };
    PortRow row;
    row.port = std::to_string(index);
    row.symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
    LilvNode* name = lilv_port_get_name(plugin, port);
    row.name = lilv_node_as_string(name);
    lilv_node_free(name);
    if (LilvNodes* groups = lilv_port_get_value(plugin, port, groupKey)) {
      LilvNodes* labels = lilv_world_find_nodes(lilv, lilv_nodes_get_first(groups), labelKey, nullptr);
      if (labels) row.group = lilv_node_as_string(lilv_nodes_get_first(labels));
      lilv_nodes_free(labels);
      lilv_nodes_free(groups);
    }
    if (LilvNodes* units = lilv_port_get_value(plugin, port, unitKey)) {
      std::string unit = lilv_node_as_uri(lilv_nodes_get_first(units));
      unit = unit.substr(unit.find('#') + 1);
      row.unit = kUnits.count(unit) ? kUnits.at(unit) : unit;
      lilv_nodes_free(units);
    }
    const bool input = is(LV2_CORE__InputPort);
    if (is(LV2_CORE__AudioPort)) {
      row.range = input ? "audio in" : "audio out";
    } else if (is("http://lv2plug.in/ns/ext/atom#AtomPort")) {
      LilvNodes* supports = lilv_port_get_value(plugin, port, supportsKey);
      std::string kind = supports ? lilv_node_as_uri(lilv_nodes_get_first(supports)) : "";
      lilv_nodes_free(supports);
      row.range = std::string(input ? "atom in, " : "atom out, ") + kind.substr(kind.find_last_of("#/") + 1);
    } else {
      LilvNode *deflt = nullptr, *minimum = nullptr, *maximum = nullptr;
      lilv_port_get_range(plugin, port, &deflt, &minimum, &maximum);
      row.range = zel::test::exactText(floatOf(minimum)) + " .. " + zel::test::exactText(floatOf(maximum));
      if (input) row.defaultValue = zel::test::exactText(floatOf(deflt));
      if (!input) row.range = "control out, " + row.range;
      lilv_node_free(deflt);
      lilv_node_free(minimum);
      lilv_node_free(maximum);
      std::vector<std::string> scale;
      LilvNodes* properties = lilv_port_get_properties(plugin, port);
      for (const auto& [property, word] : kProperties) {
        LilvNode* node = uriNode(property.c_str());
        if (lilv_nodes_contains(properties, node)) scale.push_back(word);
        lilv_node_free(node);
      }
      lilv_nodes_free(properties);
      if (input && scale.empty()) scale.push_back("linear");
      if (LilvNodes* designations = lilv_port_get_value(plugin, port, designationKey)) {
        const std::string designation = lilv_node_as_uri(lilv_nodes_get_first(designations));
        scale.push_back(designation.substr(designation.find('#') + 1));
        lilv_nodes_free(designations);
      }
      for (const std::string& word : scale) row.scale += (row.scale.empty() ? "" : ", ") + word;
      if (LilvScalePoints* points = lilv_port_get_scale_points(plugin, port)) {
        std::vector<std::pair<float, std::string>> sorted;
        LILV_FOREACH(scale_points, point, points) {
          const LilvScalePoint* scalePoint = lilv_scale_points_get(points, point);
          sorted.push_back({floatOf(lilv_scale_point_get_value(scalePoint)),
                            lilv_node_as_string(lilv_scale_point_get_label(scalePoint))});
        }
        std::sort(sorted.begin(), sorted.end());
        for (const auto& [value, label] : sorted)
          row.points += (row.points.empty() ? "" : ", ") + zel::test::exactText(value) + " " + label;
        lilv_scale_points_free(points);
      }
    }
    rows.push_back(row.text());
  }
  for (LilvNode* node : {unitKey, groupKey, labelKey, designationKey, supportsKey}) lilv_node_free(node);
  return rows;
}

const char* kTableHead =
    "| port | symbol | name | group | unit | range | default | scale | points |\n|---|---|---|---|---|---|---|---|---|";

std::string portTablePath() { return std::string(ZEL_SOURCE_DIR) + "/lv2/ports.md"; }

std::string releaseVersion() {
  std::istringstream file(zel::test::readFile(std::string(ZEL_SOURCE_DIR) + "/VERSION"));
  std::string version;
  file >> version;
  return version;
}

// The committed table: a "## HEADING, ports of version V" line for each plug-in, then its rows.
std::vector<PluginPorts> readPortTable(const std::string& text) {
  std::vector<PluginPorts> plugins;
  const std::string marker = ", ports of version ";
  for (const std::string& line : linesOf(text)) {
    if (line.rfind("## ", 0) == 0 && line.find(marker) != std::string::npos) {
      const size_t at = line.find(marker);
      plugins.push_back({line.substr(3, at - 3), line.substr(at + marker.size()), {}});
    } else if (!plugins.empty() && line.rfind("| ", 0) == 0 && line.rfind("| port |", 0) != 0) {
      plugins.back().rows.push_back(line);
    }
  }
  return plugins;
}

std::string writePortTable(const std::vector<PluginPorts>& plugins) {
  std::string text =
      "# The LV2 ports\n\n"
      "Every port of the four plug-ins, as the generated bundles declare them: what a session that\n"
      "saved a port by its index or its symbol relies on. `lv2_bundle_tests` compares this table with\n"
      "the bundles, so that a change that moves or redefines a port fails unless it comes with a new\n"
      "VERSION (ports added at the end move nothing and need none); `make lv2-port-table` then writes\n"
      "the table again (it refuses a port that moved or changed under the version of the table). The\n"
      "ports' values are in the units shown, the ranges and defaults too.\n"
      "Scale: `log` the knob sweeps decades, `positions` a switch of the positions listed under points,\n"
      "`toggle` off or on, `enabled` the host's own bypass button sets it (on: the effect processes).\n";
  for (const PluginPorts& plugin : plugins) {
    text += "\n## " + plugin.heading + ", ports of version " + plugin.version + "\n\n" + kTableHead + "\n";
    for (const std::string& row : plugin.rows) text += row + "\n";
  }
  return text;
}

// The rows of `before` come first in `rows`, unchanged: at most ports were added at the end,
// which moves no port a session saved.
bool onlyAppends(const std::vector<std::string>& rows, const std::vector<std::string>& before) {
  return rows.size() >= before.size() && std::equal(before.begin(), before.end(), rows.begin());
}

// The table of the bundles as they are, each plug-in under the version of the committed table
// where its ports are the same or only added to, else under this release's.
std::vector<PluginPorts> currentPorts(const std::vector<PluginPorts>& committed) {
  zel::lv2test::World world(ourBundles());
  std::vector<PluginPorts> plugins;
  for (const auto& effect : zel::lv2test::effects()) {
    std::string name = effect.name;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    PluginPorts plugin{name + " (`" + effect.uri + "`)", releaseVersion(), portRowsOf(world, effect.uri)};
    for (const PluginPorts& before : committed)
      if (before.heading == plugin.heading && onlyAppends(plugin.rows, before.rows)) plugin.version = before.version;
    plugins.push_back(plugin);
  }
  return plugins;
}

// The bundles have the ports of the committed table. A port that moved or changed fails, and
// tells whether the release's version changed with it; ports added at the end need the table
// written again, not a new version. With ZEL_WRITE_LV2_PORT_TABLE set (make lv2-port-table) the
// test writes the table instead, where every port that moved or changed comes with a new version.
TEST(PortTable, TheBundlesHaveThePortsOfTheCommittedTable) {
  const std::vector<PluginPorts> committed = readPortTable(zel::test::readFile(portTablePath()));
  const std::vector<PluginPorts> current = currentPorts(committed);
  const bool writing = std::getenv("ZEL_WRITE_LV2_PORT_TABLE") != nullptr;
  for (const PluginPorts& plugin : current) {
    SCOPED_TRACE(plugin.heading);
    const auto before = std::find_if(committed.begin(), committed.end(),
                                     [&](const PluginPorts& entry) { return entry.heading == plugin.heading; });
    if (before == committed.end()) {
      EXPECT_TRUE(writing) << "the table has no ports of this plug-in: make lv2-port-table";
      continue;
    }
    if (before->rows == plugin.rows) continue;
    if (!onlyAppends(plugin.rows, before->rows)) {
      EXPECT_NE(before->version, releaseVersion())
          << "its ports changed under the table's version " << before->version
          << ": a port that moves or changes comes with a new VERSION (one added at the end needs none)";
    }
    if (!writing) {
      const size_t size = std::min(before->rows.size(), plugin.rows.size());
      size_t first = 0;
      while (first < size && before->rows[first] == plugin.rows[first]) ++first;
      ADD_FAILURE() << "the ports differ from the table (make lv2-port-table writes it), first at\n  table:   "
                    << (first < before->rows.size() ? before->rows[first] : "(none)")
                    << "\n  bundles: " << (first < plugin.rows.size() ? plugin.rows[first] : "(none)");
    }
  }
  if (writing && !HasFailure()) {
    std::ofstream(portTablePath()) << writePortTable(current);
    std::printf("wrote %s\n", portTablePath().c_str());
  } else if (!writing && !HasFailure()) {
    EXPECT_EQ(zel::test::readFile(portTablePath()), writePortTable(current))
        << "the table's text is not what make lv2-port-table writes";
  }
}

// What the port table does not show: no two ports of a plug-in share a name, every value a host
// sets has a unit and every control a group, and the latency output is the one lilv finds as the
// plug-in's latency.
TEST(Ports, NamesAreDistinctValuesHaveUnitsAndTheLatencyIsFound) {
  zel::lv2test::World world(ourBundles());
  LilvWorld* lilv = world.get();
  LilvNode* unitKey = lilv_new_uri(lilv, "http://lv2plug.in/ns/extensions/units#unit");
  LilvNode* groupKey = lilv_new_uri(lilv, "http://lv2plug.in/ns/ext/port-groups#group");
  LilvNode* control = lilv_new_uri(lilv, LV2_CORE__ControlPort);
  LilvNode* input = lilv_new_uri(lilv, LV2_CORE__InputPort);
  LilvNode* enumeration = lilv_new_uri(lilv, LV2_CORE__enumeration);
  LilvNode* toggled = lilv_new_uri(lilv, LV2_CORE__toggled);
  for (const auto& effect : zel::lv2test::effects()) {
    SCOPED_TRACE(effect.name);
    const LilvPlugin* plugin = world.plugin(effect.uri);
    ASSERT_NE(plugin, nullptr);
    std::set<std::string> names;
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports(plugin); ++index) {
      const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
      LilvNode* name = lilv_port_get_name(plugin, port);
      const std::string text = lilv_node_as_string(name);
      lilv_node_free(name);
      SCOPED_TRACE(text);
      EXPECT_TRUE(names.insert(text).second) << "a second port of this name";
      if (!lilv_port_is_a(plugin, port, control) || !lilv_port_is_a(plugin, port, input)) continue;
      LilvNodes* groups = lilv_port_get_value(plugin, port, groupKey);
      EXPECT_NE(groups, nullptr) << "a control without a group";
      lilv_nodes_free(groups);
      if (lilv_port_has_property(plugin, port, enumeration) || lilv_port_has_property(plugin, port, toggled)) continue;
      LilvNodes* units = lilv_port_get_value(plugin, port, unitKey);
      EXPECT_NE(units, nullptr) << "a value without a unit";
      lilv_nodes_free(units);
    }
    ASSERT_TRUE(lilv_plugin_has_latency(plugin));
    const LilvPort* latency = lilv_plugin_get_port_by_index(plugin, lilv_plugin_get_latency_port_index(plugin));
    EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, latency)), "latency");
  }
  for (LilvNode* node : {unitKey, groupKey, control, input, enumeration, toggled}) lilv_node_free(node);
}

// lv2info, a host we did not write, reads each bundle to its last port.
TEST(Listing, Lv2infoListsEveryPluginToItsLastPort) {
  zel::lv2test::World world(ourBundles());
  for (const auto& effect : zel::lv2test::effects()) {
    SCOPED_TRACE(effect.name);
    const LilvPlugin* plugin = world.plugin(effect.uri);
    ASSERT_NE(plugin, nullptr);
    const auto result = zel::lv2test::runWithLv2Path({"lv2info", effect.uri}, zel::lv2test::bundleFolder());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string last = "\tPort " + std::to_string(lilv_plugin_get_num_ports(plugin) - 1) + ":";
    EXPECT_NE(result.output.find(last), std::string::npos) << result.output;
  }
}

// Every distinct program is a preset under a label of its own: programs that are the same (name
// and values: Filtrix's sixteen "Init", Panswirl's sixteen "PANSWIRL") are listed once.
TEST(Presets, EveryDistinctProgramIsAPresetUnderALabelOfItsOwn) {
  const std::map<std::string, std::vector<std::string>> kPresets = {
      {"filtrix", {"Init"}},
      {"ringwarp",
       {"ultra slow LFO sine", "slow sLFO sine", "fast LFO sine", "very fast LFO sine", "ultra fast LFO sine"}},
      {"pulsegate", {"80 BPM sine", "140 BPM sine", "160 BPM sine", "80 BPM square", "120 BPM saw up"}},
      {"panswirl", {"PANSWIRL"}}};
  zel::lv2test::World world(ourBundles());
  LilvWorld* lilv = world.get();
  LilvNode* presetClass = lilv_new_uri(lilv, "http://lv2plug.in/ns/ext/presets#Preset");
  LilvNode* labelKey = lilv_new_uri(lilv, "http://www.w3.org/2000/01/rdf-schema#label");
  for (const auto& effect : zel::lv2test::effects()) {
    const LilvPlugin* plugin = world.plugin(effect.uri);
    ASSERT_NE(plugin, nullptr) << effect.name;
    std::vector<std::string> listed;
    LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
    LILV_FOREACH(nodes, at, presets) {
      const LilvNode* preset = lilv_nodes_get(presets, at);
      lilv_world_load_resource(lilv, preset);
      LilvNode* label = lilv_world_get(lilv, preset, labelKey, nullptr);
      listed.push_back(label ? lilv_node_as_string(label) : "(no label)");
      lilv_node_free(label);
    }
    lilv_nodes_free(presets);
    std::vector<std::string> expected = kPresets.at(effect.name);
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected) << effect.name;
  }
  lilv_node_free(labelKey);
  lilv_node_free(presetClass);
}

// The generator refuses a description or unit mappings that do not fit the library in one line,
// and writes nothing.
TEST(Generator, ADescriptionThatDoesNotFitItsLibraryIsRefusedInOneLine) {
  const fs::path folder = zel::test::scratchDirectory();
  const std::string generator =
      (fs::path(zel::lv2test::bundleFolder()).parent_path() / "lv2-build" / "zel_lv2gen").string();
  const std::string header = "uri urn:zel:test\nname Test\nclass FilterPlugin\n";
  const struct {
    const char* library;
    std::string description;
    std::string units;  // empty: no unit mappings
    const char* said;
  } kCases[] = {
      {"filtrix", header + "hidden 27\n", "", "parameter 10 reports no name"},
      {"filtrix", header + "hidden 27\nhidden 10\nhidden 22\n",
       "20 Type | steps A = 0, B = 0.25, C = 0.5, D = 0.75, E = 1 | floor(5 * v)\n",
       "at 0.2 the effect shows 'Low Pass', its rule gives 'B'"},
      {"ringwarp", header, "1 Range | steps a = 0.05, b = 0.1 | v > 0.16f\n",
       "its rule does not give 'b' (0.1) its place among the positions"},
      {"ringwarp", header, "6 Input | % 0 100 | 100 - v * 100\n", "its rule falls as the host value rises"},
      {"pulsegate", header, "8 Tempo | BPM 50 250 | trunc(v) / 1000\n",
       "program 0's value 80000.0 is 250.0 BPM, which leads to another sound"},
      {"pulsegate", header, "2 Intensity | furlongs 0 1 | v\n", "'furlongs' is not a unit LV2 hosts know"},
      {"pulsegate", header, "9 More | % 0 100 | v * 100\n", "the unit mappings name parameter 9"},
      {"pulsegate", header, "0 Tempo | BPM 10 | v\n", "units.txt: line 1: a value reads UNIT MIN MAX"},
      {"ringwarp", header + "enabled 6\n", "6 Input | % 0 100 | v * 100\n", "must be a toggle"},
      {"ringwarp", header + "tempo 6 bpm 50 250\n", "6 Input | % 0 100 | v * 100\n",
       "the tempo parameter 6 needs a unit mapping in BPM"},
      {"panswirl", header + "symbol 0 9lives\n", "", "line 4: a symbol is a letter or '_'"},
      {"panswirl", header + "hidden 3\n", "", "the description's hidden names parameter 3"},
      {"panswirl", "name Test\nclass FilterPlugin\n", "", "needs its uri, name and class"},
      {"panswirl", "uri urn:zel:suite#panswirl#2\nname Test\nclass FilterPlugin\n", "",
       "line 1: 'urn:zel:suite#panswirl#2' is no plug-in URI"},
      {"panswirl", "uri urn:zel:my plug-in\nname Test\nclass FilterPlugin\n", "",
       "'urn:zel:my plug-in' is no plug-in URI"},
      {"panswirl", "uri # to come\nname Test\nclass FilterPlugin\n", "", "line 1: 'uri' needs a value"},
  };
  for (const auto& test : kCases) {
    const fs::path description = folder / "lv2.txt";
    std::ofstream(description) << test.description;
    const fs::path units = folder / "units.txt";
    std::ofstream(units) << test.units;
    const fs::path bundle = folder / "test.lv2";
    fs::remove_all(bundle);
    std::vector<std::string> command = {generator};
    if (!test.units.empty()) command.insert(command.end(), {"--units", units.string()});
    command.insert(command.end(),
                   {description.string(), zel::test::pluginPath(test.library), bundle.string(), "zel_lv2.so"});
    const auto result = zel::platform::runProcess(command, 60);
    EXPECT_EQ(result.exitCode, 1) << test.said;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    EXPECT_NE(result.output.find(test.said), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(bundle)) << test.said;
  }
}

TEST(Install, TheInstalledBundlesWorkWithoutTheBuild) {
  const fs::path folder = zel::test::scratchDirectory();
  const fs::path installed = folder / "lib" / "lv2";
  const std::string script = std::string(ZEL_SOURCE_DIR) + "/scripts/install-lv2.sh";
  setenv("LV2_INSTALL_DIR", installed.c_str(), 1);
  // Twice: a second install replaces the first.
  for (int round = 0; round < 2; ++round) {
    const auto result = zel::platform::runProcess({script, zel::lv2test::bundleFolder()}, 120);
    ASSERT_EQ(result.exitCode, 0) << result.output;
  }
  unsetenv("LV2_INSTALL_DIR");

  const auto listed = zel::lv2test::runWithLv2Path({"lv2ls"}, installed.string());
  std::set<std::string> uris;
  for (const std::string& line : linesOf(listed.output)) uris.insert(line);
  std::set<std::string> ours;
  for (const auto& effect : zel::lv2test::effects()) ours.insert(effect.uri);
  EXPECT_EQ(uris, ours) << listed.output;

  // The Zel library in a bundle finds the libraries of ours it needs in the bundle, not in the
  // build.
  const std::string bundle = (installed / "ringwarp.lv2").string();
  const auto linked = zel::platform::runProcess({"ldd", bundle + "/ringwarp.so"}, 60);
  int ourLibraries = 0;
  for (const std::string& line : linesOf(linked.output)) {
    const size_t arrow = line.find(" => ");
    if (line.find("libzel") == std::string::npos || arrow == std::string::npos) continue;
    ++ourLibraries;
    EXPECT_EQ(line.compare(arrow + 4, bundle.size(), bundle), 0) << line;
  }
  EXPECT_GT(ourLibraries, 0) << linked.output;

  // An installed bundle sounds as the build's plug-in.
  const std::string signal = (folder / "in.wav").string();
  ASSERT_EQ(zel::test::runZelhost({"signal", signal, "--seconds", "1"}).exitCode, 0);
  const auto rendered =
      zel::lv2test::runWithLv2Path({"lv2file", "-i", signal, "-o", (folder / "lv2.wav").string(), "-b", "512",
                                    "--ignore-clipping", zel::lv2test::effect("ringwarp").uri},
                                   installed.string());
  ASSERT_EQ(rendered.exitCode, 0) << rendered.output;
  ASSERT_EQ(zel::test::runZelhost({"render", zel::test::pluginPath("ringwarp"), signal, (folder / "zel.wav").string()})
                .exitCode,
            0);
  EXPECT_TRUE(zel::lv2test::sameSamples(zel::test::readAudio((folder / "zel.wav").string()).samples,
                                        zel::test::readAudio((folder / "lv2.wav").string()).samples));
}

}  // namespace
