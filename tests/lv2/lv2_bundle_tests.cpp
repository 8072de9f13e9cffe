// The generated bundles as hosts read them: sord_validate against the installed LV2 schema
// bundles (lv2_validate), lilv's listing (lv2info) beside what the record reports, and the
// bundles installed elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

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

// One port as lv2info lists it.
struct ListedPort {
  std::string symbol, name, minimum, maximum, defaultValue;
  std::vector<std::string> types, properties;
  std::map<std::string, std::string> scalePoints;  // value text -> label
};

struct Listing {
  std::string name;
  std::string latencyLine;
  std::vector<std::string> presets;
  std::vector<ListedPort> ports;
};

// lv2info's listing: a header of "\tKey: value" lines and the presets, then per port
// "\tPort N:" and "\t\tKey:   value" lines, a value going on in lines of blanks after the tabs,
// and scale points as "\t\t\tVALUE = "LABEL"".
Listing listingOf(const std::string& uri) {
  const auto result = zel::lv2test::runWithLv2Path({"lv2info", uri}, zel::lv2test::bundleFolder());
  EXPECT_EQ(result.exitCode, 0) << result.output;
  Listing listing;
  const std::regex keyed("^\\t\\t?([A-Za-z ]+):\\s*(.*)$");
  const std::regex going("^\\t\\t? +(\\S.*)$");
  const std::regex scalePoint("^\\t\\t\\t(\\S+) = \"(.*)\"$");
  std::string key;
  for (const std::string& line : linesOf(result.output)) {
    std::smatch match;
    std::string value;
    if (std::regex_match(line, match, scalePoint)) {
      if (!listing.ports.empty()) listing.ports.back().scalePoints[match[1]] = match[2];
      continue;
    }
    if (line.rfind("\tPort ", 0) == 0) {
      listing.ports.emplace_back();
      key.clear();
      continue;
    }
    // A line that goes on the key before it is indented with blanks; otherwise a URI in it
    // ("             http://...") would read as a key of its own.
    if (std::regex_match(line, match, going)) {
      value = match[1];
    } else if (std::regex_match(line, match, keyed)) {
      key = match[1];
      value = match[2];
    } else {
      continue;
    }
    if (listing.ports.empty()) {
      if (key == "Name") listing.name = value;
      if (key == "Has latency") listing.latencyLine = value;
      if (key == "Presets" && !value.empty()) listing.presets.push_back(value);
      continue;
    }
    ListedPort& port = listing.ports.back();
    if (key == "Type") port.types.push_back(value);
    if (key == "Properties") port.properties.push_back(value);
    if (key == "Symbol") port.symbol = value;
    if (key == "Name") port.name = value;
    if (key == "Minimum") port.minimum = value;
    if (key == "Maximum") port.maximum = value;
    if (key == "Default") port.defaultValue = value;
  }
  return listing;
}

std::string sixPlaces(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return text;
}

bool has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// What each effect's listing must show beyond what the record reports: the switches with their
// number of positions, the host values that are not 0..1, the names the record does not give.
struct Expected {
  std::string effect;
  std::map<int32_t, size_t> switches;
  std::map<int32_t, std::pair<std::string, std::string>> ranges;
  std::map<int32_t, std::string> givenNames;
  std::set<int32_t> integers;
  std::set<int32_t> hidden;
  bool followsTempo;
};

const std::vector<Expected>& expectations() {
  static const std::vector<Expected> kExpected = {
      {"filtrix",
       {{19, 2}, {20, 5}, {21, 3}, {22, 2}, {23, 2}, {24, 3}, {25, 2}, {26, 2}},
       {{10, {"-0.111111", "1.000000"}}, {28, {"0.000000", "1000.000000"}}},
       {{10, "Tempo"}, {22, "RingPos"}},
       {},
       {27},
       true},
      {"ringwarp", {{1, 6}, {3, 5}, {4, 2}, {9, 2}, {10, 2}}, {}, {}, {}, {}, false},
      {"pulsegate", {{5, 4}, {6, 5}, {7, 2}}, {{8, {"50000.000000", "250000.000000"}}}, {}, {8}, {}, true},
      {"panswirl", {}, {}, {}, {}, {}, false},
  };
  return kExpected;
}

TEST(Listing, Lv2infoShowsEveryPortRangeDefaultScalePointAndPresetAsTheRecordReportsThem) {
  const std::regex validSymbol("[a-z_][a-z0-9_]*");
  for (const Expected& expected : expectations()) {
    SCOPED_TRACE(expected.effect);
    const auto& effect = zel::lv2test::effect(expected.effect);
    const Listing listing = listingOf(effect.uri);
    const auto table = zel::lv2test::bundleTable(zel::lv2test::bundlePath(effect.name));
    auto instance = zel::test::openInstance(zel::test::pluginPath(effect.name));
    ASSERT_EQ(listing.ports.size(), table.ports.size());

    std::set<std::string> symbols;
    std::set<int32_t> parametersWithPorts;
    for (size_t index = 0; index < listing.ports.size(); ++index) {
      const ListedPort& port = listing.ports[index];
      SCOPED_TRACE("port " + std::to_string(index) + " " + port.symbol);
      EXPECT_TRUE(std::regex_match(port.symbol, validSymbol));
      EXPECT_TRUE(symbols.insert(port.symbol).second) << "a second port with this symbol";
      EXPECT_EQ(port.symbol, table.ports[index].symbol);
      if (table.ports[index].role != PortRole::kParameter) continue;

      const int32_t parameter = table.ports[index].number;
      parametersWithPorts.insert(parameter);
      const auto given = expected.givenNames.find(parameter);
      EXPECT_EQ(port.name,
                given != expected.givenNames.end()
                    ? given->second
                    : zel::host::trimmed(zel::host::fromWesternCodePage(instance->parameterName(parameter))));
      EXPECT_EQ(port.defaultValue, sixPlaces(instance->getParameter(parameter)));
      const auto range = expected.ranges.find(parameter);
      EXPECT_EQ(port.minimum, range != expected.ranges.end() ? range->second.first : "0.000000");
      EXPECT_EQ(port.maximum, range != expected.ranges.end() ? range->second.second : "1.000000");
      EXPECT_EQ(has(port.properties, "http://lv2plug.in/ns/lv2core#integer"), expected.integers.count(parameter) > 0);

      const auto positions = expected.switches.find(parameter);
      EXPECT_EQ(has(port.properties, "http://lv2plug.in/ns/lv2core#enumeration"), positions != expected.switches.end());
      EXPECT_EQ(port.scalePoints.size(), positions != expected.switches.end() ? positions->second : 0u);
      for (const auto& [valueText, label] : port.scalePoints) {
        // The label is the effect's own display text at that position.
        auto fresh = zel::test::openInstance(zel::test::pluginPath(effect.name));
        fresh->setParameter(parameter, std::strtof(valueText.c_str(), nullptr));
        EXPECT_EQ(label, zel::host::trimmed(zel::host::fromWesternCodePage(fresh->parameterDisplay(parameter))))
            << "at " << valueText;
      }
    }
    for (int32_t parameter = 0; parameter < instance->parameterCount(); ++parameter)
      EXPECT_EQ(parametersWithPorts.count(parameter), expected.hidden.count(parameter) ? 0u : 1u) << parameter;

    // The tempo toggle, on by default, where the effect has a tempo.
    const auto toggle = std::find_if(listing.ports.begin(), listing.ports.end(),
                                     [](const ListedPort& port) { return port.symbol == "follow_host_tempo"; });
    EXPECT_EQ(toggle != listing.ports.end(), expected.followsTempo);
    if (toggle != listing.ports.end()) {
      EXPECT_EQ(toggle->defaultValue, "1.000000");
      EXPECT_TRUE(has(toggle->properties, "http://lv2plug.in/ns/lv2core#toggled"));
    }

    // Zero latency, reported.
    const auto latency = std::find_if(listing.ports.begin(), listing.ports.end(),
                                      [](const ListedPort& port) { return port.symbol == "latency"; });
    ASSERT_NE(latency, listing.ports.end());
    EXPECT_EQ(listing.latencyLine, "yes, reported by port " + std::to_string(latency - listing.ports.begin()));
    EXPECT_EQ(latency->maximum, "0.000000");

    // Every program, by its name.
    std::multiset<std::string> programs;
    for (int32_t program = 0; program < instance->programCount(); ++program) {
      instance->setProgram(program);
      programs.insert(zel::host::trimmed(zel::host::fromWesternCodePage(instance->programName())));
    }
    EXPECT_EQ(std::multiset<std::string>(listing.presets.begin(), listing.presets.end()), programs);
  }
}

TEST(Listing, RingwarpsTwoParametersNamedLfoFreqGetTwoSymbols) {
  const auto table = zel::lv2test::bundleTable(zel::lv2test::bundlePath("ringwarp"));
  std::map<int32_t, std::string> symbolOf;
  for (const auto& port : table.ports)
    if (port.role == PortRole::kParameter) symbolOf[port.number] = port.symbol;
  EXPECT_EQ(symbolOf[2], "lfo_freq");
  EXPECT_EQ(symbolOf[3], "lfo_freq_2");
}

// The values are the effects' own 0..1 settings, not quantities in the unit of their labels, so
// no parameter port claims a unit (a host would print "0.50 Hz" for a cutoff of 22 kHz); the
// latency counts frames.
TEST(Listing, NoParameterClaimsAUnitAndTheLatencyCountsFrames) {
  std::vector<std::string> bundles;
  for (const auto& effect : zel::lv2test::effects()) bundles.push_back(zel::lv2test::bundlePath(effect.name));
  zel::lv2test::World world(bundles);
  LilvNode* unit = lilv_new_uri(world.get(), "http://lv2plug.in/ns/extensions/units#unit");
  for (const auto& effect : zel::lv2test::effects()) {
    const LilvPlugin* plugin = world.plugin(effect.uri);
    ASSERT_NE(plugin, nullptr) << effect.uri;
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports(plugin); ++index) {
      const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
      LilvNodes* units = lilv_port_get_value(plugin, port, unit);
      const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
      const std::string found =
          units && lilv_nodes_size(units) == 1 ? lilv_node_as_uri(lilv_nodes_get_first(units)) : "";
      EXPECT_EQ(found, symbol == "latency" ? "http://lv2plug.in/ns/extensions/units#frame" : "")
          << effect.name << " " << symbol;
      lilv_nodes_free(units);
    }
  }
  lilv_node_free(unit);
}

// The generator refuses a description that does not fit its library in one line, and writes
// nothing.
TEST(Generator, ADescriptionThatDoesNotFitItsLibraryIsRefusedInOneLine) {
  const fs::path folder = zel::test::scratchDirectory();
  const std::string generator =
      (fs::path(zel::lv2test::bundleFolder()).parent_path() / "lv2-build" / "zel_lv2gen").string();
  const std::string header = "uri urn:zel:test\nname Test\nclass FilterPlugin\n";
  const struct {
    const char* library;
    std::string description;
    const char* said;
  } kCases[] = {
      {"filtrix", header + "hidden 27\n", "parameter 10 reports no name"},
      {"ringwarp", header + "choices 1 0.05 0.1\n",
       "shows '.0001...001', which is empty or shown by another choice too"},
      {"pulsegate", header + "choices 6 0.3 0.5\n", "program 0 shows '1/1 note', which none of its choices shows"},
      {"pulsegate", header + "range 8 0 1\n", "program 0's value 80000.0 lies outside 0.0 .. 1.0"},
      {"panswirl", header + "hidden 3\n", "the description's hidden names parameter 3"},
      {"panswirl", header + "choices 2 0.5 0.25\n", "line 4: the choices must rise"},
      {"panswirl", "name Test\nclass FilterPlugin\n", "needs its uri, name and class"},
      {"panswirl", "uri urn:zel:suite#panswirl#2\nname Test\nclass FilterPlugin\n",
       "line 1: 'urn:zel:suite#panswirl#2' is no plug-in URI"},
      {"panswirl", "uri urn:zel:my plug-in\nname Test\nclass FilterPlugin\n", "'urn:zel:my plug-in' is no plug-in URI"},
      {"panswirl", "uri # to come\nname Test\nclass FilterPlugin\n", "line 1: 'uri' needs a value"},
  };
  for (const auto& test : kCases) {
    const fs::path description = folder / "lv2.txt";
    std::ofstream(description) << test.description;
    const fs::path bundle = folder / "test.lv2";
    const auto result = zel::platform::runProcess(
        {generator, description.string(), zel::test::pluginPath(test.library), bundle.string(), "zel_lv2.so"}, 60);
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
  const auto rendered = zel::lv2test::runWithLv2Path({"lv2file", "-i", signal, "-o", (folder / "lv2.wav").string(),
                                                      "-b", "512", "--ignore-clipping", "urn:zel:ringwarp"},
                                                     installed.string());
  ASSERT_EQ(rendered.exitCode, 0) << rendered.output;
  ASSERT_EQ(zel::test::runZelhost({"render", zel::test::pluginPath("ringwarp"), signal, (folder / "zel.wav").string()})
                .exitCode,
            0);
  EXPECT_TRUE(zel::lv2test::sameSamples(zel::test::readAudio((folder / "zel.wav").string()).samples,
                                        zel::test::readAudio((folder / "lv2.wav").string()).samples));
}

}  // namespace
